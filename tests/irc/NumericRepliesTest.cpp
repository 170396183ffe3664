// Numeric replies from the server, fed as wire lines through the interpreter.
#include "CommandsFixture.h"

#include "app/Setup.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"
#include "platform/Outline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>

namespace {

// Feeds raw server lines to the interpreter and checks where each numeric reply ends up: the
// information box, the Who Is box, a message box, the system pane or the topic line. Receive
// passes one line through, and the checks then read the dialogs, the recorded boxes and what was
// sent. Tables of cases cover replies that behave alike; single tests cover sequences, where
// earlier lines set state such as the login or the shown nick. Tokens are counted from 0 at the
// prefix, so in ":s 401 me bob" the numeric is token 1 and "bob" token 3.
std::vector<std::string> ServerBoxLines()
{
    std::vector<std::string> texts;
    for (const PaneLine& line : LinesOf(ServerBox->BigText1)) {
        // The colour is checked while the texts are gathered, so every test that reads the box
        // through this helper also checks that its lines are blue. The check does not stop the
        // loop, and a failure names the line.
        EXPECT_EQ(line.colour, clBlue) << line.text;
        texts.push_back(line.text);
    }
    return texts;
}

// A case named after the reply it feeds (":s 401 me ..." is Reply401).
struct ReplyNamer {
    // For a plain string this overload wins over the template, which would look for a member
    // called line.
    static std::string_view lineOf(const char* line) { return line; }
    template <typename Case>
    static std::string_view lineOf(const Case& c)
    {
        return c.line;
    }
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        // Characters 3 to 5 are the numeric, which holds only while the prefix is one letter: ":s
        // 401 me" gives "401". GoogleTest wants unique names within an instantiation, so a table
        // named this way can list a numeric once; tables that repeat one carry a name in the case
        // instead.
        return "Reply" + TestNameFrom(lineOf(info.param).substr(3, 3));
    }
};
inline constexpr ReplyNamer ReplyName;

// --- the information box's lines ---

struct ServerBoxCase {
    const char* name;
    const char* line;
    std::string shown;
};

// GoogleTest finds this overload by the argument's type and prints the wire line for a failed
// case, where it would otherwise dump the struct's bytes.
void PrintTo(const ServerBoxCase& c, std::ostream* out) { *out << c.line; }

class ServerBoxLineTest : public CommandsTest, public testing::WithParamInterface<ServerBoxCase> {};

