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
    // The list box does the sorting itself, so the row numbers expected in these tests are sorted
    // positions and not the order of insertion.
    UserListTest() { list.setSortingEnabled(true); }
    // The row a plain search of the shown entries finds.
    int shownRow(const QString& nick) const
    {
        // This scan does not use the index, so it can check the row that FindUser gives. Both
        // answer -1 when nothing matches.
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
    // The byte pairs spell a capital and a small A with umlaut in UTF-8; a Unicode comparison that
    // ignores case would call them equal. In the last pair the letters do fold, and only ^ and ~
    // keep the names apart.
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
    // An equal nick in other letters is not added, and the spelling listed first stays.
    AddUser(&list, "BOB");
    AddUser(&list, "bob");
    EXPECT_EQ(UsersOf(&list), std::vector<std::string>{"bob"});
}

TEST_F(UserListTest, RemovesTheEntryEqualToTheNick)
{
    for (const char* nick : {"ann", "Bob", "carl"})
        AddUser(&list, nick);

    RemoveUser(&list, "bob");
    // Removing a nick that is not listed changes nothing.
    RemoveUser(&list, "dave");

    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "carl"}));
    EXPECT_EQ(FindUser(&list, "bob"), -1);
    // Adding the nick again shows that the index has forgotten it: a stale entry would make
    // AddUser take bob for listed and skip him.
    AddUser(&list, "bob");
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "bob", "carl"}));
}

TEST_F(UserListTest, FollowsChangesMadeStraightToTheListBox)
{
    AddUser(&list, "ann");
    // Goes past AddUser, so the index has to learn of the row from the list box. By character code
    // the capital C would sort before the small a.
    list.addItem("Carl");
    // Letter case is ignored in the order too.
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "Carl"}));
    EXPECT_EQ(FindUser(&list, "carl"), 1);
    EXPECT_EQ(FindUser(&list, "ann"), 0);

    // takeItem hands the item over to the caller, who has to delete it. Carl moves up from row 1
    // to row 0, and the index must follow.
    delete list.takeItem(0);
    EXPECT_EQ(FindUser(&list, "ann"), -1);
    EXPECT_EQ(FindUser(&list, "carl"), 0);

    list.item(0)->setText("dave");
    EXPECT_EQ(FindUser(&list, "carl"), -1);
    EXPECT_EQ(FindUser(&list, "DAVE"), 0);

    list.clear();
    EXPECT_EQ(FindUser(&list, "dave"), -1);
    // Works only if clear emptied the index too; otherwise dave would count as listed and the box
    // would stay empty.
    AddUser(&list, "dave");
    EXPECT_EQ(UsersOf(&list), std::vector<std::string>{"dave"});
}

TEST_F(UserListTest, AnEntryRenamedInPlaceIsSortedAndFoundUnderItsNewNick)
{
    for (const char* nick : {"ann", "bob", "carl"})
        AddUser(&list, nick);

    // The new text moves the entry from row 0 to row 2, so both its nick and the rows of the other
    // two change at once.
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
    // No user list function has seen these rows yet, so the first lookup has to take in what the
    // box already holds.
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
    // Each call takes away one of the equal entries, and the index must still find the one that is
    // left.
    RemoveUser(&list, "bob");
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(FindUser(&list, "BOB"), 0);
    RemoveUser(&list, "bob");
    EXPECT_EQ(list.count(), 0);
}

TEST_F(UserListTest, ACrowdStaysSortedAndEveryNickIsFoundWhereItIsShown)
{
    std::vector<QString> nicks;
    // Even numbers get a small a and odd ones a capital, so the order comes out right only if
    // letter case is ignored. The number keeps all 2000 nicks distinct.
    for (int i = 0; i < 2000; ++i)
        nicks.push_back(QStringLiteral("%1user%2").arg(i % 2 ? "A" : "a").arg(i));
    // The fixed seed gives the same order on every run, so a failure can be repeated.
    std::shuffle(nicks.begin(), nicks.end(), std::mt19937(3));
    for (const QString& nick : nicks)
        AddUser(&list, ShortString::fromQString(nick));
    // Takes the indices 0, 3, 6 up to 1998, which is 1998 / 3 + 1 = 667 nicks and leaves 1333. The
    // capitals make the removal depend on folding as well.
    for (int i = 0; i < 2000; i += 3)
        RemoveUser(&list, ShortString::fromQString(nicks[size_t(i)].toUpper()));

    std::vector<std::string> shown = UsersOf(&list);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    }));
    EXPECT_EQ(list.count(), 2000 - 667);
    // Goes through the removed nicks too, for which both sides must give -1. The assertion stops
    // at the first mismatch instead of reporting up to 2000 of them.
    for (size_t i = 0; i < nicks.size(); ++i)
        ASSERT_EQ(FindUser(&list, ShortString::fromQString(nicks[i].toLower())), shownRow(nicks[i])) << i;
}

TEST_F(UserListTest, OneIndexPerList)
{
    QListWidget other;
    other.setSortingEnabled(true);
    AddUser(&list, "bob");
    AddUser(&other, "ann");
    // An index shared by both boxes would find ann here, although only the other one lists her.
    EXPECT_EQ(FindUser(&list, "ann"), -1);
    EXPECT_EQ(FindUser(&other, "bob"), -1);
    EXPECT_EQ(FindUser(&list, "bob"), 0);
    EXPECT_EQ(FindUser(&other, "ann"), 0);
}

// --- ranks ---

constexpr std::string_view NgircdMarks = "~&@%+";

