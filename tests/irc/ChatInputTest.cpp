// The message field: the three kinds, sent with Enter, the Send button or
// Add Face, and their echo in the dialog pane; what is typed while there is
// no connection.
#include "ConnectedFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Types into the message field Edit2, sends by key or button, and compares the lines in Sent, the
// echo in the dialog pane and the text left in the field. ChatControls lays the same controls and
// helpers over two fixtures, so the tests run with a connection (ChatInputTest) and without one
// (OfflineChatTest). A test picks the kind with select, sets the recipient in UserName and the
// text in Edit2, then calls send. Tables cover the kinds, long messages and pastes; single tests
// cover the question before a big paste, the recall of sent lines and the completion of nicks.
enum class Kind { Say, Action, Notice, None };
// The way changes the echo, not just the control used: Enter drops a recipient equal to the
// channel, while the two buttons always show it. AddFace also appends a blank and the text of
// FaceCB.
enum class Way { Enter, Send, AddFace };

struct ChatCase {
    const char* name;
    Kind kind;
    Way way;
    const char* recipient;
    const char* message;
    // Whole lines as they go out, CR LF included. An empty list means that nothing may be sent.
    std::vector<std::string> sent;
    std::vector<std::string> echo; // in green, the colour of the user's own lines
};

void PrintTo(const ChatCase& c, std::ostream* out) { *out << c.name; }