// These replies arrive in runs, so each one just adds its line and the box stays hidden until a
// closing reply shows it.
TEST_P(ServerBoxLineTest, AddsOneLineWithoutShowingTheBox)
{
    Receive(GetParam().line);

    EXPECT_EQ(ServerBoxLines(), std::vector<std::string>{GetParam().shown});
    EXPECT_FALSE(ServerBox->isVisible());
    EXPECT_TRUE(SystemPane().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

// Normally a line is made from token 3 up to the one before Count, each with a blank in front. In
// ":s 254 me 5 :channels formed" tokens 3 and 4 give " 5 channels formed". Some replies start
// elsewhere: 213 skips its letter and starts at token 4, while 352 starts at token 2 and so
// includes "me". The lines of 257 and 258 are the bare text with no leading blank. A reply with
// nothing after the nick still adds an empty line.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerBoxLineTest,
    testing::Values(
        ServerBoxCase{"Welcome", ":s 001 me :Welcome", " Welcome"},
        ServerBoxCase{"Created", ":s 003 me :This server was created today", " This server was created today"},
        // The last token, not closed by a blank, is not counted and the
        // line stops before it.
        ServerBoxCase{"MyInfo", ":s 004 me s ver oiw biklmnopstv", " s ver oiw"},
        ServerBoxCase{"MyInfoWithTrailingBlank", ":s 004 me s ver oiw biklm ", " s ver oiw biklm"},
        ServerBoxCase{"Bounce", ":s 006 me :map", " map"},
        ServerBoxCase{"UserCount", ":s 251 me :There are 2 users", " There are 2 users"},
        ServerBoxCase{"Channels", ":s 254 me 5 :channels formed", " 5 channels formed"},
        ServerBoxCase{"Links", ":s 364 me a.x b.x :1 hub", " a.x b.x 1 hub"},
        ServerBoxCase{"Info", ":s 371 me :Chatting since 1994", " Chatting since 1994"},
        ServerBoxCase{"Motd", ":s 372 me :- be nice", " - be nice"},
        ServerBoxCase{"MotdStart", ":s 375 me :- s Message of the day -", " - s Message of the day -"},
        ServerBoxCase{"StatsFromToken4", ":s 213 me C host * name 6667 :class", " host * name 6667 class"},
        ServerBoxCase{"StatsUpTime", ":s 242 me :Server Up 0 days, 0:00:05", " Server Up 0 days, 0:00:05"},
        ServerBoxCase{"StatsCommands", ":s 212 me PRIVMSG 12 480 0", " PRIVMSG 12 480"},
        ServerBoxCase{"StatsLinks", ":s 211 me s 0 10 800 9 700 :60", " s 0 10 800 9 700 60"},
        ServerBoxCase{"WhoFromToken2", ":s 352 me #c u h s bob H :0 Bob", " me #c u h s bob H 0 Bob"},
        ServerBoxCase{"NothingToShow", ":s 001 me", ""},
        ServerBoxCase{"AdminLocation", ":s 257 me :Somewhere far", "Somewhere far"},
        ServerBoxCase{"AdminLocation2", ":s 258 me :Room 2", "Room 2"}),
    CaseName);

TEST_F(CommandsTest, AdminMailAddsItsLineAndShowsTheBox)
{
    // 259 does both jobs: it adds its text without a leading blank, like 257 and 258, and then
    // shows the box, since no separate closing reply follows the administrative lines.
    Receive(":s 259 me :admin@s");
    EXPECT_EQ(ServerBoxLines(), std::vector<std::string>{"admin@s"});
    EXPECT_TRUE(ServerBox->isVisible());
}

class ShowsServerBoxTest : public CommandsTest, public testing::WithParamInterface<const char*> {};

TEST_P(ShowsServerBoxTest, ShowsTheBoxWithTheLinesGatheredSoFar)
{
    // One line is gathered first, so the test can tell that the closing reply shows the box
    // without clearing it and without adding its own "End of" text.
    Receive(":s 372 me :- line one");
    Receive(GetParam());

    EXPECT_TRUE(ServerBox->isVisible());
    EXPECT_EQ(ServerBoxLines(), std::vector<std::string>{" - line one"});
    EXPECT_TRUE(SystemPane().empty());
}

INSTANTIATE_TEST_SUITE_P(ClosingReplies, ShowsServerBoxTest,
                         testing::Values(":s 219 me l :End of STATS report", ":s 365 me * :End of LINKS list",
                                         ":s 374 me :End of INFO list", ":s 315 me #c :End of WHO list"),
                         ReplyName);

class ShowsNothingTest : public CommandsTest, public testing::WithParamInterface<const char*> {
protected:
    // Leaves out the channel tree and the list box, because ChannelResultTest shares this check
    // and its replies may change the tree. A test that expects those to stay empty has to check
    // them itself.
    static void expectNoPaneNorBoxChanged()
    {
        EXPECT_TRUE(SystemPane().empty());
        EXPECT_TRUE(DialogPane().empty());
        EXPECT_TRUE(ServerBoxLines().empty());
        EXPECT_FALSE(ServerBox->isVisible());
        EXPECT_FALSE(WhoisBox->isVisible());
        EXPECT_TRUE(Sent().empty());
    }
};

TEST_P(ShowsNothingTest, ChangesNothingVisible)
{
    Receive(GetParam());

    expectNoPaneNorBoxChanged();
    EXPECT_EQ(IRCForm->Outline1->ItemCount(), 0);
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(QuietReplies, ShowsNothingTest,
                         testing::Values(":s 321 me Channel :Users Name", ":s 333 me #c bob 1700000000",
                                         ":s 318 me bob :End of WHOIS list", ":s 368 me #c :End of ban list",
                                         ":s 369 me bob :End of WHOWAS", ":s 214 me :x",
                                         ":s 256 me :Administrative info", ":s 341 me bob #c",
                                         ":s 376 me :End of MOTD command"),
                         ReplyName);

// The channel list and names results go to their own handler, which fills
// the channel tree (see the channel results' tests); nothing else shows them.
class ChannelResultTest : public ShowsNothingTest {};

// Deriving from ShowsNothingTest brings in the shared check but not its test: a TEST_P runs for
// the suite it names, so the stricter ChangesNothingVisible is not run with these replies.
TEST_P(ChannelResultTest, ChangesNothingOutsideTheChannelTree)
{
    Receive(GetParam());

    expectNoPaneNorBoxChanged();
}

INSTANTIATE_TEST_SUITE_P(ChannelResults, ChannelResultTest,
                         testing::Values(":s 322 me #a 5 :hello world", ":s 323 me :End of LIST",
                                         ":s 353 me = #a :@op bob ", ":s 366 me #a :End of NAMES list"),
                         ReplyName);

// --- login ---

TEST_F(CommandsTest, WelcomeGathersLinesAndYourHostShowsThemConnected)
{
    // Sets up a login in progress: status box up, Connect enabled and Disconnect disabled, so that
    // the changes made by 002 can be seen.
    ConnectDlg->HostNameEdit->setEditText("irc.example.net");
    CommonDlg->show();
    IRCForm->Connect1->setEnabled(true);
    IRCForm->Disconnect1->setEnabled(false);

    // 001 alone must leave the status box and the menu items as they are; its line waits in the
    // hidden box until 002 shows both lines together.
    Receive(":s 001 me :Welcome");
    EXPECT_FALSE(ServerBox->isVisible());
    EXPECT_TRUE(CommonDlg->isVisible());
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());

    Receive(":s 002 me :Your host is s");
    EXPECT_TRUE(ServerBox->isVisible());
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_EQ(ServerBoxLines(), (std::vector<std::string>{" Welcome", " Your host is s"}));
    // The name shown is the host typed in the connect dialog, not the "s" the server calls itself
    // in its prefix.
    EXPECT_EQ(IRCForm->ServerName->text().toStdString(), "irc.example.net");
    EXPECT_FALSE(IRCForm->Connect1->isEnabled());
    EXPECT_TRUE(IRCForm->Disconnect1->isEnabled());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CommandsTest, NoMessageOfTheDayAlsoCompletesTheLogin)
{
    ConnectDlg->HostNameEdit->setEditText("127.0.0.1");
    CommonDlg->show();

    // 422 lies between 421 and 423, which are shown as errors, yet it is handled as the end of a
    // login. No line has been gathered here, so the information box opens empty.
    Receive(":s 422 me :MOTD File is missing");

    EXPECT_TRUE(ServerBox->isVisible());
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_TRUE(ServerBoxLines().empty());
    EXPECT_EQ(IRCForm->ServerName->text().toStdString(), "127.0.0.1");
    EXPECT_FALSE(IRCForm->Connect1->isEnabled());
    EXPECT_TRUE(IRCForm->Disconnect1->isEnabled());
    // An error reply would have left an "*** ERROR : " line here.
    EXPECT_TRUE(SystemPane().empty());
}

// --- the Who Is box ---

TEST_F(CommandsTest, WhoisRepliesFillTheWhoIsBox)
{
    Receive(":s 311 me bob b host.x * :Bob Smith");
    Receive(":s 312 me bob irc.x :The X server");
    Receive(":s 313 me bob :is an IRC operator");
    Receive(":s 317 me bob 42 1700000000 :seconds idle, signon time");
    Receive(":s 319 me bob :@#a +#b");

    EXPECT_TRUE(WhoisBox->isVisible());
    EXPECT_EQ(WhoisBox->Edit1->text().toStdString(), "bob");
    EXPECT_EQ(WhoisBox->Edit2->text().toStdString(), "Bob Smith");
    EXPECT_EQ(WhoisBox->Edit3->text().toStdString(), "b@host.x");
    EXPECT_EQ(WhoisBox->Edit4->text().toStdString(), "Has been idle for 42 seconds");
    EXPECT_EQ(WhoisBox->Edit5->text().toStdString(), "@#a +#b");
    EXPECT_EQ(WhoisBox->Edit6->text().toStdString(), "irc.x (The X server)");
    EXPECT_TRUE(WhoisBox->CheckBox1->isChecked());
    EXPECT_EQ(SystemPane(), std::vector<std::string>{"*** bob is an IRC operator"});
}

TEST_F(CommandsTest, ANewQueryKeepsTheFieldsItDoesNotFill)
{
    Receive(":s 311 me bob b host.x * :Bob Smith");
    Receive(":s 319 me bob :#a");
    Receive(":s 313 me bob :is an IRC operator");
    // Hidden here so that the visible box at the end proves that the second 311 shows it again.
    WhoisBox->hide();

    Receive(":s 311 me carl c other.x * :Carl");
    // An operator line for someone else than the nick shown, or in another
    // letter case, does not tick; the old tick stays.
    WhoisBox->CheckBox1->setChecked(false);
    Receive(":s 313 me Carl :is an IRC operator");

    EXPECT_TRUE(WhoisBox->isVisible());
    EXPECT_EQ(WhoisBox->Edit1->text().toStdString(), "carl");
    EXPECT_EQ(WhoisBox->Edit2->text().toStdString(), "Carl");
    EXPECT_EQ(WhoisBox->Edit3->text().toStdString(), "c@other.x");
    // Still bob's channel list: 311 replaces nick, name and address but clears nothing else, so a
    // field keeps its old text until a reply for the new nick fills it.
    EXPECT_EQ(WhoisBox->Edit5->text().toStdString(), "#a");
    EXPECT_FALSE(WhoisBox->CheckBox1->isChecked());
}

TEST_F(CommandsTest, WhoisFieldsReadWithoutFormattingCodes)
{
    // The literals are split because a hex escape takes in every hex digit after it: "\x02"
    // followed directly by "Bob" would read the B as part of the number. The colour code goes
    // together with its digits, so "\x03" "04,01Smith" leaves "Smith".
    Receive(":s 311 me bob b host.x * :\x02" "Bob\x02 \x03" "04,01Smith\x03");
    Receive(":s 312 me bob irc.x :The \x1dX\x1d server");
    Receive(":s 317 me bob 42 1700000000 :seconds idle");
    Receive(":s 319 me bob :\x02@#a\x0f +#b");

    EXPECT_EQ(WhoisBox->Edit2->text().toStdString(), "Bob Smith");
    EXPECT_EQ(WhoisBox->Edit6->text().toStdString(), "irc.x (The X server)");
    EXPECT_EQ(WhoisBox->Edit5->text().toStdString(), "@#a +#b");
}

// A history query about carl while the box shows bob: its server line (the
// server carl was on and when) and any other line about carl leave bob's
// fields alone.
TEST_F(CommandsTest, RepliesAboutAnotherNickLeaveTheShownNicksFields)
{
    Receive(":s 311 me bob b host.x * :Bob Smith");
    Receive(":s 312 me bob irc.x :The X server");
    Receive(":s 317 me bob 42 1700000000 :seconds idle");
    Receive(":s 319 me bob :#a");

    // 314 opens a message box of its own and does not make carl the shown nick, so the 312, 317
    // and 319 that follow do not match bob and are left out of the box.
    Receive(":s 314 me carl c old.x * :Carl");
    Receive(":s 312 me carl irc.y :Fri Dec 25 09:00:00 2026");
    Receive(":s 317 me carl 7 1700000000 :seconds idle");
    Receive(":s 319 me carl :#b");
    Receive(":s 369 me carl :End of WHOWAS");

    EXPECT_EQ(WhoisBox->Edit1->text().toStdString(), "bob");
    EXPECT_EQ(WhoisBox->Edit6->text().toStdString(), "irc.x (The X server)");
    EXPECT_EQ(WhoisBox->Edit4->text().toStdString(), "Has been idle for 42 seconds");
    EXPECT_EQ(WhoisBox->Edit5->text().toStdString(), "#a");
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"[carl] is c@old.x(Carl)"});
}

