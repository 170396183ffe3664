#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Where the line store and the text view get and resize their memory, with
// the contract of std::realloc (blocks are released with std::free). A null
// result means no memory; tests install a failing one here to drive the
// out-of-memory paths.
inline void* (*BigTextReallocate)(void* block, size_t bytes) = &std::realloc;

// One list of references: the block that TBigList chains. It grows by 4
// while its capacity is at most 4, by 8 while at most 8 and by 16 beyond,
// and never past 16 380 references, so its capacities run 4, 8, 16, 32,
// ... 16 368 and a block of 16 368 entries is full.
class TRefList {
public:
    static constexpr int32_t MaxSize = 16380;

    TRefList() = default;
    TRefList(const TRefList&) = delete;
    TRefList& operator=(const TRefList&) = delete;
    ~TRefList() { std::free(items); }

    int32_t Count() const { return count; }
    int32_t Capacity() const { return capacity; }

    // Appends, growing first when full; EListError when the growth would
    // pass MaxSize, EOutOfResources when its memory is not available. The
    // list is unchanged after either.
    void Add(void* item);
    // Add that reports failure as false instead.
    bool TryAdd(void* item);
    // Moves as many of the source's first entries to the end of this list
    // as it can take, growing in the same steps as Add; returns how many.
    int32_t TakeFront(TRefList& source);
    // EListError for an index outside 0 to Count - 1.
    void* Get(int32_t index) const;
    // Removes one entry; the later ones move down one place. EListError
    // for an index outside 0 to Count - 1.
    void Delete(int32_t index);
    // Removes the first min(n, Count) entries at once.
    void DeleteFirst(int32_t n);
    // Drops null references, keeping the order of the others.
    void Pack();
    // Count and capacity 0, memory released.
    void Clear();
    // Exchanges the entries (and their memory) of the two lists.
    void Swap(TRefList& other) noexcept;

private:
    void checkIndex(int32_t index) const;
    bool resize(int32_t newCapacity);
    void deleteRange(int32_t index, int32_t n);

    void** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// A list of up to 65 472 references behind one 32-bit index: four blocks
// of at most 16 368 entries each, numbered across the blocks in block
// order. It holds references only and never releases what they point to.
class TBigList {
public:
    static constexpr int MaxBlocks = 4;
    static constexpr int32_t BlockSize = 16368;
    static constexpr int32_t MaxItems = MaxBlocks * BlockSize;

    TBigList() = default;
    TBigList(const TBigList&) = delete;
    TBigList& operator=(const TBigList&) = delete;

    // Appends and returns the new item's index. When the last block cannot
    // take it, a new block is started; EOutOfResources "Out of Memory at
    // line " + Count when no block can, leaving the items as they were.
    int32_t Add(void* item);
    // ERangeError "TBigList Index out of bounds" outside 0 to Count - 1.
    void* Get(int32_t index) const;
    // Removes one item; the later ones move down one index. Same error as Get.
    void Delete(int32_t index);
    // Removes the first n items, as n Deletes of index 0 would but at the
    // cost of one; when fewer are held, all go and then the error of Delete.
    void DeleteFirst(int32_t n);
    // Refills earlier blocks from later ones, keeping the order, and
    // releases the blocks that end up empty (block 0 stays).
    void Pack();
    // Removes every item and every block but block 0.
    void Clear();
    // Exchanges the items (and the blocks holding them) of the two stores.
    void Swap(TBigList& other) noexcept;

    int32_t Count() const;
    int32_t Capacity() const;

    // The block structure, for callers that need to see where items lie.
    int LastBlock() const { return lastBlock; }
    const TRefList& Block(int index) const { return blocks[index]; }

private:
    struct Place {
        int block;
        int32_t index; // within the block
    };
    // Where item `index` lies; ERangeError when there is no such item.
    Place locate(int32_t index) const;

    int16_t lastBlock = 0;
    // Blocks after lastBlock are released: empty, with no memory.
    TRefList blocks[MaxBlocks];
};
