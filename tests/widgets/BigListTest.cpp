// The chained line store: block boundaries, limits, deletion and packing.
#include "widgets/BigList.h"

#include "BigTextMemory.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// One block's limit in items. The cases are written relative to it, so index Full - 1 is the last
// place in a full block 0 and index Full the first in block 1. Four full blocks make 65472.
constexpr int32_t Full = TBigList::BlockSize; // 16 368

// Items are distinct non-null references numbered from 1.
void* item(int32_t n)
{
    // The added 1 keeps item 0 from being a null pointer: item(0) is address 1. The result is only
    // a tag that number() turns back, and must not be dereferenced.
    return reinterpret_cast<void*>(uintptr_t(n) + 1);
}

int32_t number(void* reference)
{
    return int32_t(reinterpret_cast<uintptr_t>(reference) - 1);
}

// Numbering goes on from the items already held, so item and index agree while nothing has been
// deleted: with 5 held, fill(list, 10) adds 5 to 14. A failed ASSERT leaves only this helper, not
// the calling test.
void fill(TBigList& list, int32_t n)
{
    for (int32_t i = list.Count(), end = i + n; i < end; ++i)
        ASSERT_EQ(list.Add(item(i)), i);
}

// The items in index order, by their numbers.
std::vector<int32_t> contents(const TBigList& list)
{
    // Reading through Get with overall indexes also checks how an index is mapped to its block,
    // which blockCounts does not.
    std::vector<int32_t> all;
    for (int32_t i = 0; i < list.Count(); ++i)
        all.push_back(number(list.Get(i)));
    return all;
}

std::vector<int32_t> blockCounts(const TBigList& list)
{
    std::vector<int32_t> counts;
    // LastBlock is an index, not a count, hence <=. A cleared store therefore gives one entry, 0.
    for (int b = 0; b <= list.LastBlock(); ++b)
        counts.push_back(list.Block(b).Count());
    return counts;
}

TEST(BigList, NewStoreIsEmptyAndHasNoItemZero)
{
    TBigList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    try {
        list.Get(0);
        FAIL() << "Get(0) on an empty store";
    } catch (const ERangeError& error) {
        EXPECT_EQ(error.Message, "TBigList Index out of bounds");
    }
}

TEST(BigList, CapacityGrowsByFourThenEightThenSixteen)
{
    struct Case {
        int32_t adds, capacity;
    };
    // Each pair of cases sits on a growth step: 4 items fit in 4, the 5th makes 8, the 9th 16, and
    // from there steps are 16. Full is a multiple of 16, so the last step from 16352 lands on it
    // exactly. Past Full, the new block starts its own steps: Full + 5 items need 8 there.
    const Case cases[] = {{1, 4},   {4, 4},   {5, 8},       {8, 8},    {9, 16},
                          {16, 16}, {17, 32}, {33, 48},     {49, 64},  {Full - 15, Full},
                          {Full, Full}, {Full + 1, Full + 4}, {Full + 5, Full + 8}};
    for (const Case& c : cases) {
        TBigList list;
        fill(list, c.adds);
        EXPECT_EQ(list.Capacity(), c.capacity) << c.adds << " adds";
        EXPECT_EQ(list.Count(), c.adds);
    }
}

TEST(BigList, BlockZeroHoldsExactly16368ItemsThenTheNextBlockStarts)
{
    TBigList list;
    fill(list, Full);
    EXPECT_EQ(list.LastBlock(), 0);
    EXPECT_EQ(list.Capacity(), Full);

    EXPECT_EQ(list.Add(item(Full)), Full);
    EXPECT_EQ(list.LastBlock(), 1);
    EXPECT_EQ(blockCounts(list), (std::vector<int32_t>{Full, 1}));
    EXPECT_EQ(list.Capacity(), Full + 4);
    // Indexes run on across the boundary.
    EXPECT_EQ(number(list.Get(Full - 1)), Full - 1);
    EXPECT_EQ(number(list.Get(Full)), Full);
}

TEST(BigList, IndexesOutsideTheItemsAreRangeErrors)
{
    TBigList list;
    fill(list, Full + 10);
    // Full + 10 equals the count, so it is the first index past the last item; the extremes would
    // expose index arithmetic that overflows.
    for (int32_t index : {-1, Full + 10, Full + 11, INT32_MIN, INT32_MAX}) {
        for (bool del : {false, true}) {
            try {
                // Both branches of the conditional must be void, so Get's result is cast away.
                del ? list.Delete(index) : (void)list.Get(index);
                ADD_FAILURE() << (del ? "Delete(" : "Get(") << index << ")";
            } catch (const ERangeError& error) {
                EXPECT_EQ(error.Message, "TBigList Index out of bounds");
            }
        }
    }
    // A refused Delete must leave the count and the last item as they were.
    EXPECT_EQ(list.Count(), Full + 10);
    EXPECT_EQ(number(list.Get(list.Count() - 1)), Full + 9);
}

