// The channel list and names results: the channel tree's entries, the user
// list filled from the names of the channel in the combo box, and the end
// replies, fed as wire lines through the interpreter (minimum user count 3).
#include "CommandsFixture.h"

#include "irc/UserList.h"

#include "irc/Protocol.h"
#include "platform/Exception.h"
#include "platform/Outline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QSpinBox>

#include <algorithm>

namespace {

// The tree over all levels, in numbering order; children marked "- ".
std::vector<std::string> Tree()
{
    const TOutline* tree = IRCForm->Outline1;
    std::vector<std::string> entries;
    for (int n = 1; n <= tree->ItemCount(); ++n)
        entries.push_back((tree->ItemLevel(n) == 2 ? "- " : "") + std::string(tree->ItemText(n).view()));
    return entries;
}

std::vector<std::string> SortedUsers()
{
    std::vector<std::string> users = UsersOf(IRCForm->ListBox1);
    std::sort(users.begin(), users.end());
    return users;
}

// One line as its tokens, the last one trailing, for texts longer than one
// received line can carry: a line of as many tokens is split, then the
// tokens are put in its place.
void ReceiveTokens(int reply, std::vector<std::string> tokens)
{
    std::string shape;
    for (size_t i = 1; i < tokens.size(); ++i)
        shape += "t ";
    SplitServerLine(ShortString(shape + ":t"), TokenTable);
    for (size_t i = 0; i < tokens.size(); ++i)
        TokenTable[i] = LineString(tokens[i]);
    IRCForm->ChannelResultReply(reply);
}

class ChannelResults : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); // as the list request leaves it
    }
    void TearDown() override
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        CommandsTest::TearDown();
    }
    static void Listing() { ListingChannels = true; }
    static void Joined(const char* channel)
    {
        ListingChannels = false;
        IRCForm->Topic->setEditText(QString::fromUtf8(channel));
    }
    static bool Hourglass() { return QGuiApplication::overrideCursor() != nullptr; }
};

// --- list entries ---

