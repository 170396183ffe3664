// Word commands from the server, fed as wire lines through the interpreter.
#include "CommandsFixture.h"

#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "irc/Attention.h"
#include "irc/PaneRows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// --- conversation lines: the dialog pane ---

struct DialogCase {
    const char* name;
    const char* line;
    PaneLine shown;
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.line; }

class DialogLineTest : public CommandsTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(DialogLineTest, ShowsOneLineInTheSendersColour)
{
    Receive(GetParam().line);

    EXPECT_EQ(DialogPane(), std::vector<PaneLine>{GetParam().shown});
    EXPECT_TRUE(SystemPane().empty());
    // Conversation is only shown; nothing goes back to the server.
    EXPECT_TRUE(Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Conversation, DialogLineTest,
    testing::Values(
        DialogCase{"Message", ":bob!b@h PRIVMSG #c :hello", {"[bob      ] hello", clBlue}},
        DialogCase{"OwnMessageComingBack", ":me!u@h PRIVMSG #c :mine", {"[me       ] mine", clRed}},
        DialogCase{"Action", ":bob!b@h PRIVMSG #c :\x01" "ACTION waves\x01", {"[bob      ] ACTION [waves]", clBlue}},
        // Only "ACTION" at characters 2 to 7 is looked at; the last
        // character is dropped whatever it is.
        DialogCase{"ActionAnyFirstByte", ":bob!b@h PRIVMSG #c :xACTION jumps!", {"[bob      ] ACTION [jumps]", clBlue}},
        DialogCase{"ActionWithoutText", ":bob!b@h PRIVMSG #c :\x01" "ACTION\x01", {"[bob      ] ACTION []", clBlue}},
        DialogCase{"MessageWithoutText", ":bob!b@h PRIVMSG #c", {"[bob      ] ", clBlue}},
        DialogCase{"Notice", ":bob!b@h NOTICE #c :hi", {"[bob      ] NOTICE [hi]", clBlue}},
        DialogCase{"ServerNotice", ":irc.x NOTICE me :going down", {"[irc.x    ] NOTICE [going down]", clBlue}}),
    CaseName);

// Another user's line that names the user is on a ground of its own, all
// its rows, and calls for attention in a window that is not active.
TEST_F(CommandsTest, AMentionOfTheUserIsHighlighted)
{
    struct Case {
        const char* line;
        bool mention;
    };
    const Case cases[] = {
        {":bob!b@h PRIVMSG #c :me: hi", true},
        {":bob!b@h PRIVMSG #c :meet ME later", true},
        {":bob!b@h PRIVMSG #c :meet you later", false},
        {":bob!b@h PRIVMSG #c :\x02me\x02, bold", true},
        {":bob!b@h PRIVMSG #c :\x01" "ACTION waves at me\x01", true},
        {":bob!b@h NOTICE #c :about me", true},
        // The user's own line is no mention.
        {":me!u@h PRIVMSG #c :talking about me", false},
    };
    int urgencies = 0;
    static int* counted = nullptr;
    counted = &urgencies;
    const auto defaultUrgency = TAttention::RaiseUrgency;
    TAttention::RaiseUrgency = [](QWidget*) { ++*counted; };
    int expected = 0;
    for (const Case& c : cases) {
        IRCForm->BigText1->Clear();
        Receive(c.line);
        ASSERT_EQ(IRCForm->BigText1->Count(), 1) << c.line;
        EXPECT_EQ(IRCForm->BigText1->LineAttributes(0).Background, c.mention ? MentionBackground : clWhite) << c.line;
        expected += c.mention;
        EXPECT_EQ(urgencies, expected) << c.line;
    }

    // Every line of a mention longer than a pane line.
    IRCForm->BigText1->Clear();
    Receive(LineString(":bob!b@h PRIVMSG #c :me " + std::string(300, 'x')));
    ASSERT_GT(IRCForm->BigText1->Count(), 1);
    for (int32_t row = 0; row < IRCForm->BigText1->Count(); ++row)
        EXPECT_EQ(IRCForm->BigText1->LineAttributes(row).Background, MentionBackground) << row;
    TAttention::RaiseUrgency = defaultUrgency;
}

// --- channel events: the system pane and the user list ---

struct EventCase {
    const char* name;
    const char* line;
    std::vector<std::string> usersBefore;
    std::vector<std::string> usersAfter;
    std::vector<std::string> systemLines;
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.line; }

class ChannelEventTest : public CommandsTest, public testing::WithParamInterface<EventCase> {};

TEST_P(ChannelEventTest, UpdatesTheUserListAndTellsTheSystemPane)
{
    for (const std::string& user : GetParam().usersBefore)
        IRCForm->ListBox1->addItem(QString::fromStdString(user));
    IRCForm->JoinButton->setEnabled(true);
    IRCForm->LeaveButton->setEnabled(false);

    Receive(GetParam().line);

    EXPECT_EQ(UsersOf(IRCForm->ListBox1), GetParam().usersAfter);
    EXPECT_EQ(SystemPane(), GetParam().systemLines);
    EXPECT_TRUE(DialogPane().empty());
    // Only a join of the own nick touches the buttons.
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(CurrentNick, "me");
}

INSTANTIATE_TEST_SUITE_P(
    Events, ChannelEventTest,
    testing::Values(
        // The user list ignores letter case (A to Z only) when it looks a nick up.
        EventCase{"Quit", ":bob!b@h QUIT :bye", {"Bob", "ann"}, {"ann"}, {"[bob] QUIT [bye]"}},
        EventCase{"QuitWithoutReason", ":bob!b@h QUIT :", {"bob"}, {}, {"[bob] QUIT []"}},
        EventCase{"QuitWithTrailingBlank", ":bob!b@h QUIT ", {"bob"}, {}, {"[bob] QUIT []"}},
        EventCase{"QuitOfSomeoneNotListed", ":zed!z@h QUIT :bye", {"ann"}, {"ann"}, {"[zed] QUIT [bye]"}},
        EventCase{"CaseFoldingIsAsciiOnly", ":\xc3\x84rger!x@h QUIT :bye", {"\xc3\xa4rger"}, {"\xc3\xa4rger"},
                  {"[\xc3\x84rger] QUIT [bye]"}},
        EventCase{"Join", ":carl!c@h JOIN :#c", {"ann"}, {"ann", "carl"}, {"[carl] from c@h join #c"}},
        EventCase{"JoinOfSomeoneListedInOtherCase", ":ANN!a@h JOIN :#c", {"ann"}, {"ann"}, {"[ANN] from a@h join #c"}},
        EventCase{"JoinWithOperatorMark", ":@op!o@h JOIN :#c", {}, {"op"}, {"[op] from o@h join #c"}},
        // Only one '@' is taken off; a prefix still marked is not listed.
        EventCase{"JoinWithTwoMarks", ":@@op!o@h JOIN :#c", {}, {}, {"[@op] from o@h join #c"}},
        EventCase{"JoinWithoutColon", ":carl!c@h JOIN #c", {}, {"carl"}, {"[carl] from c@h join #c"}},
        EventCase{"Part", ":bob!b@h PART #c", {"ann", "bob"}, {"ann"}, {"[bob] from b@h leave #c"}},
        // Leaving does not change the buttons, also for the own nick.
        EventCase{"OwnPart", ":me!u@h PART #c :later", {"me"}, {}, {"[me] from u@h leave #c"}},
        EventCase{"Nick", ":bob!b@h NICK :rob", {"ann", "bob"}, {"ann", "rob"}, {"bob!b@h change nick name as rob"}},
        EventCase{"Kick", ":op!o@h KICK #c bob :flood", {"bob", "op"}, {"op"}, {"[bob] is being kicked by op from #c for flood"}},
        EventCase{"KickWithVictimPrefix", ":op!o@h KICK #c bob!b@h :x", {"bob"}, {}, {"[bob] is being kicked by op from #c for x"}},
        EventCase{"KickWithMissingTokens", ":op!o@h KICK #c", {"op"}, {"op"}, {"[] is being kicked by op from #c for "}},
        EventCase{"Topic", ":bob!b@h TOPIC #c :fresh news", {"bob"}, {"bob"}, {"[bob] change topic to fresh news"}},
        EventCase{"Invite", ":opbot!o@h INVITE me :#elsewhere", {"bob"}, {"bob"}, {"*** opbot invites you to #elsewhere"}},
        EventCase{"InviteOfTheOwnNickInOtherCase", ":opbot!o@h INVITE ME #elsewhere", {}, {},
                  {"*** opbot invites you to #elsewhere"}},
        // A server may tell the channel's operators whom another one invited.
        EventCase{"InviteOfAnother", ":opbot!o@h INVITE carl :#chat", {}, {}, {"*** opbot invites carl to #chat"}},
        EventCase{"InviteWithMissingTokens", ":opbot!o@h INVITE ", {}, {}, {"*** opbot invites  to "}},
        EventCase{"ModeShowsNothing", ":irc.x MODE #c +o bob", {"bob"}, {"@bob"}, {}},
        EventCase{"OwnModeShowsNothing", ":me MODE me :+i", {}, {}, {}},
        // Anything else: the raw line, then the default line of the numeric replies.
        EventCase{"Wallops", ":irc.x WALLOPS :hi", {}, {}, {"->[WALLOPS]:irc.x WALLOPS :hi", "? *** -  "}},
        EventCase{"NoticeAuthIsNotANotice", "NOTICE AUTH :*** Looking up your hostname", {}, {},
                  {"->[AUTH]NOTICE AUTH :*** Looking up your hostname", "? *** -  "}},
        EventCase{"CommandWordsAreExact", ":bob!b@h privmsg #c :hi there", {}, {},
                  {"->[privmsg]:bob!b@h privmsg #c :hi there", "? *** -  hi there "}},
        EventCase{"ErrorWithPrefixIsNoError", ":irc.x ERROR :x", {}, {}, {"->[ERROR]:irc.x ERROR :x", "? *** -  "}}),
    CaseName);

TEST_F(CommandsTest, RawLineOfAFullLengthCommandIsCutAt255Bytes)
{
    const std::string line = ":irc.x WALLOPS :" + std::string(239, 'w');
    ASSERT_EQ(line.size(), 255u);

    Receive(ShortString(line));

    ASSERT_FALSE(SystemPane().empty());
    EXPECT_EQ(SystemPane()[0], ("->[WALLOPS]" + line).substr(0, 255));
}

TEST_F(CommandsTest, TopicChangeFillsTheTopicLine)
{
    Receive(":bob!b@h TOPIC #c :fresh news");
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), "fresh news");
}

