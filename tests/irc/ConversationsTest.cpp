// Several channels on the one Chat page: each keeps its lines, users, topic
// and recipient, one is shown at a time, and what a server line says about
// one channel changes only that channel's conversation.
#include "CommandsFixture.h"
#include "SocketPeer.h"

#include "dialogs/Ircconn.h"
#include "irc/Conversations.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Wait.h"

#include <algorithm>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ConversationsTest : public CommandsTest {
protected:
    static TConversations& all() { return IRCForm->Conversations(); }
    // Joins with the Join button and takes the server's echo.
    static void joined(const QString& channel)
    {
        IRCForm->Topic->setEditText(channel);
        QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
        Receive(LineString(":me!u@h JOIN :" + channel.toStdString()));
    }
    static void show(const char* name) { all().Show(*all().Find(name)); }
    static int talks()
    {
        int open = 0;
        for (int i = 0; i < all().Count(); ++i)
            open += all().At(i).Private ? 1 : 0;
        return open;
    }
    static int systemLinesWith(const std::string& text)
    {
        const std::vector<std::string> lines = SystemPane();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    // The marks of the entries change at the next frame.
    static bool marksShow(const std::vector<std::string>& entries)
    {
        return WaitUntil([&] { return EntriesOf(IRCForm->Topic) == entries; });
    }
    static std::string shown() { return all().Shown() ? std::string(all().Shown()->Name.view()) : std::string(); }
    // The two joined channels #a and #b, #b shown.
    static void joinBoth()
    {
        joined("#a");
        joined("#b");
        ASSERT_EQ(shown(), "#b");
    }
};

TEST_F(ConversationsTest, LinesOfAChannelNotShownWaitInItsConversation)
{
    joinBoth();

    Receive(":bob!b@h PRIVMSG #a :in a");
    Receive(":bob!b@h PRIVMSG #a :again in a");
    Receive(":carl!c@h PRIVMSG #b :in b");

    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[carl     ] in b"});
    EXPECT_TRUE(marksShow({"#a (2)", "#b"}));
    EXPECT_EQ(IRCForm->Topic->currentText(), "#b") << "the field names the shown channel, without marks";

    show("#a");

    EXPECT_EQ(TextsOf(IRCForm->BigText1), (std::vector<std::string>{"[bob      ] in a", "[bob      ] again in a"}));
    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"#a", "#b"})) << "seen: the mark goes";
    EXPECT_EQ(IRCForm->Topic->currentText(), "#a");
    EXPECT_EQ(IRCForm->PChannel->text(), "#a");
    EXPECT_EQ(IRCForm->UserName->text(), "#a");

    show("#b");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[carl     ] in b"});
    EXPECT_TRUE(SystemPane().size() == 2u) << "only the two joins";
}

TEST_F(ConversationsTest, EachChannelKeepsItsUsersTopicAndRecipient)
{
    joinBoth();
    Receive(":s 353 me = #a :@alice bob");
    Receive(":s 353 me = #b :carl bob");
    Receive(":s 332 me #a :topic of a");
    Receive(":s 332 me #b :topic of b");
    IRCForm->UserName->setText("carl");

    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"bob", "carl", "me"}));
    EXPECT_EQ(IRCForm->TopicLine->text(), "topic of b");

    show("#a");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@alice", "bob", "me"}));
    EXPECT_EQ(IRCForm->TopicLine->text(), "topic of a");
    EXPECT_EQ(IRCForm->UserName->text(), "#a");

    Receive(":bob!b@h TOPIC #b :new topic of b");
    EXPECT_EQ(IRCForm->TopicLine->text(), "topic of a") << "another channel's topic";

    show("#b");
    EXPECT_EQ(IRCForm->TopicLine->text(), "new topic of b");
    EXPECT_EQ(IRCForm->UserName->text(), "carl") << "the recipient the user set here";
}

TEST_F(ConversationsTest, EventsOfAChannelChangeOnlyItsList)
{
    joinBoth();
    Receive(":s 353 me = #a :alice bob");
    Receive(":s 353 me = #b :bob carl");

    Receive(":bob!b@h PART #a :bye");
    Receive(":zed!z@h JOIN :#a");
    Receive(":alice!a@h KICK #a zed :out");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"bob", "carl", "me"})) << "#b untouched";

    // No channel is named: a quit leaves every channel, a new nick is the
    // same user's wherever they are, and nowhere else.
    Receive(":carl!c@h NICK :karl");
    Receive(":alice!a@h QUIT :gone");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"bob", "karl", "me"}));

    show("#a");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), std::vector<std::string>{"me"});
}