// The message field's controls, with or without a connection.
template <class Connection>
class ChatControls : public Connection {
protected:
    void SetUp() override
    {
        Connection::SetUp();
        // The channel that Enter compares the recipient with, and that Button1 copies into
        // UserName.
        IRCForm->Topic->setEditText("#chat");
        IRCForm->FaceCB->setEditText(":)");
    }
    static void select(Kind kind)
    {
        // Unchecking needs the group's exclusivity out of the way.
        for (QRadioButton* button : {IRCForm->SayRB, IRCForm->ActionRB, IRCForm->NoticeRB}) {
            // Qt ignores setChecked(false) on the checked button of an exclusive group, so without
            // this the kind chosen before would stay selected.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
        // Kind::None matches none of these branches and leaves the three buttons unchecked.
        if (kind == Kind::Say)
            IRCForm->SayRB->setChecked(true);
        if (kind == Kind::Action)
            IRCForm->ActionRB->setChecked(true);
        if (kind == Kind::Notice)
            IRCForm->NoticeRB->setChecked(true);
    }
    static void send(Way way)
    {
        if (way == Way::Enter)
            QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
        else
            QTest::mouseClick(way == Way::Send ? IRCForm->SendButton : IRCForm->AddFaceButton, Qt::LeftButton);
    }
    // The texts as DialogPane returns them, each paired with the colour of the user's own lines,
    // so a wrong colour fails the comparison too.
    static std::vector<PaneLine> green(const std::vector<std::string>& texts)
    {
        std::vector<PaneLine> lines;
        for (const std::string& text : texts)
            lines.push_back({text, clGreen});
        return lines;
    }
};

using ChatInputTest = ChatControls<ConnectedCommandsTest>;
using OfflineChatTest = ChatControls<CommandsTest>;

class ChatKinds : public ChatInputTest, public testing::WithParamInterface<ChatCase> {};

TEST_P(ChatKinds, SendsTheLineOfTheKindAndEchoesIt)
{
    const ChatCase& c = GetParam();
    select(c.kind);
    IRCForm->UserName->setText(c.recipient);
    IRCForm->Edit2->setText(QString::fromUtf8(c.message));

    send(c.way);

    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(DialogPane(), green(c.echo));
    // Holds for the whole table: the field is emptied also when the message was blank or no kind
    // was selected and nothing went out.
    EXPECT_TRUE(IRCForm->Edit2->text().isEmpty());
}

// The literals are broken after \x01 because a hex escape takes in every hex digit that follows:
// in one piece, \x01ACTION would be read as \x01AC and then TION.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChatKinds,
    testing::Values(
        // Enter leaves the recipient out when it is the channel of Topic.
        ChatCase{"SayWithEnter", Kind::Say, Way::Enter, "#chat", "hi", {"PRIVMSG #chat :hi\r\n"}, {"[***SAY***] hi"}},
        ChatCase{"SayWithSend", Kind::Say, Way::Send, "#chat", "hi", {"PRIVMSG #chat :hi\r\n"},
                 {"[***SAY***] #chat :hi"}},
        // The comparison with the channel is exact.
        ChatCase{"SayWithEnterToOtherCase", Kind::Say, Way::Enter, "#Chat", "hi", {"PRIVMSG #Chat :hi\r\n"},
                 {"[***SAY***] #Chat :hi"}},
        ChatCase{"ActionWithEnterToANick", Kind::Action, Way::Enter, "bob", "waves",
                 {"PRIVMSG bob :\x01" "ACTION waves\x01\r\n"}, {"[**ACTION*] bob :waves"}},
        ChatCase{"ActionWithEnterToTheChannel", Kind::Action, Way::Enter, "#chat", "waves",
                 {"PRIVMSG #chat :\x01" "ACTION waves\x01\r\n"}, {"[**ACTION*] waves"}},
        ChatCase{"ActionWithSend", Kind::Action, Way::Send, "#chat", "waves",
                 {"PRIVMSG #chat :\x01" "ACTION waves\x01\r\n"}, {"[**ACTION*] #chat :waves"}},
        ChatCase{"NoticeWithEnter", Kind::Notice, Way::Enter, "#chat", "hear ye", {"NOTICE #chat :hear ye\r\n"},
                 {"[**NOTICE*] hear ye"}},
        ChatCase{"NoticeWithSend", Kind::Notice, Way::Send, "bob", "psst", {"NOTICE bob :psst\r\n"},
                 {"[**NOTICE*] bob :psst"}},
        // The face is part of the message and of its echo.
        ChatCase{"AddFace", Kind::Say, Way::AddFace, "#chat", "hello", {"PRIVMSG #chat :hello :)\r\n"},
                 {"[***SAY***] #chat :hello :)"}},
        ChatCase{"AddFaceToAnEmptyMessage", Kind::Say, Way::AddFace, "#chat", "", {"PRIVMSG #chat : :)\r\n"},
                 {"[***SAY***] #chat : :)"}},
        ChatCase{"ActionWithAddFace", Kind::Action, Way::AddFace, "bob", "grins",
                 {"PRIVMSG bob :\x01" "ACTION grins :)\x01\r\n"}, {"[**ACTION*] bob :grins :)"}},
        // A message of nothing or only blanks is not sent, of any kind and
        // in any way; the face of Add Face is a message of its own.
        ChatCase{"EmptySayWithEnter", Kind::Say, Way::Enter, "#chat", "", {}, {}},
        ChatCase{"EmptySayWithSend", Kind::Say, Way::Send, "#chat", "", {}, {}},
        ChatCase{"BlankSayWithEnter", Kind::Say, Way::Enter, "#chat", "   ", {}, {}},
        ChatCase{"BlankSayWithSend", Kind::Say, Way::Send, "bob", " \t ", {}, {}},
        ChatCase{"EmptyActionWithEnter", Kind::Action, Way::Enter, "#chat", "", {}, {}},
        ChatCase{"BlankActionWithSend", Kind::Action, Way::Send, "#chat", "  ", {}, {}},
        ChatCase{"EmptyNoticeWithEnter", Kind::Notice, Way::Enter, "#chat", "", {}, {}},
        ChatCase{"BlankNoticeWithSend", Kind::Notice, Way::Send, "bob", " ", {}, {}},
        // The blank line of a paste is no message; the other is one.
        ChatCase{"BlankBeforeAPastedLineBreak", Kind::Say, Way::Enter, "#chat", "  \nQUIT :x",
                 {"PRIVMSG #chat :QUIT :x\r\n"}, {"[***SAY***] QUIT :x"}},
        ChatCase{"AddFaceToABlankMessage", Kind::Notice, Way::AddFace, "#chat", "  ", {"NOTICE #chat :   :)\r\n"},
                 {"[**NOTICE*] #chat :   :)"}},
        // The recipient is not checked: an empty one goes as it is.
        ChatCase{"EmptyRecipient", Kind::Say, Way::Send, "", "hi", {"PRIVMSG  :hi\r\n"}, {"[***SAY***]  :hi"}},
        // Each pasted line is a message of its own, never a command line.
        ChatCase{"PastedLineBreak", Kind::Say, Way::Enter, "#chat", "one\nQUIT :two",
                 {"PRIVMSG #chat :one\r\n", "PRIVMSG #chat :QUIT :two\r\n"},
                 {"[***SAY***] one", "[***SAY***] QUIT :two"}},
        ChatCase{"NoKindSelectedWithEnter", Kind::None, Way::Enter, "#chat", "hi", {}, {}},
        ChatCase{"NoKindSelectedWithSend", Kind::None, Way::Send, "#chat", "hi", {}, {}}),
    CaseName);