struct ListCase {
    const char* name;
    std::vector<const char*> lines;
    std::vector<std::string> tree;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListEntryTest : public ChannelResults, public testing::WithParamInterface<ListCase> {};

TEST_P(ListEntryTest, BuildsTheTree)
{
    Listing();
    for (const char* line : GetParam().lines)
        Receive(line);

    EXPECT_EQ(Tree(), GetParam().tree);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(SystemPane().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ListEntryTest,
    testing::Values(
        // The topic's every token follows one blank, and a blank ends it.
        ListCase{"TopicWithBlanks", {":s 322 me #a 5 :hello world"}, {"#a (5) :  hello world "}},
        ListCase{"EmptyTopic", {":s 322 me #a 5 :"}, {"#a (5) :   "}},
        ListCase{"TopicOfSeveralTokens", {":s 322 me #a 5 x y :z"}, {"#a (5) :  x y z "}},
        ListCase{"CountAsSent", {":s 322 me #a 007 :t"}, {"#a (007) :  t "}},
        ListCase{"AtTheMinimum", {":s 322 me #a 3 :t"}, {"#a (3) :  t "}},
        ListCase{"BelowTheMinimum", {":s 322 me #b 2 :x"}, {}},
        ListCase{"CountNotANumber", {":s 322 me #a 5x :t", ":s 322 me #a -5 :t", ":s 322 me #a $5 :t"}, {}},
        ListCase{"MissingTokens", {":s 322 me #a 5", ":s 322 me #a", ":s 322 me", ":s 322"}, {}},
        ListCase{"SecondEntryForAChannel", {":s 322 me #a 5 :one", ":s 322 me #a 9 :two"}, {"#a (5) :  one "}},
        // "#ab" begins with "#a" but not with "#a" and a blank.
        ListCase{"LongerNameIsAnotherChannel",
                 {":s 322 me #ab 5 :x", ":s 322 me #a 4 :y", ":s 322 me #ab 6 :z"},
                 {"#ab (5) :  x ", "#a (4) :  y "}},
        ListCase{"OddChannelBytes", {":s 322 me #\x01\xff\x7f 5 :t", ":s 322 me #\x01\xff\x7f 5 :u"},
                 {"#\x01\xff\x7f (5) :  t "}}),
    CaseName);

TEST_F(ChannelResults, TheMinimumIsTheSpinEditsValue)
{
    Listing();
    IRCForm->SpinEdit1->setValue(-2);
    Receive(":s 322 me #a 0 :t");
    IRCForm->SpinEdit1->setValue(100);
    Receive(":s 322 me #b 99 :t");

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#a (0) :  t "}));
}

TEST_F(ChannelResults, ACountThatIsNoIntegerIsAConversionError)
{
    Listing();
    EXPECT_THROW(Receive(":s 322 me #a 99999999999 :t"), EConvertError);
    EXPECT_THROW(Receive(":s 322 me #a :1 2"), EConvertError);
    EXPECT_TRUE(Tree().empty());
}

TEST_F(ChannelResults, AChannelNameThatFillsTheEntryStillFindsIt)
{
    Listing();
    const std::string name = "#" + std::string(511, 'c');
    for (int i = 0; i < 100; ++i)
        ReceiveTokens(322, {"s", "322", "me", name, "5", "topic"});
    ReceiveTokens(322, {"s", "322", "me", name.substr(0, 511), "5", "topic"});

    EXPECT_EQ(Tree(), (std::vector<std::string>{name, name.substr(0, 511) + " "}));
}

TEST_F(ChannelResults, ALongTopicStaysWholeInItsEntry)
{
    Listing();
    const std::string topic(450, 't');
    Receive(LineString(":s 322 me #a 5 :" + topic));

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#a (5) :  " + topic + " "}));
}

// However often a channel comes again (a flood of them is measured by the
// channel tree benchmark), its names go under its one entry.
TEST_F(ChannelResults, RepeatedEntriesForOneChannelKeepOne)
{
    Listing();
    for (int i = 0; i < 2; ++i)
        Receive(":s 322 me #flood 5 :again");
    Receive(":s 353 me = #flood :a b c");

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#flood (5) :  again ", "- a", "- b", "- c"}));
}

// --- entries nobody asked for ---

// Only an outstanding listing fills the tree: before a request, and after
// the end reply of one, list entries and names of other channels add
// nothing (a server can send them by the million).
TEST_F(ChannelResults, EntriesOutsideAListingFillNothing)
{
    const auto unasked = [] {
        Receive(":s 322 me #a 5 :t");
        Receive(":s 353 me = #b :x y z");
    };
    unasked();
    EXPECT_TRUE(Tree().empty()) << "before any request";

    Listing();
    Receive(":s 322 me #c 5 :t");
    Receive(":s 323 me :End of LIST");
    unasked();
    EXPECT_EQ(Tree(), std::vector<std::string>{"#c (5) :  t "}) << "after a list without names";

    IRCForm->ckWNames->setChecked(true);
    Listing();
    Receive(":s 323 me :End of LIST");
    Receive(":s 353 me = #c :p q r");
    Receive(":s 366 me * :End of /NAMES list.");
    unasked();
    EXPECT_EQ(Tree(), (std::vector<std::string>{"#c (5) :  t ", "- p", "- q", "- r"})) << "after a list with names";
    EXPECT_TRUE(SystemPane().empty());
}

// The tree takes at most a cap of entries from one listing (lowered here,
// put back with the connection state):
// the listing ends at the cap with one system line, and nothing after it
// is taken.
class CappedTree : public ChannelResults {
protected:
    void SetUp() override
    {
        ChannelResults::SetUp();
        MaxChannelTreeEntries = 5;
    }
    const std::vector<std::string> cut{"*** The channel list was cut at 5 entries"};
};

TEST_F(CappedTree, AListPastTheCapStopsThere)
{
    Listing();
    for (int i = 1; i <= 8; ++i)
        Receive(":s 322 me #c" + ShortString(std::to_string(i)) + " 5 :t");

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#c1 (5) :  t ", "#c2 (5) :  t ", "#c3 (5) :  t ", "#c4 (5) :  t ",
                                                "#c5 (5) :  t "}));
    EXPECT_EQ(SystemPane(), cut);
    EXPECT_FALSE(ListingChannels);
    EXPECT_FALSE(Hourglass());
}