TEST_F(CommandsTest, PartsOfAWhoisReplyThatAreMissingReadAsEmpty)
{
    // The nick comes as the trailing parameter and nothing follows it. User and host read as
    // empty, but the "@" between them is still put in, so the address field shows "@".
    Receive(":s 311 me :bob");
    EXPECT_EQ(WhoisBox->Edit1->text().toStdString(), "bob");
    EXPECT_EQ(WhoisBox->Edit2->text().toStdString(), "");
    EXPECT_EQ(WhoisBox->Edit3->text().toStdString(), "@");
}

// --- message boxes ---

struct BoxCase {
    const char* name;
    const char* line;
    TMsgDlgType type;
    QString text;
};

// Prints the wire line for a failed case, as for the other tables.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.line; }

class MessageBoxTest : public CommandsTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsOneBox)
{
    Receive(GetParam().line);

    // Stops the test unless there is exactly one box, since the checks below index the first one.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(boxes.boxes[0].input);
    EXPECT_EQ(boxes.boxes[0].type, GetParam().type);
    EXPECT_EQ(boxes.boxes[0].text, GetParam().text);
}

// The time is the reply's last parameter after the server's name, with or without a colon, and the
// numbers between are skipped: "s 0 0 :Tuesday" gives "[s] Tuesday". With no text the blank after
// "[s]" remains. 351 sends the version before the server, so the two swap places in the box and
// the comment is dropped. 491 shows a fixed sentence instead of the server's text.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    testing::Values(
        BoxCase{"Time", ":s 391 me s 0 0 :Tuesday", TMsgDlgType::mtInformation, "[s] Tuesday"},
        BoxCase{"TimeWithoutValueAndOffset", ":s 391 me s :Tuesday", TMsgDlgType::mtInformation, "[s] Tuesday"},
        BoxCase{"TimeWithoutTrailingParameter", ":s 391 me s Tuesday", TMsgDlgType::mtInformation, "[s] Tuesday"},
        BoxCase{"TimeWithoutText", ":s 391 me s", TMsgDlgType::mtInformation, "[s] "},
        BoxCase{"TimeWithEmptyText", ":s 391 me s :", TMsgDlgType::mtInformation, "[s] "},
        BoxCase{"Version", ":s 351 me ngircd-26 irc.x :comment", TMsgDlgType::mtInformation, "[irc.x] ngircd-26"},
        BoxCase{"NowOperator", ":s 381 me :You are now an IRC Operator", TMsgDlgType::mtInformation,
                "You are now an IRC Operator"},
        BoxCase{"WhowasUser", ":s 314 me bob b host.x * :Bob Smith", TMsgDlgType::mtInformation,
                "[bob] is b@host.x(Bob Smith)"},
        BoxCase{"NoOperatorHost", ":s 491 me :No O-lines for your host", TMsgDlgType::mtError,
                "This IRC Server doesn't allow connections from the client's host as an operator."}),
    CaseName);