TEST_F(CommandsTest, TopicWithFormattingCodesReadsClean)
{
    Receive(":bob!b@h TOPIC #c :\x02" "Bold\x02 topic in \x03" "04red\x03, \x1funderlined\x0f");
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), "Bold topic in red, underlined");
    EXPECT_EQ(SystemPane(), std::vector<std::string>{"[bob] change topic to Bold topic in red, underlined"});
}

// An invitation to a user in no channel puts the channel into the empty
// Channel field; a joined channel or a name typed there stays.
TEST_F(CommandsTest, AnInvitationFillsOnlyAnEmptyChannelFieldOutsideAnyChannel)
{
    Receive(":opbot!o@h INVITE carl :#theirs");
    EXPECT_TRUE(IRCForm->Topic->currentText().isEmpty());

    Receive(":opbot!o@h INVITE me :#elsewhere");
    EXPECT_EQ(IRCForm->Topic->currentText().toStdString(), "#elsewhere");
    IRCForm->JoinButtonClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"JOIN #elsewhere\r\n"});

    Receive(":opbot!o@h INVITE me :#third");
    EXPECT_EQ(IRCForm->Topic->currentText().toStdString(), "#elsewhere");
    IRCForm->LeaveButtonClick();
    IRCForm->Topic->setEditText("#typed");
    Receive(":opbot!o@h INVITE me :#third");
    EXPECT_EQ(IRCForm->Topic->currentText().toStdString(), "#typed");
}