// An empty text, the joining blank and an empty face make a message of one blank, which is dropped
// like any other blank message.
TEST_F(ChatInputTest, AddFaceWithoutAFaceToAnEmptyMessageSendsNothing)
{
    IRCForm->UserName->setText("#chat");
    IRCForm->FaceCB->setEditText("");

    QTest::mouseClick(IRCForm->AddFaceButton, Qt::LeftButton);

    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(DialogPane().empty());
}

TEST_F(ChatInputTest, EnterIsConsumed)
{
    IRCForm->UserName->setText("#chat");
    IRCForm->Edit2->setText("hi");
    // QLineEdit emits returnPressed when it handles Enter itself. A count of 0 shows that the key
    // was taken before it got there, so nothing connected to the signal could act on the same key.
    QSignalSpy returnPressed(IRCForm->Edit2, &QLineEdit::returnPressed);

    // The Enter of the number pad, a key code of its own; the other tests press Key_Return.
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Enter);

    EXPECT_EQ(Sent(), std::vector<std::string>{"PRIVMSG #chat :hi\r\n"});
    EXPECT_EQ(returnPressed.count(), 0);
}

TEST_F(ChatInputTest, OtherKeysSendNothingAndKeepTheText)
{
    IRCForm->UserName->setText("#chat");
    IRCForm->Edit2->setText("hi");

    // setText leaves the cursor at the end, so the typed text is appended and gives "hi there".
    QTest::keyClicks(IRCForm->Edit2, " there");
    // Tab completes nicks, but this test puts none in the user list, so the word before the cursor
    // stays as it is.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Left, Qt::Key_F1})
        QTest::keyClick(IRCForm->Edit2, key);

    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(DialogPane().empty());
    EXPECT_EQ(IRCForm->Edit2->text(), "hi there");
}

// Button1 replaces the recipient with the channel of Topic and sends nothing itself.
TEST_F(ChatInputTest, AllAddressesTheChannel)
{
    IRCForm->UserName->setText("bob");
    QTest::mouseClick(IRCForm->Button1, Qt::LeftButton);
    EXPECT_EQ(IRCForm->UserName->text(), "#chat");
    EXPECT_TRUE(Sent().empty());
}

struct OfflineCase {
    const char* name;
    Kind kind;
    Way way;
    // Put into the field before sending and expected there unchanged afterwards, because the user
    // should be able to send it once connected.
    const char* typed;
};

void PrintTo(const OfflineCase& c, std::ostream* out) { *out << c.name; }

class TypedWithoutConnection : public OfflineChatTest, public testing::WithParamInterface<OfflineCase> {};