TEST_F(CommandsTest, NoOperatorHostOpensTheConnectDialogAfterTheBox)
{
    // Starts as true so that the test fails if the box never opens and the hook never runs.
    bool shownDuringBox = true;
    boxes.onOpen = [&] { shownDuringBox = ConnectDlg->isVisible(); };

    Receive(":s 491 me :No O-lines for your host");

    // The dialog must come after the message box is closed, not behind it.
    EXPECT_FALSE(shownDuringBox);
    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_TRUE(Sent().empty());
}

struct ErrorCase {
    const char* line;
    QString text;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.line; }

class ErrorReplyTest : public CommandsTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorReplyTest, ShowsTheRepliesTokensInAnErrorBoxAndTheSystemPane)
{
    Receive(GetParam().line);

    // The box and the pane carry the same text, trailing blanks included; the pane only puts "***
    // ERROR : " in front.
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{GetParam().text});
    EXPECT_EQ(SystemPane(), std::vector<std::string>{"*** ERROR : " + GetParam().text.toStdString()});
}

// In ":s 401 me bob :No such nick/channel" tokens 2 to 4 hold text and token 5, at Count, is
// empty, hence the two blanks at the end. 432 belongs to this table only while no welcome has
// come; once logged in it is a refused nick change and takes another path.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorReplyTest,
    testing::Values(
        // Every token from 2 to Count is followed by one blank; after a
        // trailing parameter that includes the empty token Count.
        ErrorCase{":s 401 me bob :No such nick/channel", "me bob No such nick/channel  "},
        ErrorCase{":s 421 me FOO :Unknown command", "me FOO Unknown command  "},
        ErrorCase{":s 423 me s :No administrative info", "me s No administrative info  "},
        ErrorCase{":s 432 me b@d :Erroneous nickname", "me b@d Erroneous nickname  "},
        ErrorCase{":s 434 me :x", "me x  "},
        ErrorCase{":s 490 me :x", "me x  "},
        ErrorCase{":s 492 me :x", "me x  "},
        // Without a trailing parameter the uncounted last token is still in range.
        ErrorCase{":s 502 me mode", "me mode "}),
    ReplyName);

