// The user list: lookups that fold A to Z only, the sorted rows the list
// box shows, and the index beside it following every change of the rows.
#include "irc/UserList.h"

#include "tests/support/PaneTexts.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <algorithm>
#include <random>

namespace {

class UserListTest : public testing::Test {
protected:
    UserListTest() { list.setSortingEnabled(true); }
    // The row a plain search of the shown entries finds.
    int shownRow(const QString& nick) const
    {
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().compare(nick, Qt::CaseInsensitive) == 0)
                return row;
        return -1;
    }
    QListWidget list;
};

struct SameNickCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(SameNick, FoldsAToZOnly)
{
    for (const SameNickCase& c : std::vector<SameNickCase>{
             {"bob", "bob", true},
             {"Bob", "bOB", true},
             {"bob", "bob2", false},
             {"", "", true},
             // Other letters, and the brackets some servers fold, stay apart.
             {"\xc3\x84rger", "\xc3\xa4rger", false},
             {"[x]", "{x}", false},
             {"a^", "A~", false},
         })
        EXPECT_EQ(SameNick(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(UserListTest, FindsAnEntryInAnyLetterCaseAtItsShownRow)
{
    for (const char* nick : {"carl", "Ann", "bob"})
        AddUser(&list, nick);

    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"Ann", "bob", "carl"}));
    EXPECT_EQ(FindUser(&list, "ann"), 0);
    EXPECT_EQ(FindUser(&list, "BOB"), 1);
    EXPECT_EQ(FindUser(&list, "Carl"), 2);
    EXPECT_EQ(FindUser(&list, "dave"), -1);
    EXPECT_EQ(FindUser(&list, "\xc3\x84nn"), -1);
}

TEST_F(UserListTest, AddsOnlyWhatNoEntryEquals)
{
    AddUser(&list, "bob");
    AddUser(&list, "BOB");
    AddUser(&list, "bob");
    EXPECT_EQ(UsersOf(&list), std::vector<std::string>{"bob"});
}

TEST_F(UserListTest, RemovesTheEntryEqualToTheNick)
{
    for (const char* nick : {"ann", "Bob", "carl"})
        AddUser(&list, nick);

    RemoveUser(&list, "bob");
    RemoveUser(&list, "dave");

    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "carl"}));
    EXPECT_EQ(FindUser(&list, "bob"), -1);
    AddUser(&list, "bob");
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "bob", "carl"}));
}

TEST_F(UserListTest, FollowsChangesMadeStraightToTheListBox)
{
    AddUser(&list, "ann");
    list.addItem("Carl");
    // The list box sorts by character code: capitals first.
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"Carl", "ann"}));
    EXPECT_EQ(FindUser(&list, "carl"), 0);
    EXPECT_EQ(FindUser(&list, "ann"), 1);

    delete list.takeItem(1);
    EXPECT_EQ(FindUser(&list, "ann"), -1);
    EXPECT_EQ(FindUser(&list, "carl"), 0);

    list.item(0)->setText("dave");
    EXPECT_EQ(FindUser(&list, "carl"), -1);
    EXPECT_EQ(FindUser(&list, "DAVE"), 0);

    list.clear();
    EXPECT_EQ(FindUser(&list, "dave"), -1);
    AddUser(&list, "dave");
    EXPECT_EQ(UsersOf(&list), std::vector<std::string>{"dave"});
}

TEST_F(UserListTest, AnEntryRenamedInPlaceIsSortedAndFoundUnderItsNewNick)
{
    for (const char* nick : {"ann", "bob", "carl"})
        AddUser(&list, nick);

    list.item(0)->setText("dave");

    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"bob", "carl", "dave"}));
    EXPECT_EQ(FindUser(&list, "Dave"), 2);
    EXPECT_EQ(FindUser(&list, "ann"), -1);
    AddUser(&list, "abe");
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"abe", "bob", "carl", "dave"}));
    EXPECT_EQ(FindUser(&list, "dave"), 3);
}

TEST_F(UserListTest, EntriesMadeBeforeTheFirstLookupAreFound)
{
    list.addItem("bob");
    list.addItem("ann");
    EXPECT_EQ(FindUser(&list, "Bob"), 1);
    RemoveUser(&list, "ANN");
    EXPECT_EQ(UsersOf(&list), std::vector<std::string>{"bob"});
}

TEST_F(UserListTest, AnEntryRepeatedStraightInTheListBoxIsRemovedOnceAtATime)
{
    list.addItem("bob");
    list.addItem("Bob");
    RemoveUser(&list, "bob");
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(FindUser(&list, "BOB"), 0);
    RemoveUser(&list, "bob");
    EXPECT_EQ(list.count(), 0);
}

TEST_F(UserListTest, ACrowdStaysSortedAndEveryNickIsFoundWhereItIsShown)
{
    std::vector<QString> nicks;
    for (int i = 0; i < 2000; ++i)
        nicks.push_back(QStringLiteral("%1user%2").arg(i % 2 ? "A" : "a").arg(i));
    std::shuffle(nicks.begin(), nicks.end(), std::mt19937(3));
    for (const QString& nick : nicks)
        AddUser(&list, ShortString::fromQString(nick));
    for (int i = 0; i < 2000; i += 3)
        RemoveUser(&list, ShortString::fromQString(nicks[size_t(i)].toUpper()));

    std::vector<std::string> shown = UsersOf(&list);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(list.count(), 2000 - 667);
    for (size_t i = 0; i < nicks.size(); ++i)
        ASSERT_EQ(FindUser(&list, ShortString::fromQString(nicks[i].toLower())), shownRow(nicks[i])) << i;
}

TEST_F(UserListTest, OneIndexPerList)
{
    QListWidget other;
    other.setSortingEnabled(true);
    AddUser(&list, "bob");
    AddUser(&other, "ann");
    EXPECT_EQ(FindUser(&list, "ann"), -1);
    EXPECT_EQ(FindUser(&other, "bob"), -1);
    EXPECT_EQ(FindUser(&list, "bob"), 0);
    EXPECT_EQ(FindUser(&other, "ann"), 0);
}

} // namespace
