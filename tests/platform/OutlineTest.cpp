// The outline control: numbering over all levels while children are added
// anywhere, the lookup of first-level entries by their first word, and the
// view, which hears of new entries in batches but never misses one.
#include "platform/Outline.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The entries in numbering order, children marked "- ".
std::vector<std::string> Entries(const TOutline& tree)
{
    std::vector<std::string> entries;
    for (int n = 1; n <= tree.ItemCount(); ++n)
        entries.push_back((tree.ItemLevel(n) == 2 ? "- " : "") + std::string(tree.ItemText(n).view()));
    return entries;
}

// The same, as the view shows them.
std::vector<std::string> Shown(const TOutline& tree)
{
    std::vector<std::string> entries;
    const QAbstractItemModel* model = tree.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex entry = model->index(row, 0);
        entries.push_back(entry.data().toString().toStdString());
        for (int child = 0; child < model->rowCount(entry); ++child)
            entries.push_back("- " + model->index(child, 0, entry).data().toString().toStdString());
    }
    return entries;
}

TEST(Outline, ChildrenFollowTheirEntryAndShiftTheNumbersAfterIt)
{
    TOutline tree;
    EXPECT_EQ(tree.AddFirstLevel("#a x"), 1);
    EXPECT_EQ(tree.AddFirstLevel("#b x"), 2);
    EXPECT_EQ(tree.AddChild(2, "b1"), 3);
    EXPECT_EQ(tree.AddChild(1, "a1"), 2);
    EXPECT_EQ(tree.AddChild(1, "a2"), 3);
    EXPECT_EQ(tree.AddFirstLevel("#c x"), 6);
    EXPECT_EQ(tree.AddChild(4, "b2"), 6);

    EXPECT_EQ(Entries(tree), (std::vector<std::string>{"#a x", "- a1", "- a2", "#b x", "- b1", "- b2", "#c x"}));
    EXPECT_EQ(tree.ItemCount(), 7);
    EXPECT_EQ(tree.ItemLevel(0), 0);
    EXPECT_EQ(tree.ItemLevel(8), 0);
    EXPECT_EQ(tree.ItemText(8), "");
}

TEST(Outline, AChildGoesOnlyUnderAFirstLevelEntry)
{
    TOutline tree;
    tree.AddFirstLevel("#a x");
    tree.AddChild(1, "a1");

    EXPECT_EQ(tree.AddChild(2, "under a child"), 0);
    EXPECT_EQ(tree.AddChild(0, "nowhere"), 0);
    EXPECT_EQ(tree.AddChild(3, "past the end"), 0);
    EXPECT_EQ(Entries(tree), (std::vector<std::string>{"#a x", "- a1"}));
}

TEST(Outline, FindsTheLastEntryBeginningWithTheNameAndABlank)
{
    TOutline tree;
    tree.AddFirstLevel("#a (5) :  t ");
    tree.AddFirstLevel("#ab (3)");
    tree.AddFirstLevel("#a x (0)");
    tree.AddChild(1, "#a");
    tree.AddFirstLevel(" (1)");
    tree.AddFirstLevel("#nob");

    EXPECT_EQ(tree.FindFirstLevel("#a"), 4);    // the newer of the two entries that begin with "#a "
    EXPECT_EQ(tree.FindFirstLevel("#a (5)"), 1); // a name with blanks, as a trailing parameter holds it
    EXPECT_EQ(tree.FindFirstLevel("#a x"), 4);
    EXPECT_EQ(tree.FindFirstLevel("#a y"), 0);
    EXPECT_EQ(tree.FindFirstLevel("#ab"), 3);
    EXPECT_EQ(tree.FindFirstLevel("#"), 0);
    EXPECT_EQ(tree.FindFirstLevel(""), 5);
    EXPECT_EQ(tree.FindFirstLevel("#nob"), 0); // no blank after it
}

TEST(Outline, TheViewHearsOfEveryEntryWithinABatchInterval)
{
    TOutline tree;
    tree.resize(300, 200);
    tree.show();
    tree.AddFirstLevel("#a x");
    tree.AddChild(1, "a1");
    tree.AddFirstLevel("#b x");
    ASSERT_TRUE(WaitUntil([&] { return tree.model()->rowCount() == 2; }, 1000));
    tree.expandAll();

    // Children of entries the view already shows, and new entries with theirs.
    tree.AddChild(1, "a2");
    tree.AddChild(4, "b1");
    tree.AddFirstLevel("#c x");
    tree.AddChild(6, "c1");
    ASSERT_TRUE(WaitUntil([&] { return Shown(tree) == Entries(tree); }, 1000));

    EXPECT_EQ(Shown(tree), (std::vector<std::string>{"#a x", "- a1", "- a2", "#b x", "- b1", "#c x", "- c1"}));
}

TEST(Outline, SelectionIsByNumber)
{
    TOutline tree;
    tree.AddFirstLevel("#a x");
    tree.AddFirstLevel("#b x");
    tree.AddChild(2, "b1");
    tree.AddChild(1, "a1");
    EXPECT_EQ(tree.SelectedItem(), 0);

    for (int n = 1; n <= tree.ItemCount(); ++n) {
        tree.SetSelectedItem(n);
        EXPECT_EQ(tree.SelectedItem(), n);
    }
    tree.SetSelectedItem(0);
    EXPECT_EQ(tree.SelectedItem(), 0);
}

TEST(Outline, ClearEmptiesTheEntriesTheViewAndTheIndex)
{
    TOutline tree;
    tree.show();
    tree.AddFirstLevel("#a x");
    tree.AddChild(1, "a1");
    tree.ShowPending();
    tree.SetSelectedItem(2);
    tree.AddFirstLevel("#b x"); // not shown yet

    tree.Clear();

    EXPECT_EQ(tree.ItemCount(), 0);
    EXPECT_EQ(tree.model()->rowCount(), 0);
    EXPECT_EQ(tree.SelectedItem(), 0);
    EXPECT_EQ(tree.FindFirstLevel("#a"), 0);
    RunEventsFor(100); // past a batch interval: nothing left over comes back
    EXPECT_EQ(tree.model()->rowCount(), 0);
    EXPECT_EQ(tree.AddFirstLevel("#a y"), 1);
    EXPECT_EQ(tree.FindFirstLevel("#a"), 1);
}

} // namespace