TEST(BigList, FullStoreRefusesTheNextItemAndKeepsItsItems)
{
    TBigList list;
    fill(list, TBigList::MaxItems);
    EXPECT_EQ(blockCounts(list), (std::vector<int32_t>{Full, Full, Full, Full}));
    try {
        list.Add(item(-7));
        FAIL() << "a full store took one more item";
    } catch (const EOutOfResources& error) {
        // The number in the message is the count held, which is also the index the refused item
        // would have had.
        EXPECT_EQ(error.Message, "Out of Memory at line 65472");
    }
    EXPECT_EQ(list.Count(), 65472);
    EXPECT_EQ(list.Capacity(), 65472);
    EXPECT_EQ(number(list.Get(65471)), 65471);
}

TEST(BigList, DeleteMovesLaterItemsDownWithinTheirBlockOnly)
{
    TBigList list;
    fill(list, Full + 3);
    // Block 0 drops to Full - 1 items and nothing moves over from block 1, so every item of block
    // 1 gets an overall index one lower.
    list.Delete(5);
    EXPECT_EQ(blockCounts(list), (std::vector<int32_t>{Full - 1, 3}));
    EXPECT_EQ(number(list.Get(5)), 6);
    EXPECT_EQ(number(list.Get(Full - 2)), Full - 1);
    EXPECT_EQ(number(list.Get(Full - 1)), Full); // now the first item of block 1
    // Index Full - 1 now falls in block 1, so this removes item Full and leaves block 0 alone.
    list.Delete(Full - 1);
    EXPECT_EQ(blockCounts(list), (std::vector<int32_t>{Full - 1, 2}));
    EXPECT_EQ(number(list.Get(Full - 1)), Full + 1);
}

TEST(BigList, PackAfterFrontDeletesRefillsEarlierBlocksInOrder)
{
    struct Case {
        int32_t extra;                 // items beyond the first block
        std::vector<int32_t> blocks;   // block counts after deleting 200 and packing
    };
    // After 200 deletes block 0 holds 16168 and has room for 200. With 500 extra it takes 200 and
    // leaves 300; with 100 extra it ends at 16268, which is Full - 100. In the last case the shift
    // runs through all four blocks: 3 * Full + 50 - 200 items fit in three.
    const Case cases[] = {
        {500, {Full, 300}},             // block 1 keeps what block 0 had no room for
        {100, {Full - 100}},            // block 1 empties and is released
        {200, {Full}},                  // exactly enough room
        {2 * Full + 50, {Full, Full, Full - 150}},
    };
    for (const Case& c : cases) {
        TBigList list;
        fill(list, Full + c.extra);
        // Block 0 holds more than 200 items, so all of these deletes come out of it.
        for (int n = 0; n < 200; ++n)
            list.Delete(0);
        list.Pack();
        EXPECT_EQ(blockCounts(list), c.blocks) << "extra " << c.extra;
        std::vector<int32_t> expected;
        for (int32_t i = 200; i < Full + c.extra; ++i)
            expected.push_back(i);
        EXPECT_EQ(contents(list), expected) << "extra " << c.extra;
        // The released blocks hold no memory, and the next add goes to the last block in use.
        for (int b = list.LastBlock() + 1; b < TBigList::MaxBlocks; ++b)
            EXPECT_EQ(list.Block(b).Capacity(), 0);
        int32_t last = list.LastBlock();
        int32_t before = list.Block(last).Count();
        EXPECT_EQ(list.Add(item(1000000)), Full + c.extra - 200);
        // When the last block is exactly full, as in the case of 200 extra, the add has to open
        // another block and this count stays put.
        if (before < Full) {
            EXPECT_EQ(list.Block(last).Count(), before + 1);
        }
    }
}

TEST(BigList, PackAfterScatteredDeletesKeepsOrderAndFillsEveryBlockButTheLast)
{
    // The fixed seed makes a failing sequence repeat.
    std::mt19937 random(1234);
    TBigList list;
    std::vector<int32_t> model;
    fill(list, 3 * Full + 77);
    for (int32_t i = 0; i < 3 * Full + 77; ++i)
        model.push_back(i);
    for (int n = 0; n < 3000; ++n) {
        // The modulus is the current size, so the index stays valid as the model shrinks along
        // with the list.
        int32_t at = int32_t(random() % model.size());
        list.Delete(at);
        model.erase(model.begin() + at);
    }
    list.Pack();
    EXPECT_EQ(contents(list), model);
    std::vector<int32_t> blocks = blockCounts(list);
    ASSERT_FALSE(blocks.empty());
    // The last block is left out because it takes the remainder: 49181 - 3000 = 46181 items are
    // two full blocks and 13445.
    for (size_t b = 0; b + 1 < blocks.size(); ++b)
        EXPECT_EQ(blocks[b], Full) << "block " << b;
    EXPECT_GT(blocks.back(), 0);
}