struct DefaultCase {
    const char* line;
    std::string shown;
};

void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.line; }

class DefaultLineTest : public CommandsTest, public testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultLineTest, ShowsTheRawParametersInTheSystemPane)
{
    Receive(GetParam().line);

    EXPECT_EQ(SystemPane(), std::vector<std::string>{GetParam().shown});
    EXPECT_TRUE(boxes.boxes.empty());
}

// The line is "? *** - " and then a blank before each token from 3 to Count, so the nick is left
// out. After a trailing parameter the empty token at Count adds the closing blank; ":s 999 me a b"
// has none, because there Count falls on "b" itself.
INSTANTIATE_TEST_SUITE_P(
    Unknown, DefaultLineTest,
    testing::Values(DefaultCase{":s 999 me a b", "? *** -  a b"},
                    DefaultCase{":s 005 me CHANTYPES=# :are supported", "? *** -  CHANTYPES=# are supported "},
                    // The neighbours of the error ranges are not errors.
                    DefaultCase{":s 400 me x :y", "? *** -  x y "}, DefaultCase{":s 503 me x :y", "? *** -  x y "},
                    DefaultCase{":s 000 me :zero", "? *** -  zero "}),
    ReplyName);

TEST_F(CommandsTest, AwayAndTopicReplies)
{
    // The away text goes to the system pane with the nick in front, while the topic replaces the
    // text of the topic line and leaves no line in the pane.
    Receive(":s 301 me bob :gone fishing");
    Receive(":s 332 me #c :the topic of #c");

    EXPECT_EQ(SystemPane(), std::vector<std::string>{"*** bob is away : gone fishing"});
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), "the topic of #c");
}