TEST_F(CappedTree, NamesPastTheCapStopThere)
{
    Listing();
    Receive(":s 322 me #a 5 :t");
    Receive(":s 353 me = #a :p q r s t u");
    Receive(":s 353 me = #z :x y z");

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#a (5) :  t ", "- p", "- q", "- r", "- s"}));
    EXPECT_EQ(SystemPane(), cut);
    EXPECT_FALSE(ListingChannels);
}

// --- names into the tree ---

TEST_F(ChannelResults, NamesGoUnderTheirChannelsEntryWithTheirMarks)
{
    Listing();
    Receive(":s 322 me #a 5 :t");
    Receive(":s 322 me #b 4 :u");
    Receive(":s 353 me = #a :@op bob +vo ");
    Receive(":s 353 me = #z :%h &a ~q");
    Receive(":s 353 me = #a :c d e");
    Receive(":s 353 me = #a :alone"); // each names line is counted on its own

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#a (5) :  t ", "- @op", "- bob", "- +vo", "- c", "- d", "- e", "#b (4) :  u ",
                                                "#z (3)", "- %h", "- &a", "- ~q"}));
    EXPECT_TRUE(IRCForm->ListBox1->count() == 0);
    EXPECT_TRUE(ListingChannels);
}

struct NamesCase {
    const char* name;
    std::string names;
    int minimum;
    std::vector<std::string> tree;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.name; }

class NamesTreeTest : public ChannelResults, public testing::WithParamInterface<NamesCase> {};