TEST(BigList, DeleteFirstRemovesTheOldestItemsAcrossBlocks)
{
    // Asking for more than is held raises the error but still empties the store: for 300 held and
    // 301 deleted, the expected list starts at min(301, 300) and has nothing in it.
    struct Case {
        int32_t held, deleted;
        bool error;
    } cases[] = {
        {Full + 500, 200, false},
        {Full + 500, Full + 100, false},     // all of block 0 and some of block 1
        {2 * Full + 3, 2 * Full + 3, false}, // everything
        {300, 301, true},                     // one more than held
        {300, 0, false},
    };
    for (const Case& c : cases) {
        TBigList list;
        fill(list, c.held);
        bool raised = false;
        try {
            list.DeleteFirst(c.deleted);
        } catch (const ERangeError& error) {
            raised = true;
            EXPECT_EQ(error.Message, "TBigList Index out of bounds");
        }
        EXPECT_EQ(raised, c.error) << c.held << " - " << c.deleted;
        std::vector<int32_t> expected;
        for (int32_t i = std::min(c.deleted, c.held); i < c.held; ++i)
            expected.push_back(i);
        EXPECT_EQ(contents(list), expected) << c.held << " - " << c.deleted;
        // Packing must keep the order also when whole blocks in front were emptied, or when
        // nothing is left at all.
        list.Pack();
        EXPECT_EQ(contents(list), expected) << c.held << " - " << c.deleted << " packed";
    }
}

TEST(BigList, ClearLeavesOneEmptyBlock)
{
    TBigList list;
    fill(list, 2 * Full + 5);
    ASSERT_EQ(list.LastBlock(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.LastBlock(), 0);
    // Later blocks must give up their memory too, not only their items.
    EXPECT_EQ(list.Block(1).Capacity(), 0);
    EXPECT_EQ(list.Block(2).Capacity(), 0);
    EXPECT_EQ(list.Add(item(9)), 0);
    EXPECT_EQ(number(list.Get(0)), 9);
}

TEST(BigList, BlockWithoutMemoryToGrowHandsTheItemToANewBlock)
{
    TBigList list;
    fill(list, 4); // block 0 full at capacity 4
    {
        // Requests are counted from this construction, so those of fill are not included. Request
        // 1 is the growth of block 0; request 2, for the new block, succeeds. The scope's end
        // restores normal allocation.
        FailingMemory noGrowth({1}); // block 0 cannot grow to 8
        EXPECT_EQ(list.Add(item(4)), 4);
    }
    EXPECT_EQ(blockCounts(list), (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(list.Block(0).Capacity(), 4);
    // Five items are held, so this adds 5 to 14, all to block 1.
    fill(list, 10);
    EXPECT_EQ(list.Block(0).Count(), 4); // its spare room waits for Pack
    list.Pack();
    EXPECT_EQ(blockCounts(list), (std::vector<int32_t>{15}));
    EXPECT_EQ(list.Capacity(), 16); // grown 4, 8, 16 as by single appends
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 15; ++i)
        expected.push_back(i);
    EXPECT_EQ(contents(list), expected);
}

TEST(BigList, AddWithNoMemoryAnywhereFailsAndKeepsTheItems)
{
    TBigList list;
    fill(list, 8);
    {
        FailingMemory none({1, 2}); // neither block 0's growth nor the new block
        try {
            list.Add(item(8));
            FAIL() << "Add without memory succeeded";
        } catch (const EOutOfResources& error) {
            EXPECT_EQ(error.Message, "Out of Memory at line 8");
        }
    }
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(list.LastBlock(), 0);
    EXPECT_EQ(list.Block(1).Capacity(), 0); // the empty new block was released
    // With memory back, the same add takes index 8 in block 0, so the failure left no gap and no
    // switch to block 1.
    EXPECT_EQ(list.Add(item(8)), 8);
    EXPECT_EQ(list.LastBlock(), 0);
}

TEST(RefList, ErrorsOfOneBlock)
{
    TRefList block;
    for (int32_t i = 0; i < Full; ++i)
        block.Add(item(i));
    EXPECT_EQ(block.Capacity(), Full);
    // A full block answers TryAdd with false but Add with an exception; neither changes the count.
    EXPECT_FALSE(block.TryAdd(item(0)));
    EXPECT_THROW(block.Add(item(0)), EListError);
    EXPECT_EQ(block.Count(), Full);
    // A single block reports bad indexes as EListError, where the whole store raises ERangeError.
    // Full equals the count here, one past the last item.
    EXPECT_THROW(block.Get(Full), EListError);
    EXPECT_THROW(block.Get(-1), EListError);
    EXPECT_THROW(block.Delete(Full), EListError);
    EXPECT_EQ(block.Count(), Full);
    block.Clear();
    EXPECT_EQ(block.Capacity(), 0);
    EXPECT_THROW(block.Get(0), EListError);
}

} // namespace