TEST_F(CommandsTest, TopicReplyWithFormattingCodesReadsClean)
{
    // Splitting the literals keeps the B of "Bold" and the digits of the colour out of the hex
    // escapes.
    Receive(":s 332 me #c :\x02" "Bold\x02 topic in \x03" "04red");
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), "Bold topic in red");
}

// --- the nick fallback ---

TEST_F(CommandsTest, TakenNickFallsBackToTheSecondThenAsksTheUser)
{
    // Both nicks come from the setup dialog: the second is tried on the first refusal, and the
    // first is the preset in the box that asks after that.
    SetupDlg->tNickName->setText("me");
    SetupDlg->tNickName2->setText("me2");
    // The placeholder shows whether the hook ran: an empty list afterwards means that it did and
    // that nothing had been sent by then.
    std::vector<std::string> sentDuringBox{"not run"};
    boxes.onOpen = [&] { sentDuringBox = Sent(); };

    Receive(":s 433 * me :Nickname is already in use");

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Nick Name me is used, try me2"});
    EXPECT_TRUE(sentDuringBox.empty()); // the new nick goes out once the box is closed
    EXPECT_EQ(Sent(), std::vector<std::string>{"Nick me2\r\n"});
    EXPECT_EQ(CurrentNick, "me2");
    EXPECT_EQ(IRCForm->PNickName->text().toStdString(), "me2");
    EXPECT_EQ(SecondNickTried, 1);

    // Answers are queued before the reply that opens the input box. The first value says whether
    // the box was accepted, the second is the text typed into it.
    boxes.answers.push_back({true, "me3"});
    Receive(":s 433 me2 me2 :Nickname is already in use");

    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[1].input);
    EXPECT_EQ(boxes.boxes[1].caption, "Both Nick Names Used");
    EXPECT_EQ(boxes.boxes[1].text, "New NickName");
    EXPECT_EQ(boxes.boxes[1].preset, "me");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Nick me2\r\n", "Nick me3\r\n"}));
    EXPECT_EQ(CurrentNick, "me3");
    EXPECT_EQ(IRCForm->PNickName->text().toStdString(), "me3");

    // Every further refusal asks again; a cancelled box gives the first nick.
    boxes.answers.push_back({false, "ignored"});
    Receive(":s 433 me3 me3 :Nickname is already in use");

    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_TRUE(boxes.boxes[2].input);
    EXPECT_EQ(Sent().back(), "Nick me\r\n");
    EXPECT_EQ(CurrentNick, "me");
    // The flag stays set through later refusals, so the second nick is not offered again during
    // this login and each new refusal goes to the input box.
    EXPECT_EQ(SecondNickTried, 1);
    EXPECT_TRUE(SystemPane().empty());
}

// --- a nick refused once logged in ---

struct RefusedNickCase {
    const char* name;
    const char* line;
    std::string shown;
};

void PrintTo(const RefusedNickCase& c, std::ostream* out) { *out << c.line; }

class RefusedNickChangeTest : public CommandsTest, public testing::WithParamInterface<RefusedNickCase> {};

// After the welcome the server only ignored a NICK: one line, no box, no
// nick sent, and the nick in use stays.
TEST_P(RefusedNickChangeTest, SaysSoAndKeepsTheNick)
{
    // A second nick is available here, so an empty Sent() shows that the fallback was not used,
    // rather than that it had nothing to offer.
    SetupDlg->tNickName->setText("me");
    SetupDlg->tNickName2->setText("me2");
    IRCForm->PNickName->setText("me");
    // The welcome separates the two meanings of 433: before it the refusal needs another nick to
    // go on, after it the old nick remains valid.
    Receive(":s 001 me :Welcome");

    Receive(GetParam().line);

    EXPECT_EQ(SystemPane(), std::vector<std::string>{GetParam().shown});
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(CurrentNick, "me");
    EXPECT_EQ(IRCForm->PNickName->text().toStdString(), "me");
}