TEST_F(CommandsTest, OwnJoinFlipsTheButtons)
{
    IRCForm->JoinButton->setEnabled(true);
    IRCForm->LeaveButton->setEnabled(false);

    Receive(":me!u@h JOIN :#c");

    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), std::vector<std::string>{"me"});
    EXPECT_EQ(SystemPane(), std::vector<std::string>{"[me] from u@h join #c"});
}

// The own nick follows the server, in any letter case of the old nick,
// also when the network renames the user.
TEST_F(CommandsTest, OwnNickChangeBecomesTheNickInUse)
{
    IRCForm->ListBox1->addItem("me");
    Receive(":me!u@h NICK :me2");
    Receive(":ME2!u@h NICK :Services-Guest1");

    EXPECT_EQ(UsersOf(IRCForm->ListBox1), std::vector<std::string>{"Services-Guest1"});
    EXPECT_EQ(CurrentNick, "Services-Guest1");
    EXPECT_EQ(IRCForm->PNickName->text().toStdString(), "Services-Guest1");
    EXPECT_EQ(SystemPane(), (std::vector<std::string>{"me!u@h change nick name as me2",
                                                      "ME2!u@h change nick name as Services-Guest1"}));

    // The server's later lines about the renamed user are recognised as the own.
    IRCForm->JoinButton->setEnabled(true);
    Receive(":Services-Guest1!u@h JOIN :#c");
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
}