// Nothing goes out, nothing is echoed as if it had; the line says why and
// the text waits in the field as typed.
TEST_P(TypedWithoutConnection, IsNotSentAndStaysInTheField)
{
    const OfflineCase& c = GetParam();
    select(c.kind);
    IRCForm->UserName->setText("#chat");
    IRCForm->Edit2->setText(QString::fromUtf8(c.typed));

    send(c.way);

    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(DialogPane().empty());
    // Exactly one line, whatever was typed: a refused command gives the same answer as a refused
    // message.
    EXPECT_EQ(SystemPane(), std::vector<std::string>{"*** Not sent: there is no connection to a server"});
    EXPECT_EQ(IRCForm->Edit2->text(), QString::fromUtf8(c.typed));
    // Matters for the /join case: a join that was never sent must not leave a channel shown in
    // PChannel.
    EXPECT_TRUE(IRCForm->PChannel->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TypedWithoutConnection,
    testing::Values(OfflineCase{"SayWithEnter", Kind::Say, Way::Enter, "hi"},
                    OfflineCase{"SayWithSend", Kind::Say, Way::Send, "hi"},
                    OfflineCase{"ActionWithEnter", Kind::Action, Way::Enter, "waves"},
                    OfflineCase{"NoticeWithSend", Kind::Notice, Way::Send, "psst"},
                    // The face is not added to the text kept.
                    OfflineCase{"AddFace", Kind::Say, Way::AddFace, "hello"},
                    OfflineCase{"AddFaceToAnEmptyMessage", Kind::Notice, Way::AddFace, ""},
                    OfflineCase{"DoubleSlashMessage", Kind::Say, Way::Enter, "//slash"},
                    // Every command sends something.
                    OfflineCase{"Join", Kind::Say, Way::Enter, "/join #chat"},
                    OfflineCase{"Me", Kind::Say, Way::Enter, "/me waves"},
                    OfflineCase{"Msg", Kind::Say, Way::Send, "/msg bob hi"},
                    OfflineCase{"Quote", Kind::Say, Way::Enter, "/quote WHO"},
                    OfflineCase{"Quit", Kind::Say, Way::Enter, "/quit bye"}),
    CaseName);

// What would not have been sent over a connection either is answered as
// there: a blank line is dropped, a command's mistake is named.
TEST_F(OfflineChatTest, WithoutConnectionBlankLinesAndMistypedCommandsAreAnsweredAsEver)
{
    IRCForm->UserName->setText("#chat");
    // Nothing here would have been sent over a connection either: a blank line, an unknown command
    // and a /join without its channel. The field is therefore cleared, unlike for a message that
    // is held back.
    for (const char* typed : {"   ", "/bogus", "/join"}) {
        IRCForm->Edit2->setText(typed);
        send(Way::Enter);
        EXPECT_TRUE(IRCForm->Edit2->text().isEmpty()) << typed;
    }

    EXPECT_TRUE(Sent().empty());
    // Two lines for three inputs: the blank one is dropped without a word, and none of them gets
    // the line about the missing connection.
    EXPECT_EQ(SystemPane(), (std::vector<std::string>{"Unknown command /bogus", "Usage: /join #channel"}));
}

struct LongCase {
    const char* name;
    Kind kind;
    // The text put into the field. It may begin with a command, which is then missing from the
    // text expected in the pieces.
    std::string typed;
    std::string head; // of every line sent
    std::string tail; // of every line sent, before its CR LF
    std::string text; // what the pieces give, joined
    // The text between the square brackets at the start of an echo.
    const char* echoMarker;
};

void PrintTo(const LongCase& c, std::ostream* out) { *out << c.name; }

// Counts units, not bytes: 200 times the two bytes of one accented letter make 400 bytes.
std::string repeated(int count, const char* unit)
{
    return QByteArray(unit).repeated(count).toStdString();
}

const std::string Accents = repeated(200, "\xc3\xa9"); // 400 bytes, no blank
// 119 times 5 bytes and a last word of 4 make 599 bytes, with a blank near any place where a piece
// can end.
const std::string Words = repeated(119, "word ") + "word";
// One word of 450 bytes. It offers no blank to split at and has to be cut inside the word.
const std::string Letters = repeated(450, "a");
// Each unit has 8 bytes, a two-byte letter and six plain ones, two of them blanks. The text ends
// in a blank, which the joined pieces must keep.
const std::string Mixed = repeated(187, "\xc3\xa7" "a va? "); // 1,496 bytes

class LongMessages : public ChatInputTest, public testing::WithParamInterface<LongCase> {};

TEST_P(LongMessages, AreSplitIntoMessagesOfTheKindEachWithinTheLine)
{
    const LongCase& c = GetParam();
    select(c.kind);
    IRCForm->UserName->setText("#chat");
    IRCForm->Edit2->setText(QString::fromStdString(c.typed));

    send(Way::Enter);

    const std::vector<std::string> sent = Sent();
    // The shortest text has 400 bytes and cannot fit on one line. With a single line the checks of
    // the splitting below would prove nothing.
    ASSERT_GE(sent.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < sent.size(); ++i) {
        const std::string& line = sent[i];
        // Stops the test on a mismatch, because the arithmetic below cuts off head and tail by
        // their lengths and relies on both being there.
        ASSERT_TRUE(line.starts_with(c.head) && line.ends_with(c.tail + "\r\n")) << i;
        // The 255 bytes include the CR LF, which leaves 253 for head, piece and tail.
        EXPECT_LE(line.size(), 255u) << i;
        // As the server relays it, with the longest common ident and host.
        EXPECT_LE((":me!" + repeated(10, "u") + "@" + repeated(63, "h") + " " + line).size(), 512u) << i;
        // The last 2 are the CR LF. A full line of 255 with the 15 bytes of "PRIVMSG #chat :"
        // carries 238 bytes of text; as an action, with a head of 23 and a tail of 1, it carries
        // 229.
        const std::string piece = line.substr(c.head.size(), line.size() - c.head.size() - c.tail.size() - 2);
        // Decoding turns the bytes of a split character into a replacement character, so a piece
        // cut inside one does not come back the same.
        EXPECT_EQ(QString::fromStdString(piece).toStdString(), piece) << i << ": whole characters only";
        // Only the last piece may be short: the others fill the room up to
        // a blank in its last fifth.
        if (i + 1 < sent.size()) {
            EXPECT_GE(line.size(), 200u) << i;
        }
        // Joined with nothing in between, so a blank at a split must still be in one of its two
        // pieces. A splitter that dropped it would fail the comparison after the loop.
        joined += piece;
    }
    EXPECT_EQ(joined, c.text);
    // One echo per piece, each beginning a row of the dialog pane.
    int echoes = 0;
    // A long echo takes several rows of the pane. Only a row that begins with the marker counts as
    // an echo; the rows that continue it are checked just for broken characters.
    for (int32_t i = 0; i < IRCForm->BigText1->Count(); ++i) {
        const QString row = IRCForm->BigText1->LineText(i).toQString();
        EXPECT_FALSE(row.contains(QChar::ReplacementCharacter)) << i;
        echoes += row.startsWith(QString("[") + c.echoMarker + "] ") ? 1 : 0;
    }
    EXPECT_EQ(echoes, int(sent.size()));
}

// The command cases keep Say selected: the command decides the kind, and /msg and /notice send to
// bob although UserName holds #chat.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LongMessages,
    testing::Values(
        LongCase{"SayOfTwoByteCharacters", Kind::Say, Accents, "PRIVMSG #chat :", "", Accents, "***SAY***"},
        LongCase{"ActionKeepsItsFramingPerPiece", Kind::Action, Words, "PRIVMSG #chat :\x01" "ACTION ", "\x01",
                 Words, "**ACTION*"},
        LongCase{"Notice", Kind::Notice, Mixed, "NOTICE #chat :", "", Mixed, "**NOTICE*"},
        LongCase{"MeCommand", Kind::Say, "/me " + Words, "PRIVMSG #chat :\x01" "ACTION ", "\x01", Words,
                 "**ACTION*"},
        LongCase{"MsgCommand", Kind::Say, "/msg bob " + Letters, "PRIVMSG bob :", "", Letters, "***SAY***"},
        LongCase{"NoticeCommand", Kind::Say, "/notice bob " + Mixed, "NOTICE bob :", "", Mixed, "**NOTICE*"}),
    CaseName);