// The refused nick is token 3 and the nick that stays is the current one. If the reply leaves the
// refused nick out, its place in the line is empty, which gives two blanks after "Name". The
// refused "me2" is also the second nick from the setup, and still no box opens.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedNickChangeTest,
    testing::Values(RefusedNickCase{"InUse", ":s 433 me bob :Nickname is already in use",
                                    "*** Nick Name bob is in use, the nick stays me"},
                    RefusedNickCase{"InUseTwice", ":s 433 me me2 :Nickname is already in use",
                                    "*** Nick Name me2 is in use, the nick stays me"},
                    RefusedNickCase{"Erroneous", ":s 432 me b@d :Erroneous Nickname",
                                    "*** Nick Name b@d is erroneous, the nick stays me"},
                    RefusedNickCase{"WithoutTheNick", ":s 433 me", "*** Nick Name  is in use, the nick stays me"}),
    CaseName);

// A server that cuts a long nick to its length registers the cut one.
TEST_F(CommandsTest, TheWelcomeNamesTheNickInUse)
{
    CurrentNick = "averyverylongnick";
    IRCForm->PNickName->setText("averyverylongnick");

    // The nick is taken from the reply's target, token 2, not from the welcome text. The 17
    // characters held before become the 9 that the server registered, in both the variable and the
    // label.
    Receive(":s 001 averyvery :Welcome to the net averyvery!u@h");

    EXPECT_EQ(CurrentNick, "averyvery");
    EXPECT_EQ(IRCForm->PNickName->text().toStdString(), "averyvery");
}

// The next login's nick is the login's again: its refusal falls back.
TEST_F(CommandsTest, TheNextLoginFallsBackToTheSecondNickAgain)
{
    SetupDlg->tNickName2->setText("me2");
    Receive(":s 001 me :Welcome");
    // Starts the next login. Without this call the 433 below would count as a refused change after
    // the welcome, with a line in the pane and no fallback.
    IRCForm->SXConnectMsg();

    Receive(":s 433 * me :Nickname is already in use");

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Nick Name me is used, try me2"});
    // Looks at the last line sent, so the check does not depend on what SXConnectMsg may send
    // itself.
    EXPECT_EQ(Sent().back(), "Nick me2\r\n");
    EXPECT_EQ(CurrentNick, "me2");
}

// --- bad input ---

TEST_F(CommandsTest, AReplyWithAHundredParametersShowsWhatTheTableHolds)
{
    // Parameters 1 to 100 would be tokens 3 to 102; the table ends at 100,
    // so the default line shows parameters 1 to 98.
    std::string line = ":s 999 me", shown = "? *** - ";
    for (int i = 0; i < 100; ++i) {
        const std::string parameter(1, char('a' + i % 26));
        line += " " + parameter;
        // The last index that passes is 97, which is parameter 98 and token 100. The expected line
        // is then 8 + 98 * 2 = 204 bytes and fits one 255-byte row.
        if (i < 98)
            shown += " " + parameter;
    }

    Receive(ShortString(line));

    EXPECT_EQ(SystemPane(), std::vector<std::string>{shown});
}

TEST_F(CommandsTest, ReplyOfManyEmptyParametersReadsOnlyTheTable)
{
    // 150 blanks: the tokens past the table's end are dropped, and the
    // ranges read up to Count stay inside the table.
    Receive(ShortString(":s 401" + std::string(150, ' ') + ":x"));
    Receive(ShortString(":s 372" + std::string(150, ' ')));
    Receive(ShortString(":s 999" + std::string(150, ' ')));

    // The three lengths follow from the ranges with Count held at 100. The error text puts a blank
    // after tokens 2 to 100, which is 99. The information box puts one before tokens 3 to 99,
    // which is 97. The default line puts one before tokens 3 to 100, which is 98.
    ASSERT_EQ(boxes.messages(TMsgDlgType::mtError).size(), 1u);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError)[0], QString(99, ' '));
    EXPECT_EQ(ServerBoxLines(), std::vector<std::string>{std::string(97, ' ')});
    // The error reply has already written its own line to the pane, so the default line is the
    // last one.
    EXPECT_EQ(SystemPane().back(), "? *** - " + std::string(98, ' '));
}