TEST_P(NamesTreeTest, CountsTheNames)
{
    IRCForm->SpinEdit1->setValue(GetParam().minimum);
    Listing();
    Receive(":s 353 me = #z :" + ShortString(GetParam().names));

    EXPECT_EQ(Tree(), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesTreeTest,
    testing::Values(
        // The last name counts also without a blank after it.
        NamesCase{"NoFinalBlank", "@op bob +vo", 3, {"#z (3)", "- @op", "- bob", "- +vo"}},
        NamesCase{"FewerThanTheMinimum", "@op bob +vo", 4, {}},
        NamesCase{"DoubledBlanks", "  a  b  ", 2, {"#z (2)", "- a", "- b"}},
        NamesCase{"NoNamesAtAll", "", 0, {"#z (0)"}},
        NamesCase{"OnlyBlanks", std::string(200, ' '), 1, {}},
        NamesCase{"AMarkAlone", "@", 1, {"#z (1)", "- @"}}),
    CaseName);

TEST_F(ChannelResults, AThousandBlanksAddNothing)
{
    IRCForm->SpinEdit1->setValue(0);
    Listing();
    ReceiveTokens(353, {"s", "353", "me", "=", "#z", std::string(250, ' ')});
    for (int i = 0; i < 4; ++i)
        ReceiveTokens(353, {"s", "353", "me", "=", "#z", std::string(250, ' ')});

    EXPECT_EQ(Tree(), (std::vector<std::string>{"#z (0)"}));
}

TEST_F(ChannelResults, ChildrenShiftTheNumbersOfTheEntriesAfterThem)
{
    Listing();
    Receive(":s 322 me #a 5 :t");
    Receive(":s 322 me #b 5 :u");
    Receive(":s 353 me = #b :x y z");
    Receive(":s 353 me = #a :p q r");

    const TOutline* tree = IRCForm->Outline1;
    ASSERT_EQ(tree->ItemCount(), 8);
    EXPECT_EQ(tree->FindFirstLevel("#a"), 1);
    EXPECT_EQ(tree->FindFirstLevel("#b"), 5);
    EXPECT_EQ(tree->ItemLevel(4), 2);
    EXPECT_EQ(tree->ItemText(4), "r");
    EXPECT_EQ(tree->ItemText(8), "z");
    EXPECT_EQ(tree->ItemLevel(9), 0);
}

// --- names into the user list ---

// Ranks first: those the server names (here the default @ and +), then
// the other common marks, highest first.
TEST_F(ChannelResults, NamesOfTheJoinedChannelFillTheUserListWithTheirRanks)
{
    Joined("#a");
    IRCForm->ListBox1->addItem(QStringLiteral("BOB"));
    Receive(":s 353 me = #a :@op +voice %half &admin ~owner BoB carol");

    EXPECT_EQ(UsersOf(IRCForm->ListBox1),
              (std::vector<std::string>{"@op", "+voice", "~owner", "&admin", "%half", "BOB", "carol"}));
    EXPECT_TRUE(Tree().empty());
}

// A server that lists every rank of a user puts all their marks first;
// the highest shows.
TEST_F(ChannelResults, EveryLeadingMarkIsARank)
{
    Joined("#a");
    Receive(":s 353 me = #a :@+both ++two");

    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@both", "+two"}));
    EXPECT_EQ(FindUser(IRCForm->ListBox1, "both"), 0);
}

// A server answers a join of #Chat with the names of #chat (ngircd does):
// the letter case of a channel name counts as little as a nick's, every
// other byte counts.
TEST_F(ChannelResults, TheChannelIsComparedWithLetterCaseIgnored)
{
    Joined("#Chat");
    for (const char* line : {":s 353 me = #Chat2 :bob", ":s 353 me = #Cha :bob", ":s 353 me = :#Chat bob",
                             ":s 353 me = #Chat"})
        Receive(line);
    EXPECT_TRUE(SortedUsers().empty());

    Receive(":s 353 me = #chat :bob");
    EXPECT_EQ(SortedUsers(), (std::vector<std::string>{"bob"}));
    EXPECT_TRUE(Tree().empty());
}

TEST_F(ChannelResults, BadNamesAddNoEmptyUser)
{
    Joined("#a");
    for (const char* line : {":s 353 me = #a :", ":s 353 me = #a :@", ":s 353 me = #a :  @   +  ", ":s 353 me = #a :a  b"})
        Receive(line);

    EXPECT_EQ(SortedUsers(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ChannelResults, ANickOf255BytesIsKeptWhole)
{
    Joined("#a");
    const std::string nick(254, 'n');
    ReceiveTokens(353, {"s", "353", "me", "=", "#a", "@" + nick});
    ReceiveTokens(353, {"s", "353", "me", "=", "#a", nick + "x"});

    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@" + nick, nick + "x"}));
    EXPECT_EQ(NickOfEntry(*IRCForm->ListBox1->item(0)).length(), 254);
}

// --- end replies ---

TEST_F(ChannelResults, EndOfNamesAfterAJoinShowsNoBox)
{
    Joined("#a");
    Receive(":s 366 me #a :End of /NAMES list.");

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(ListingChannels);
    EXPECT_FALSE(Hourglass()) << "a listing the join ended keeps no hourglass";
}

TEST_F(ChannelResults, EndOfNamesClosesAListing)
{
    Listing();
    Receive(":s 366 me * :End of /NAMES list.");

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel list"});
    EXPECT_FALSE(ListingChannels);
    EXPECT_FALSE(Hourglass());
}

TEST_F(ChannelResults, EndOfListClosesARequestWithoutNames)
{
    Listing();
    Receive(":s 323 me :End of LIST");

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel/topic list"});
    EXPECT_FALSE(ListingChannels) << "without names the end of the list ends the listing";
    EXPECT_FALSE(Hourglass());
}

TEST_F(ChannelResults, EndOfListWaitsForTheNamesWhenTheyWereAsked)
{
    IRCForm->ckWNames->setChecked(true);
    Listing();
    // The names are those of the listed channels, asked for at the end.
    Receive(":s 322 me #a 5 :t");
    Receive(":s 323 me :End of LIST");

    EXPECT_EQ(Sent(), std::vector<std::string>{"NAMES #a\r\n"});
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Hourglass());
}

TEST_F(ChannelResults, TheTreeIsShownWholeBehindTheEndBox)
{
    Listing();
    Receive(":s 322 me #a 5 :t");
    Receive(":s 353 me = #a :x y z");
    boxes.onOpen = [] { EXPECT_EQ(IRCForm->Outline1->model()->rowCount(), 1); };
    Receive(":s 366 me * :End of /NAMES list.");

    const QModelIndex channel = IRCForm->Outline1->model()->index(0, 0);
    EXPECT_EQ(IRCForm->Outline1->model()->rowCount(channel), 3);
    EXPECT_EQ(channel.data().toString(), QStringLiteral("#a (5) :  t "));
}

} // namespace