TEST_F(ChatInputTest, TheEchoShowsThePiecesAsSent)
{
    IRCForm->UserName->setText("#chat");
    // 12 bytes more than one line can carry, so the second piece is just those 12 letters.
    const std::string text = repeated(250, "a");
    IRCForm->Edit2->setText(QString::fromStdString(text));

    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    // "PRIVMSG #chat :" leaves 238 bytes of the 253 before the CR LF.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"PRIVMSG #chat :" + text.substr(0, 238) + "\r\n",
                                                "PRIVMSG #chat :" + text.substr(238) + "\r\n"}));
    const std::vector<PaneLine> pane = DialogPane();
    ASSERT_FALSE(pane.empty());
    // Only the last line is compared. It must hold the second piece alone, which shows that the
    // echo follows the split and does not repeat the typed text whole.
    EXPECT_EQ(pane.back(), (PaneLine{"[***SAY***] " + text.substr(238), clGreen}));
}

struct PasteCase {
    const char* name;
    Kind kind;
    const char* pasted;
    std::vector<std::string> sent;
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }

class Pastes : public ChatInputTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(Pastes, SendEachLineAsAMessageOfTheKind)
{
    const PasteCase& c = GetParam();
    select(c.kind);
    IRCForm->UserName->setText("#chat");
    // QLineEdit keeps line breaks in a text it is given, so this stands for a paste of several
    // lines.
    IRCForm->Edit2->setText(QString::fromUtf8(c.pasted));