TEST_F(UserListTest, RanksComeFirstHighestFirstThenNicksWithLetterCaseIgnored)
{
    // The place of a mark in NgircdMarks is its rank, with ~ highest and + lowest. Equal ranks
    // fall back to the nick, so @abe precedes @carl, and alice precedes Bob although a capital B
    // has the lower character code.
    for (const auto& [nick, marks] : std::vector<std::pair<const char*, const char*>>{
             {"dave", "+"}, {"Bob", ""}, {"carl", "@"}, {"alice", ""}, {"zed", "~"}, {"Xena", "&"}, {"abe", "@"}})
        ListUser(&list, nick, marks, NgircdMarks);

    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"~zed", "&Xena", "@abe", "@carl", "+dave", "alice", "Bob"}));
    // The mark is no part of the nick.
    EXPECT_EQ(FindUser(&list, "CARL"), 3);
    // A caller has to take the marks off a name before looking it up.
    EXPECT_EQ(FindUser(&list, "@carl"), -1);
    EXPECT_EQ(NickOfEntry(*list.item(3)), "carl");
    RemoveUser(&list, "zed");
    EXPECT_EQ(UsersOf(&list).front(), "&Xena");
}

TEST_F(UserListTest, TakingTheHighestRankShowsTheNextOne)
{
    // The marks come lowest first, so the one shown is picked by rank and not by position.
    ListUser(&list, "bob", "+@", NgircdMarks);
    AddUser(&list, "ann");
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"@bob", "ann"})) << "the highest of several";

    // The steps build on each other, because a user keeps all ranks given and shows the highest.
    // Taking @ uncovers the +, and taking ~ later uncovers the % given before it. The last step
    // gives % a second time and changes nothing.
    const struct {
        char mark;
        bool given;
        std::vector<std::string> then;
    } steps[] = {
        {'@', false, {"+bob", "ann"}}, {'+', false, {"ann", "bob"}}, {'%', true, {"%bob", "ann"}},
        {'~', true, {"~bob", "ann"}},  {'~', false, {"%bob", "ann"}}, {'%', true, {"%bob", "ann"}},
    };
    for (const auto& step : steps) {
        SetRank(&list, "BOB", step.mark, step.given, NgircdMarks);
        EXPECT_EQ(UsersOf(&list), step.then) << (step.given ? '+' : '-') << step.mark;
        // With two rows, bob is at 0 when the first expected text ends in his nick, and otherwise
        // at 1.
        EXPECT_EQ(FindUser(&list, "bob"), step.then[0].ends_with("bob") ? 0 : 1);
    }
    SetRank(&list, "nobody", '@', true, NgircdMarks);
    EXPECT_EQ(list.count(), 2) << "a rank for a user not listed adds none";
}

TEST_F(UserListTest, ANamesReplyGivesAListedUserItsRanks)
{
    AddUser(&list, "me");
    ListUser(&list, "me", "@", NgircdMarks);
    ListUser(&list, "bob", "", NgircdMarks);
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"@me", "bob"}));
    // Listing a known nick replaces its ranks and adds no row. The spelling already shown stays,
    // so the entry reads me and not ME.
    ListUser(&list, "ME", "", NgircdMarks);
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"bob", "me"})) << "the reply's ranks, not the old ones";
}

TEST_F(UserListTest, ARenamedUserKeepsRanksAndSelection)
{
    ListUser(&list, "bob", "@", NgircdMarks);
    AddUser(&list, "ann");
    AddUser(&list, "carl");
    list.setCurrentRow(0);
    list.item(0)->setSelected(true);

    RenameUser(&list, "bob", "Zorro");
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"@Zorro", "ann", "carl"}));
    EXPECT_TRUE(list.item(0)->isSelected());
    EXPECT_EQ(FindUser(&list, "zorro"), 0);
    EXPECT_EQ(FindUser(&list, "bob"), -1);

    // Without the @ the entry falls from row 0 to row 2. An entry taken out and put back would
    // lose its selection unless that was restored.
    SetRank(&list, "zorro", '@', false, NgircdMarks);
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "carl", "Zorro"}));
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(NickOfEntry(*list.selectedItems().front()), "Zorro") << "the selection moves with the entry";

    // The new nick equals a listed one, so the two entries become one, and it keeps the spelling
    // ann.
    RenameUser(&list, "zorro", "ANN");
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"ann", "carl"})) << "a nick listed already stays once";
}

TEST_F(UserListTest, AMarkTheServerDidNotNameRanksBelowTheNamedOnes)
{
    for (const auto& [nick, marks] : std::vector<std::pair<const char*, const char*>>{{"a", "%"}, {"b", "+"}, {"c", "@"}, {"d", "~"}})
        ListUser(&list, nick, marks, "@+");
    // The named marks come first in the server's order. Of the other two, ~ precedes %, although
    // the nicks alone would put a before d.
    EXPECT_EQ(UsersOf(&list), (std::vector<std::string>{"@c", "+b", "~d", "%a"}));
}

TEST(RankMarks, AreTheLeadingMarksOfAName)
{
    // Reading stops at the first character that is no mark, so b@b has none, while a lone @ is all
    // mark and leaves no nick. The ! counts because the server names it, and ~ counts even where
    // the server names only @ and +.
    const struct {
        const char* name;
        std::string_view rankMarks;
        const char* marks;
    } cases[] = {
        {"@+bob", NgircdMarks, "@+"}, {"bob", NgircdMarks, ""},  {"@", NgircdMarks, "@"},
        {"!bob", "!@+", "!"},         {"~bob", "@+", "~"},       {"b@b", NgircdMarks, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RankMarksOf(c.name, c.rankMarks), c.marks) << c.name;
}

} // namespace