TEST_F(CommandsTest, NumericWithBlanksGoesToTheDefaultErrorBoxAndIsDropped)
{
    // Run from the event loop like a read event, so the application's
    // default error display catches what the handler raises.
    QMetaObject::invokeMethod(IRCForm, [] { Receive(":x :12 34"); }, Qt::QueuedConnection);
    // Runs the queued call. The colon makes "12 34" a single token, blank included, so it reaches
    // the number conversion whole and fails there.
    QCoreApplication::processEvents();

    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"'12 34' is not a valid integer value"});
    EXPECT_TRUE(SystemPane().empty());
    EXPECT_TRUE(ServerBoxLines().empty());
}

TEST_F(CommandsTest, ErrorDuringLoginReturnsToTheConnectDialog)
{
    // Login in progress: the status box is up and the welcome has not come.
    CommonDlg->show();
    IRCForm->Connect1->setEnabled(false);
    IRCForm->Disconnect1->setEnabled(true);

    Receive("NOTICE AUTH :*** Looking up your hostname");
    Receive("ERROR :Closing Link: me[127.0.0.1] (Bad password)");

    // The server's ERROR ends the attempt: the status box closes, its text appears in an error
    // box, and the connect dialog returns with Connect enabled for another try. The notice before
    // it does not count as a welcome, so the information box stays hidden.
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_FALSE(ServerBox->isVisible());
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError),
              std::vector<QString>{"Closing Link: me[127.0.0.1] (Bad password)"});
    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
}

// --- long replies: every token passes whole ---

std::string joinedRows(const TBigText* pane, int32_t from = 0)
{
    // Joins the rows with nothing between them, because a long text is cut into rows without a
    // separator; the result can be compared with the text as it was sent.
    std::string text;
    for (int32_t i = from; i < pane->Count(); ++i)
        text += std::string(pane->LineText(i).view());
    return text;
}

TEST_F(CommandsTest, LongRepliesFillTheWhoIsBoxAndTheTopicLineWhole)
{
    const std::string name(300, 'n');
    Receive(LineString(":s 311 me bob ~bob 2001:db8::1 * :" + name));
    EXPECT_EQ(WhoisBox->Edit2->text().toStdString(), name);
    // A colon inside a token does not start the trailing parameter, so the IPv6 address stays in
    // one piece.
    EXPECT_EQ(WhoisBox->Edit3->text().toStdString(), "~bob@2001:db8::1");

    const std::string channels = [] {
        std::string list;
        for (int i = 0; i < 40; ++i)
            list += "#channel" + std::to_string(i) + " ";
        return list;
    }();
    // Guards the point of the test: the list must be longer than the 255 bytes of a short string.
    // It comes to 430 bytes, as 10 names take 10 bytes each with their blank and 30 take 11.
    ASSERT_GT(channels.size(), 255u);
    Receive(LineString(":s 319 me bob :" + channels));
    EXPECT_EQ(WhoisBox->Edit5->text().toStdString(), channels);

    const std::string topic(450, 't');
    Receive(LineString(":s 332 me #c :" + topic));
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), topic);
}

TEST_F(CommandsTest, LongServerBoxAndSystemLinesContinueOnFurtherRows)
{
    const std::string motd(400, 'm');
    Receive(LineString(":s 372 me :" + motd));
    EXPECT_EQ(joinedRows(ServerBox->BigText1), " " + motd);
    // The leading blank and 400 letters make 401 bytes, which need two rows of at most 255.
    EXPECT_EQ(ServerBox->BigText1->Count(), 2);

    const std::string isupport = "RFC2812 IRCD=ngIRCd CHANTYPES=#&+ CHANLIMIT=#:25 MAXLIST=b:100 IDCHAN=!:5 " +
                                 std::string(200, 'X') + "=1";
    // The parameters contain colons, as in "#:25", which must not be taken for the start of the
    // trailing text.
    Receive(LineString(":s 005 me " + isupport + " :are supported on this server"));
    EXPECT_EQ(joinedRows(IRCForm->BigText2), "? *** -  " + isupport + " are supported on this server ");
    EXPECT_EQ(IRCForm->BigText2->Count(), 2);
}

TEST_F(CommandsTest, VersionWithAColonShowsWhole)
{
    // The colon in the version stands inside a token, so the server's name is still the token
    // after it.
    Receive(LineString(":s 351 me ircd-hybrid-1:8.2.43+dfsg.1-1 irc.x :TS6ow"));
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation),
              std::vector<QString>{"[irc.x] ircd-hybrid-1:8.2.43+dfsg.1-1"});
}

} // namespace