TEST_F(ConversationsTest, JoinAddsAndShowsLeavePartsTheShownOnly)
{
    joined("#a");
    IRCForm->Topic->setEditText("#b");
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);

    EXPECT_EQ(shown(), "#b");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"#a", "#b"}));
    EXPECT_EQ(IRCForm->UserName->text(), "#b");
    // The buttons wait for the server's echo of the new join.
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    Receive(":me!u@h JOIN :#b");
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());

    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);

    EXPECT_EQ(Sent().back(), "PART #b\r\n");
    EXPECT_EQ(shown(), "#a");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#a"});
    EXPECT_EQ(IRCForm->Topic->currentText(), "#a");
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled()) << "#a is still joined";

    // The server's echo of the part finds no conversation left to end.
    Receive(":me!u@h PART #b");
    EXPECT_EQ(shown(), "#a");
}

TEST_F(ConversationsTest, KickFromAChannelNotShownLeavesTheShownOneAlone)
{
    joinBoth();
    Receive(":s 353 me = #a :op me");
    Receive(":s 353 me = #b :carl me");
    Receive(":bob!b@h PRIVMSG #a :before the kick");

    Receive(":op!o@h KICK #a me :bye");

    EXPECT_EQ(shown(), "#b");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"carl", "me"}));
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());

    // Kicked, #a keeps its lines, and Join there rejoins it.
    show("#a");
    EXPECT_TRUE(UsersOf(IRCForm->ListBox1).empty());
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[bob      ] before the kick"});
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    EXPECT_EQ(Sent().back(), "JOIN #a\r\n");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"#a", "#b"}));
}

TEST_F(ConversationsTest, OwnPartEndsItsConversation)
{
    joinBoth();
    Receive(":me!u@h PART #a :typed as a raw line");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#b"});
    EXPECT_EQ(shown(), "#b");
}

TEST_F(ConversationsTest, ChannelNamesDifferingInLetterCaseAreOneConversation)
{
    IRCForm->Topic->setEditText("#Chat");
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    Receive(":me!u@h JOIN :#chat");
    joined("#other");

    Receive(":bob!b@h PRIVMSG #CHAT :loud");
    Receive(":s 353 me = #chat :bob me");

    EXPECT_TRUE(marksShow({"#Chat (1)", "#other"}));
    show("#chat");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[bob      ] loud"});
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"bob", "me"}));
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled()) << "the echo in other letters confirmed the join";
}

TEST_F(ConversationsTest, MessageToAChannelTheUserIsNotInGoesToTheSystemPane)
{
    joined("#a");

    Receive(":bob!b@h PRIVMSG #elsewhere :hello");

    EXPECT_TRUE(DialogPane().empty());
    EXPECT_EQ(SystemPane().back(), "[bob] to #elsewhere : hello");
}

TEST_F(ConversationsTest, MessageSentToAChannelNotShownIsEchoedThere)
{
    const SocketPeer server(*IRCForm);
    ASSERT_TRUE(server.Ready());
    joinBoth();
    IRCForm->UserName->setText("#a");
    IRCForm->Edit2->setText("over there");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    EXPECT_EQ(Sent().back(), "PRIVMSG #a :over there\r\n");
    EXPECT_TRUE(DialogPane().empty());
    Receive(":bob!b@h PRIVMSG #a :answer");
    EXPECT_TRUE(marksShow({"#a (1)", "#b"})) << "the user's own line is no news";
    show("#a");
    EXPECT_EQ(TextsOf(IRCForm->BigText1),
              (std::vector<std::string>{"[***SAY***] #a :over there", "[bob      ] answer"}));
}