    send(Way::Enter);

    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(DialogPane().size(), c.sent.size()) << "one echo a line";
    EXPECT_TRUE(boxes.boxes.empty()) << "five lines or fewer go unasked";
    EXPECT_TRUE(IRCForm->Edit2->text().isEmpty());
}

// CR LF, a lone CR and a lone LF each end a line, and a break at the very end adds no further
// message. A command followed only by a break is still a command, since one line with text
// remains.
INSTANTIATE_TEST_SUITE_P(
    Table, Pastes,
    testing::Values(
        PasteCase{"CrLf", Kind::Say, "one\r\ntwo", {"PRIVMSG #chat :one\r\n", "PRIVMSG #chat :two\r\n"}},
        PasteCase{"Cr", Kind::Say, "one\rtwo\r", {"PRIVMSG #chat :one\r\n", "PRIVMSG #chat :two\r\n"}},
        PasteCase{"EmptyLinesLeftOut", Kind::Notice, "\none\n\n  \ntwo\n\n",
                  {"NOTICE #chat :one\r\n", "NOTICE #chat :two\r\n"}},
        PasteCase{"Actions", Kind::Action, "waves\nsmiles",
                  {"PRIVMSG #chat :\x01" "ACTION waves\x01\r\n", "PRIVMSG #chat :\x01" "ACTION smiles\x01\r\n"}},
        // Only a line of its own is a command; in a paste it is text.
        PasteCase{"OneCommandWithATrailingLineBreak", Kind::Say, "/me waves\r\n",
                  {"PRIVMSG #chat :\x01" "ACTION waves\x01\r\n"}},
        PasteCase{"CommandLinesOfAPasteAreText", Kind::Say, "/join #other\n//quit",
                  {"PRIVMSG #chat :/join #other\r\n", "PRIVMSG #chat ://quit\r\n"}},
        PasteCase{"FiveLines", Kind::Say, "1\n2\n3\n4\n5",
                  {"PRIVMSG #chat :1\r\n", "PRIVMSG #chat :2\r\n", "PRIVMSG #chat :3\r\n", "PRIVMSG #chat :4\r\n",
                   "PRIVMSG #chat :5\r\n"}},
        PasteCase{"OnlyControlCharacters", Kind::Say, "\x02\x03\x01\n\x0f", {}},
        PasteCase{"NoKindSelected", Kind::None, "one\ntwo", {}}),
    CaseName);

