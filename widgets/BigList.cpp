/*
 * Stores pointers in growable arrays and chains a fixed number of them behind one index. A call on
 * the chain finds the block holding the index, or for an append tries the last block, and lets
 * that block do the work. Deleting shrinks a block's count but not its memory, so spare room
 * builds up until Pack moves entries into earlier blocks and releases the empty ones at the end.
 */
#include "BigList.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The capacity after one growth step from `capacity`.
int32_t grown(int32_t capacity)
{
    // Capacity 8 gives 16 and 16 gives 32; 16368 would give 16384, which is over MaxSize, so
    // growth ends there.
    return capacity + (capacity > 8 ? 16 : capacity > 4 ? 8 : 4);
}

} // namespace

bool TRefList::resize(int32_t newCapacity)
{
    void* block = BigTextReallocate(items, size_t(newCapacity) * sizeof(void*));
    // On failure realloc keeps the old block, so items and capacity must stay untouched here.
    if (!block)
        return false;
    items = static_cast<void**>(block);
    capacity = newCapacity;
    return true;
}

bool TRefList::TryAdd(void* item)
{
    if (count == capacity) {
        int32_t next = grown(capacity);
        if (next > MaxSize || !resize(next))
            return false;
    }
    items[count++] = item;
    return true;
}

void TRefList::Add(void* item)
{
    // Checked before TryAdd, whose false does not tell the size limit from a lack of memory.
    if (count == capacity && grown(capacity) > MaxSize)
        throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(grown(capacity)));
    if (!TryAdd(item))
        throw EOutOfResources(QStringLiteral("Out of memory"));
}

void TRefList::checkIndex(int32_t index) const
{
    if (index < 0 || index >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void* TRefList::Get(int32_t index) const
{
    checkIndex(index);
    return items[index];
}

void TRefList::Delete(int32_t index)
{
    checkIndex(index);
    deleteRange(index, 1);
}

void TRefList::DeleteFirst(int32_t n)
{
    deleteRange(0, n);
}

void TRefList::deleteRange(int32_t index, int32_t n)
{
    // DeleteFirst passes its n unchecked: a negative one becomes 0, and one past the end stops at
    // the last entry.
    n = std::clamp(n, 0, count - index);
    std::memmove(items + index, items + index + n, size_t(count - index - n) * sizeof(void*));
    count -= n;
}

int32_t TRefList::TakeFront(TRefList& source)
{
    // The capacity grows through the same steps as one append at a time
    // would take it, so Capacity and the full point come out the same.
    int32_t wanted = count + source.count;
    // The final size is found first, so one reallocation does: with 3 of 4 places used and 10
    // entries to take, target goes 4, 8, 16.
    int32_t target = capacity;
    while (target < wanted && grown(target) <= MaxSize)
        target = grown(target);
    if (target != capacity && !resize(target))
        return 0;
    // With 16000 held and 1000 offered, target stops at 16368, so 368 move and 632 stay in source.
    int32_t n = std::min(source.count, capacity - count);
    std::memcpy(items + count, source.items, size_t(n) * sizeof(void*));
    count += n;
    source.deleteRange(0, n);
    return n;
}

void TRefList::Pack()
{
    void** end = std::remove(items, items + count, nullptr);
    count = int32_t(end - items);
}

void TRefList::Clear()
{
    std::free(items);
    items = nullptr;
    count = 0;
    capacity = 0;
}

void TRefList::Swap(TRefList& other) noexcept
{
    std::swap(items, other.items);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
}

int32_t TBigList::Count() const
{
    int32_t total = 0;
    for (int i = 0; i <= lastBlock; ++i)
        total += blocks[i].Count();
    return total;
}

int32_t TBigList::Capacity() const
{
    int32_t total = 0;
    for (int i = 0; i <= lastBlock; ++i)
        total += blocks[i].Capacity();
    return total;
}

int32_t TBigList::Add(void* item)
{
    // A block that cannot take the item, whether full or short of memory,
    // keeps its spare room until Pack and the item starts a new block.
    if (!blocks[lastBlock].TryAdd(item)) {
        if (lastBlock == MaxBlocks - 1 || !blocks[lastBlock + 1].TryAdd(item)) {
            if (lastBlock < MaxBlocks - 1)
                blocks[lastBlock + 1].Clear();
            throw EOutOfResources(QStringLiteral("Out of Memory at line %1").arg(Count()));
        }
        // Count covers blocks up to lastBlock only, so the new block joins once it holds the item.
        ++lastBlock;
    }
    return Count() - 1;
}

TBigList::Place TBigList::locate(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw ERangeError(QStringLiteral("TBigList Index out of bounds"));
    int block = 0;
    // With blocks of 16368 and 10 entries, index 16370 becomes block 1, index 2. Empty blocks are
    // passed over, and the range check above makes the loop end at a held entry.
    while (index >= blocks[block].Count())
        index -= blocks[block++].Count();
    return {block, index};
}

void* TBigList::Get(int32_t index) const
{
    Place place = locate(index);
    return blocks[place.block].Get(place.index);
}

void TBigList::Delete(int32_t index)
{
    Place place = locate(index);
    blocks[place.block].Delete(place.index);
}

void TBigList::DeleteFirst(int32_t n)
{
    int32_t left = n;
    for (int block = 0; block <= lastBlock && left > 0; ++block) {
        int32_t taken = std::min(left, blocks[block].Count());
        blocks[block].DeleteFirst(taken);
        left -= taken;
    }
    if (left > 0)
        throw ERangeError(QStringLiteral("TBigList Index out of bounds"));
}

void TBigList::Pack()
{
    blocks[0].Pack();
    // Each block is filled from the blocks after it, in order, until it is
    // full or nothing is left behind it.
    for (int i = 0; i < lastBlock; ++i) {
        for (int j = i + 1; j <= lastBlock && blocks[i].Count() < BlockSize; ++j) {
            // An empty source also yields 0, so without the count test it would end the loop
            // before later blocks are reached.
            if (blocks[j].Count() > 0 && blocks[i].TakeFront(blocks[j]) == 0)
                break; // no memory to grow block i: it keeps its spare room
        }
    }
    blocks[lastBlock].Pack();
    while (lastBlock > 0 && blocks[lastBlock].Count() == 0)
        blocks[lastBlock--].Clear();
}

void TBigList::Clear()
{
    for (int i = 1; i <= lastBlock; ++i)
        blocks[i].Clear();
    lastBlock = 0;
    blocks[0].Clear();
}

void TBigList::Swap(TBigList& other) noexcept
{
    std::swap(lastBlock, other.lastBlock);
    // Every block is exchanged, as lastBlock may differ between the two lists.
    for (int i = 0; i < MaxBlocks; ++i)
        blocks[i].Swap(other.blocks[i]);
}