TEST_F(ConversationsTest, ChoosingAnEntryShowsItsConversation)
{
    joinBoth();
    Receive(":bob!b@h PRIVMSG #a :hi");

    IRCForm->Topic->setCurrentIndex(0);
    emit IRCForm->Topic->activated(0);

    EXPECT_EQ(shown(), "#a");
    EXPECT_EQ(IRCForm->Topic->currentText(), "#a") << "the name, not the entry's mark";
    EXPECT_EQ(IRCForm->UserName->text(), "#a");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[bob      ] hi"});
}

TEST_F(ConversationsTest, KeysSwitchConversations)
{
    joined("#a");
    joined("#b");
    joined("#c");
    FormInitialised = true; // no connect dialog takes the focus
    IRCForm->show();
    IRCForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(IRCForm));

    const struct {
        QKeyCombination keys;
        const char* then;
    } steps[] = {
        {Qt::CTRL | Qt::Key_PageDown, "#a"}, // round the end
        {Qt::CTRL | Qt::Key_PageDown, "#b"}, {Qt::CTRL | Qt::Key_PageUp, "#a"},
        {Qt::CTRL | Qt::Key_PageUp, "#c"},   {Qt::ALT | Qt::Key_2, "#b"},
        {Qt::ALT | Qt::Key_9, "#b"}, // no ninth
        {Qt::ALT | Qt::Key_1, "#a"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(IRCForm->Edit2, step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_EQ(shown(), step.then) << QKeySequence(step.keys).toString().toStdString();
    }
}

TEST_F(ConversationsTest, LeavingTheLastReturnsThePageToNoConversation)
{
    joined("#a");
    Receive(":bob!b@h PRIVMSG #a :last words");
    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);
    ASSERT_EQ(all().Count(), 0);

    // Then, as before the first join, the page's pane and list take what
    // comes, and the next join empties them.
    Receive(":bob!b@h PRIVMSG #a :late");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), (std::vector<std::string>{"[bob      ] last words", "[bob      ] late"}));
    joined("#b");
    EXPECT_TRUE(DialogPane().empty());
}

TEST_F(ConversationsTest, AJoinBeforeAnyJoinKeepsTheRecipientTheUserTyped)
{
    IRCForm->UserName->setText("bob");
    Receive(":me!u@h JOIN :#raw");
    EXPECT_EQ(shown(), "#raw");
    EXPECT_EQ(IRCForm->UserName->text(), "bob");
}

TEST_F(ConversationsTest, JoinEchoBeforeAnyJoinAdoptsWhatThePageHolds)
{
    IRCForm->ListBox1->addItem("early");
    Receive(":bob!b@h PRIVMSG #raw :before");

    Receive(":me!u@h JOIN :#raw");

    EXPECT_EQ(shown(), "#raw");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"early", "me"}));
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[bob      ] before"});
    EXPECT_EQ(IRCForm->UserName->text(), "#raw") << "with no recipient typed, the shown channel is one";
    // A second one opens behind the shown conversation.
    Receive(":me!u@h JOIN :#second");
    EXPECT_EQ(shown(), "#raw");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"#raw", "#second"}));
}

TEST_F(ConversationsTest, ANewConnectionEndsEveryConversation)
{
    joinBoth();

    IRCForm->Connect1Click();
    EXPECT_EQ(all().Count(), 2) << "choosing a server is no new connection yet";
    // An empty label: the resolver refuses the name without asking anyone.
    ConnectDlg->HostNameEdit->setEditText("no..such.host");
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);

    EXPECT_EQ(all().Count(), 0);
    EXPECT_EQ(IRCForm->Topic->count(), 0);
    EXPECT_TRUE(DialogPane().empty());
}

TEST_F(ConversationsTest, AHiddenConversationKeepsItsNewestLines)
{
    const int32_t kept = TConversations::HiddenLines;
    TConversations::HiddenLines = 300;
    joinBoth();
    show("#a");
    for (int i = 0; i < 1000; ++i)
        Receive(LineString(":bob!b@h PRIVMSG #a :line " + std::to_string(i)));
    show("#b");
    for (int i = 1000; i < 1400; ++i)
        Receive(LineString(":bob!b@h PRIVMSG #a :line " + std::to_string(i)));
    show("#a");
    TConversations::HiddenLines = kept;

    const std::vector<std::string> lines = TextsOf(IRCForm->BigText1);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 300u);
    EXPECT_EQ(lines.back(), "[bob      ] line 1399");
    EXPECT_GE(lines.size(), 100u) << "the newest lines stay";
}