TEST_F(CommandsTest, AnotherUsersNickChangeLeavesTheOwnNick)
{
    Receive(":mel!u@h NICK :me");
    EXPECT_EQ(CurrentNick, "me");
    Receive(":bob!b@h NICK :rob");
    EXPECT_EQ(CurrentNick, "me");
}

TEST_F(CommandsTest, JoinComparesTheOwnNickExactly)
{
    IRCForm->JoinButton->setEnabled(true);
    Receive(":ME!u@h JOIN :#c");
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
}

// --- the server's ERROR line ---

TEST_F(CommandsTest, ServerErrorEndsTheConnectionAfterTheBox)
{
    CommonDlg->show();
    IRCForm->ServerName->setText("irc.x");
    IRCForm->Connect1->setEnabled(false);
    IRCForm->Disconnect1->setEnabled(true);
    bool statusShownDuringBox = true, connectShownDuringBox = true;
    std::vector<std::string> sentDuringBox;
    boxes.onOpen = [&] {
        statusShownDuringBox = CommonDlg->isVisible();
        connectShownDuringBox = ConnectDlg->isVisible();
        sentDuringBox = Sent();
    };

    Receive("ERROR :Closing Link: me[h] (Ping timeout)");

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"Closing Link: me[h] (Ping timeout)"});
    // The status box went before the error box; the disconnect and the
    // connect dialog waited for it.
    EXPECT_FALSE(statusShownDuringBox);
    EXPECT_FALSE(connectShownDuringBox);
    EXPECT_TRUE(sentDuringBox.empty());
    EXPECT_EQ(Sent(), std::vector<std::string>{"QUIT\r\n"});
    EXPECT_EQ(IRCForm->ServerName->text().toStdString(), "Not Connected");
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_TRUE(SystemPane().empty());
}

TEST_F(CommandsTest, ServerErrorTextIsTakenBeforeTheBoxOpens)
{
    // A line interpreted while the box is open (its event loop runs)
    // overwrites the token table; the box and what follows are not confused.
    boxes.onOpen = [] { Receive(":bob!b@h PRIVMSG #c :meanwhile"); };

    Receive("ERROR :Closing Link");

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"Closing Link"});
    EXPECT_EQ(DialogPane(), (std::vector<PaneLine>{{"[bob      ] meanwhile", clBlue}}));
    EXPECT_TRUE(ConnectDlg->isVisible());
}

TEST_F(CommandsTest, ServerErrorTextMayBeACommandWord)
{
    Receive("ERROR :KICK");

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"KICK"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"QUIT\r\n"});
    EXPECT_TRUE(ConnectDlg->isVisible());
}

// Lines that look like the server's ERROR but are not: a sender whose nick
// begins with the word, an ERROR with a prefix, other words without one.
// Each keeps its own rule and the connection stays.
struct LookAlikeCase {
    const char* name;
    const char* line;
    std::vector<PaneLine> dialogLines;
    std::vector<std::string> systemLines;
};

void PrintTo(const LookAlikeCase& c, std::ostream* out) { *out << c.line; }