// The lines are numbered from 1 and joined without a break after the last, so the number of lines
// is exactly the count given.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("line %1").arg(i);
    return lines.join("\n");
}

TEST_F(ChatInputTest, APasteOfMoreThanFiveLinesAsksFirst)
{
    IRCForm->UserName->setText("#chat");
    IRCForm->Edit2->setText(numberedLines(12));
    // Queued before the click, because the box opens and is answered while the click is being
    // handled. True stands for the user agreeing to send.
    boxes.answers.push_back({true, {}});

    QTest::mouseClick(IRCForm->SendButton, Qt::LeftButton);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtConfirmation);
    // The question names the number of lines and the recipient, so a wrong target can be noticed
    // before anything goes out.
    EXPECT_EQ(boxes.boxes[0].text, "Send 12 lines to #chat?");
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 12u);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], "PRIVMSG #chat :line " + std::to_string(i + 1) + "\r\n");
    EXPECT_TRUE(IRCForm->Edit2->text().isEmpty());
}

TEST_F(ChatInputTest, APasteTheUserDoesNotSendStaysInTheField)
{
    IRCForm->UserName->setText("bob");
    // Six is the smallest number that asks; the table above sends five without a question.
    const QString pasted = numberedLines(6);
    IRCForm->Edit2->setText(pasted);
    boxes.answers.push_back({false, {}});

    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Send 6 lines to bob?");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(DialogPane().empty());
    // Refusing keeps the text with its line breaks, so the user can shorten it or send it after
    // all.
    EXPECT_EQ(IRCForm->Edit2->text(), pasted);
}

TEST_F(ChatInputTest, UpAndDownBringBackTheLinesSent)
{
    IRCForm->UserName->setText("#chat");
    for (const char* line : {"first", "second"}) {
        IRCForm->Edit2->setText(line);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    // Typed but not sent. It is no part of the sent lines, yet has to survive a walk through them.
    QTest::keyClicks(IRCForm->Edit2, "thi");

    QTest::keyClick(IRCForm->Edit2, Qt::Key_Up);
    EXPECT_EQ(IRCForm->Edit2->text(), "second");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Up);
    EXPECT_EQ(IRCForm->Edit2->text(), "first");
    // From "first" one Down leads back to "second", and the next goes past the newest line to the
    // unfinished text.
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Down);
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Down);
    EXPECT_EQ(IRCForm->Edit2->text(), "thi");
    // Still the two messages from the loop: walking through the lines sends nothing again.
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(ChatInputTest, TabCompletesTheNicksOfTheShownChannel)
{
    // The rank mark of "@Bobby" must neither hinder the match nor appear in the completed text,
    // and "bo" must find it despite the capital letter.
    for (const char* nick : {"@Bobby", "bob", "alice"})
        IRCForm->ListBox1->addItem(nick);
    QTest::keyClicks(IRCForm->Edit2, "bo");

    QTest::keyClick(IRCForm->Edit2, Qt::Key_Tab);
    EXPECT_EQ(IRCForm->Edit2->text(), "bob: ");
    // A second Tab directly after the first replaces the nick with the next match instead of
    // completing what now stands in the field.
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Tab);
    EXPECT_EQ(IRCForm->Edit2->text(), "Bobby: ");
    // Typing ends the round of matches, so the next Tab starts anew with "ali". A nick inside the
    // line is followed by a blank only; the colon belongs to one at the start.
    QTest::keyClicks(IRCForm->Edit2, "hi ali");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Tab);
    EXPECT_EQ(IRCForm->Edit2->text(), "Bobby: hi alice ");
    EXPECT_TRUE(Sent().empty());
}

} // namespace