TEST_F(ConversationsTest, EntriesTellAssistiveTechnologyTheirMarks)
{
    joinBoth();
    Receive(":bob!b@h PRIVMSG #a :one");
    Receive(":bob!b@h PRIVMSG #a :two");
    ASSERT_TRUE(marksShow({"#a (2)", "#b"}));

    EXPECT_EQ(IRCForm->Topic->itemData(0, Qt::AccessibleTextRole).toString(), "#a, 2 unread");
    EXPECT_EQ(IRCForm->Topic->itemData(1, Qt::AccessibleTextRole).toString(), "#b");
}

// --- private talks ---

TEST_F(ConversationsTest, PrivateLinesOpenAMarkedTalkWithTheirSender)
{
    const SocketPeer server(*IRCForm);
    ASSERT_TRUE(server.Ready());
    joinBoth();
    Receive(":bob!b@h PRIVMSG me :psst");
    Receive(":bob!b@h NOTICE me :a notice");
    Receive(":BOB!b@h PRIVMSG ME :\x01" "ACTION waves\x01");

    EXPECT_EQ(systemLinesWith("writes to you privately"), 1);
    EXPECT_EQ(SystemPane().back(), "*** bob writes to you privately");
    EXPECT_TRUE(DialogPane().empty()) << "#b shows none of it";
    EXPECT_TRUE(marksShow({"#a", "#b", "bob (3!)"}));
    EXPECT_EQ(IRCForm->Topic->itemData(2, Qt::AccessibleTextRole).toString(),
              "bob, 3 unread, mentioned or written to privately");

    show("bob");
    EXPECT_EQ(TextsOf(IRCForm->BigText1),
              (std::vector<std::string>{"[bob      ] (private) psst", "[bob      ] (private) NOTICE [a notice]",
                                        "[BOB      ] (private) ACTION [waves]"}));
    EXPECT_EQ(IRCForm->UserName->text(), "bob");
    EXPECT_EQ(IRCForm->Topic->currentText(), "bob");
    EXPECT_TRUE(IRCForm->PChannel->text().isEmpty()) << "the Channel panel names no person";
    EXPECT_TRUE(UsersOf(IRCForm->ListBox1).empty());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());

    // What the user types there goes to bob only, and is marked private too.
    IRCForm->Edit2->setText("only for you");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    EXPECT_EQ(Sent().back(), "PRIVMSG bob :only for you\r\n");
    EXPECT_EQ(TextsOf(IRCForm->BigText1).back(), "[***SAY***] (private) only for you");
}

TEST_F(ConversationsTest, APrivateLineBeforeAnyJoinWaitsInItsTalk)
{
    IRCForm->Topic->setEditText("#chat");
    Receive(":bob!b@h PRIVMSG me :early");

    EXPECT_TRUE(DialogPane().empty());
    EXPECT_EQ(IRCForm->Topic->currentText(), "#chat") << "the channel the user typed stays";
    EXPECT_TRUE(marksShow({"bob (1!)"}));
    EXPECT_EQ(TextsOf(&all().Pane(*all().FindTalk("bob"))), std::vector<std::string>{"[bob      ] (private) early"});

    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    EXPECT_EQ(Sent().back(), "JOIN #chat\r\n");
    EXPECT_EQ(shown(), "#chat");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"bob (1!)", "#chat"}));
}

TEST_F(ConversationsTest, RequestsAndServerNoticesOpenNoTalk)
{
    joined("#a");
    Receive(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    Receive(":irc.x NOTICE me :going down");

    EXPECT_EQ(talks(), 0);
    EXPECT_EQ(systemLinesWith("privately"), 0);
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[irc.x    ] NOTICE [going down]"});
}

TEST_F(ConversationsTest, MessageToANickGoesOutInTheBackgroundAndIsEchoedInItsTalk)
{
    const SocketPeer server(*IRCForm);
    ASSERT_TRUE(server.Ready());
    joinBoth();
    Receive(":bob!b@h PRIVMSG me :psst");

    IRCForm->Edit2->setText("/msg bob behind the scenes");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    IRCForm->Edit2->setText("/msg carl no talk with carl");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    EXPECT_EQ(Sent().end()[-2], "PRIVMSG bob :behind the scenes\r\n");
    EXPECT_EQ(Sent().back(), "PRIVMSG carl :no talk with carl\r\n");
    EXPECT_EQ(shown(), "#b");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[***SAY***] carl :no talk with carl"});
    EXPECT_EQ(talks(), 1) << "sending opens no talk";
    show("bob");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), (std::vector<std::string>{"[bob      ] (private) psst",
                                                                    "[***SAY***] (private) bob :behind the scenes"}));
}