class ErrorLookAlikeTest : public CommandsTest, public testing::WithParamInterface<LookAlikeCase> {};

TEST_P(ErrorLookAlikeTest, KeepsItsOwnRuleAndTheConnection)
{
    Receive(GetParam().line);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Sent().empty()) << "no QUIT";
    EXPECT_FALSE(ConnectDlg->isVisible());
    EXPECT_EQ(DialogPane(), GetParam().dialogLines);
    EXPECT_EQ(SystemPane(), GetParam().systemLines);
}

INSTANTIATE_TEST_SUITE_P(
    ServerError, ErrorLookAlikeTest,
    testing::Values(
        LookAlikeCase{"InviteFromErrorbot", ":ERRORbot!e@h INVITE me :#trap", {}, {"*** ERRORbot invites you to #trap"}},
        LookAlikeCase{"UnknownFromErrorbot", ":ERRORbot!e@h FROB me :x", {}, {"->[FROB]:ERRORbot!e@h FROB me :x", "? *** -  x "}},
        // A private line opens a talk behind the page.
        LookAlikeCase{"MessageFromErrorbot", ":ERRORbot!e@h PRIVMSG me :hi", {}, {"*** ERRORbot writes to you privately"}},
        LookAlikeCase{"NoticeFromErrorbot", ":ERRORbot!e@h NOTICE me :hi", {}, {"*** ERRORbot writes to you privately"}},
        LookAlikeCase{"ModeFromErrorbot", ":ERRORbot!e@h MODE me :+i", {}, {}},
        LookAlikeCase{"InviteFromError", ":ERROR!e@h INVITE me :#trap", {}, {"*** ERROR invites you to #trap"}},
        LookAlikeCase{"ServerNamedError", ":ERROR WALLOPS :hi", {}, {"->[WALLOPS]:ERROR WALLOPS :hi", "? *** -  "}},
        LookAlikeCase{"LongerWordWithoutPrefix", "ERRORS :x", {}, {"->[x]ERRORS :x", "? *** - "}},
        LookAlikeCase{"ShorterWordWithoutPrefix", "ERRO :x", {}, {"->[x]ERRO :x", "? *** - "}},
        LookAlikeCase{"LowerCaseWithoutPrefix", "error :x", {}, {"->[x]error :x", "? *** - "}}),
    CaseName);

// --- long lines: every token passes whole ---

// The system pane wraps its lines to its width: all of a long kick reason
// is read, on the rows it needs, the second and later ones indented.
TEST_F(CommandsTest, TheSystemPaneWrapsALongKickReason)
{
    ASSERT_TRUE(IRCForm->BigText2->WordWrap());
    Receive(LineString(":op!o@h KICK #c bob :" + std::string(20, ' ') + "because " + std::string(150, 'r')));
    ASSERT_EQ(IRCForm->BigText2->Count(), 1);
    const int32_t length = IRCForm->BigText2->LineText(0).length();
    ASSERT_GT(length, 2 * IRCForm->BigText2->VisibleCols());
    EXPECT_GE(IRCForm->BigText2->RowCount(0), 3);
    EXPECT_EQ(IRCForm->BigText2->HMax(), 0);
}

TEST_F(CommandsTest, LongMessageTopicAndKickReasonPassWhole)
{
    IRCForm->BigText1->resize(517, 225);
    std::string message;
    while (message.size() < 480)
        message += "word" + std::to_string(message.size()) + " ";
    Receive(LineString(":bob!b@h PRIVMSG #c :" + message));
    std::string shown;
    for (const PaneLine& row : DialogPane())
        shown += row.text.substr(12);
    EXPECT_EQ(shown, message);
    EXPECT_GT(DialogPane().size(), 1u);

    const std::string topic(400, 't');
    Receive(LineString(":bob!b@h TOPIC #c :" + topic));
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), topic);
    Receive(LineString(":op!o@h KICK #c bob :" + std::string(300, 'r')));
    std::string system;
    for (const std::string& row : SystemPane())
        system += row;
    EXPECT_EQ(system, "[bob] change topic to " + topic + "[bob] is being kicked by op from #c for " + std::string(300, 'r'));
}

} // namespace