TEST_F(ConversationsTest, LeaveClosesTheShownTalkWithoutAPart)
{
    joinBoth();
    Receive(":bob!b@h PRIVMSG me :psst");
    show("bob");
    const size_t sent = Sent().size();

    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);

    EXPECT_EQ(Sent().size(), sent) << "the server knows no private talk";
    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"#a", "#b"}));
    EXPECT_EQ(shown(), "#b");
    // A new line opens a new talk.
    Receive(":bob!b@h PRIVMSG me :again");
    EXPECT_EQ(systemLinesWith("bob writes to you privately"), 2);
}

TEST_F(ConversationsTest, TheTalkFollowsTheNickOfItsPeer)
{
    joinBoth();
    Receive(":bob!b@h PRIVMSG me :psst");
    Receive(":bob!b@h NICK :rob");
    Receive(":rob!b@h PRIVMSG me :it is me");

    EXPECT_EQ(systemLinesWith("writes to you privately"), 1);
    EXPECT_TRUE(marksShow({"#a", "#b", "rob (2!)"}));
    show("rob");
    EXPECT_EQ(IRCForm->UserName->text(), "rob");
    EXPECT_EQ(TextsOf(IRCForm->BigText1),
              (std::vector<std::string>{"[bob      ] (private) psst", "*** bob is now known as rob",
                                        "[rob      ] (private) it is me"}));

    // Shown, the talk's fields follow too.
    Receive(":rob!b@h NICK :bobby");
    EXPECT_EQ(IRCForm->Topic->currentText(), "bobby");
    EXPECT_EQ(IRCForm->UserName->text(), "bobby");
    Receive(":bobby!b@h QUIT :gone");
    EXPECT_EQ(TextsOf(IRCForm->BigText1).back(), "*** bobby quits [gone]");
}

TEST_F(ConversationsTest, ASenderNamedLikeAChannelOpensNoTalk)
{
    joinBoth();
    Receive(":#a!x@h PRIVMSG me :answer me");

    EXPECT_EQ(talks(), 0);
    EXPECT_EQ(SystemPane().back(), "[#a] to me : answer me");
    EXPECT_TRUE(marksShow({"#a", "#b"})) << "the channel #a got nothing";
}

TEST_F(ConversationsTest, PrivateLinesFromEverNewNicksKeepTheTalksBounded)
{
    joined("#a");
    Receive(":friend!f@h PRIVMSG me :hi");
    Receive(":reader!r@h PRIVMSG me :read me");
    show("reader");
    show("friend");

    for (int i = 0; i < 1000; ++i)
        Receive(LineString(":n" + std::to_string(i) + "!x@h PRIVMSG me :spam"));

    EXPECT_EQ(talks(), TConversations::MaxTalks);
    EXPECT_EQ(systemLinesWith("is closed: more than 100 were open"), 1002 - TConversations::MaxTalks);
    EXPECT_EQ(systemLinesWith("*** The private talk with reader is closed"), 1) << "read before unread";
    EXPECT_NE(all().FindTalk("friend"), nullptr) << "the shown talk stays, however quiet";
    EXPECT_EQ(all().FindTalk("n0"), nullptr);
    EXPECT_NE(all().FindTalk("n999"), nullptr);
    EXPECT_EQ(all().Count(), TConversations::MaxTalks + 1);
}

// --- ranks ---

TEST_F(ConversationsTest, ModeAndTopicChangesShowInTheirConversationAndMoveTheMarks)
{
    joinBoth();
    Receive(":s 353 me = #a :@alice +bob me");
    Receive(":alice!a@h MODE #a +o-v+k bob bob secret");
    Receive(":alice!a@h TOPIC #a :new plans");
    Receive(":me!u@h MODE me :+i");

    EXPECT_TRUE(DialogPane().empty()) << "#b shows none of it";
    show("#a");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), (std::vector<std::string>{"*** alice sets mode +o-v+k bob bob secret",
                                                                    "*** alice changes the topic to new plans"}));
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@alice", "@bob", "me"}));

    // The mark is no part of the nick: a new nick keeps the rank, a quit
    // finds the user.
    Receive(":bob!b@h NICK :Aaron");
    Receive(":alice!a@h QUIT :gone");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@Aaron", "me"}));
}

TEST_F(ConversationsTest, AServerThatListsEveryRankKeepsTheLowerOnesForLater)
{
    Receive(":s 005 me PREFIX=(qaohv)~&@%+ :are supported");
    joined("#a");
    Receive(":s 353 me = #a :~@+owner @+op +voice me");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"~owner", "@op", "+voice", "me"}));

    Receive(":owner!o@h MODE #a -qo owner op");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@owner", "+op", "+voice", "me"}));
}

// The replies by which servers refuse a join: the refused channel's
// conversation goes, with the box that says why.
struct RefusalCase {
    const char* name;
    const char* reply; // after ":s ", the channel being #b
};

class JoinRefusalTest : public ConversationsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(JoinRefusalTest, EndsTheConversationThatWasNeverJoined)
{
    joined("#a");
    IRCForm->Topic->setEditText("#b");
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    ASSERT_EQ(shown(), "#b");

    Receive(LineString(std::string(":s ") + GetParam().reply));

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError).size(), 1u) << "the box says why";
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#a"});
    EXPECT_EQ(shown(), "#a");
    EXPECT_EQ(IRCForm->UserName->text(), "#a");
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, JoinRefusalTest,
    testing::Values(RefusalCase{"NoSuchChannel", "403 me #b :No such channel"},
                    RefusalCase{"TooManyChannels", "405 me #b :You have joined too many channels"},
                    RefusalCase{"Full", "471 me #b :Cannot join channel (+l)"},
                    RefusalCase{"InviteOnly", "473 me #b :Cannot join channel (+i)"},
                    RefusalCase{"Banned", "474 me #b :Cannot join channel (+b)"},
                    RefusalCase{"Keyed", "475 me #b :Cannot join channel (+k)"},
                    RefusalCase{"BadName", "476 me #b :Bad Channel Mask"},
                    RefusalCase{"NeedsAnAccount", "477 me #b :You need a registered nick to join that channel"},
                    RefusalCase{"LetterCaseOfTheServer", "474 me #B :Cannot join channel (+b)"}),
    CaseName);

TEST_F(ConversationsTest, ARefusalOfAChannelJoinedBeforeKeepsItsLines)
{
    joinBoth();
    Receive(":bob!b@h PRIVMSG #a :before the kick");
    Receive(":op!o@h KICK #a me :bye");
    show("#a");
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);

    Receive(":s 474 me #a :Cannot join channel (+b)");

    EXPECT_EQ(EntriesOf(IRCForm->Topic), (std::vector<std::string>{"#a", "#b"}));
    EXPECT_EQ(shown(), "#a");
    EXPECT_EQ(TextsOf(IRCForm->BigText1), std::vector<std::string>{"[bob      ] before the kick"});
}

TEST_F(ConversationsTest, ARefusedFirstJoinLeavesThePageAsTheJoinFoundIt)
{
    IRCForm->Topic->setEditText("#secret");
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);

    Receive(":s 473 me #secret :Cannot join channel (+i)");

    EXPECT_EQ(all().Count(), 0);
    EXPECT_EQ(IRCForm->Topic->count(), 0);
    EXPECT_EQ(IRCForm->Topic->currentText(), "#secret") << "typed again, Join tries once more";
    EXPECT_EQ(IRCForm->UserName->text(), "#secret");
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());

    // The next join is a first one again.
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    Receive(":me!u@h JOIN :#secret");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#secret"});
    EXPECT_EQ(shown(), "#secret");
}

TEST_F(ConversationsTest, ARefusalAboutAChannelWithoutAConversationChangesNothing)
{
    joined("#a");
    Receive(":s 403 me #elsewhere :No such channel");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#a"});
    EXPECT_EQ(shown(), "#a");
}

} // namespace
