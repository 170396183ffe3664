// The menu commands that ask for one value and send one line, and the ones
// that only open a dialog: what the prompt shows, what goes out on OK and
// on Cancel, and what each command does to the server box and the nick.
#include "CommandsFixture.h"

#include "dialogs/Chanmode.h"
#include "dialogs/Server.h"
#include "dialogs/Usermode.h"

#include <QComboBox>
#include <QLabel>

#include <string_view>

namespace {

using namespace std::string_view_literals;
using Handler = void (TIRCForm::*)(QObject*);

struct PromptCase {
    const char* name;
    Handler handler;
    const char* caption;
    const char* prompt;
    std::string_view value; // typed into the prompt
    const char* line;  // as the traffic log shows it
};

void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }

// The channel combo box names #chat, the nick in use is "me".
const PromptCase promptCases[] = {
    {"Version", &TIRCForm::VERSION1Click, "Version Information", "IRC Server Name (optional)", "irc.x", "VERSION irc.x"},
    {"VersionOfOwnServer", &TIRCForm::VERSION1Click, "Version Information", "IRC Server Name (optional)", "", "VERSION "},
    {"Stats", &TIRCForm::STATS1Click, "Statistics Information", "Statistics letter, then IRC Server Name (optional)", "u", "STATS u"},
    {"StatsOfAnotherServer", &TIRCForm::STATS1Click, "Statistics Information", "Statistics letter, then IRC Server Name (optional)", "m irc.x", "STATS m irc.x"},
    {"Links", &TIRCForm::LINKS1Click, "Links Information", "[[<Remote Server>] <server mask>] (optional)", "*.net", "LINKS *.net"},
    {"Time", &TIRCForm::TIME1Click, "Time Information", "IRC Server Name (optional)", "", "TIME "},
    {"Description", &TIRCForm::DESCRIPTION1Click, "Server Description", "IRC Server Name (optional)", "irc.x", "INFO irc.x"},
    {"Administrator", &TIRCForm::Administrator1Click, "Server Administrator", "IRC Server Name (optional)", "", "ADMIN "},
    // The traffic log masks the password; the wire test below sees it whole.
    {"Operator", &TIRCForm::BeOperator1Click, "Password", "", "secret", "OPER me ******"},
    {"Summon", &TIRCForm::SUMMON1Click, "Summon", "User's nick name", "bob", "SUMMON bob"},
    {"Invite", &TIRCForm::Invite1Click, "Invite", "User's nick name", "bob", "INVITE bob #chat"},
    {"Kick", &TIRCForm::Kick1Click, "Kick", "User's nick name", "bob", "Kick #chat bob"},
    {"Whois", &TIRCForm::Whois1Click, "Who Is", "User's nick name", "bob", "WHOIS bob"},
    {"WhoisEmpty", &TIRCForm::Whois1Click, "Who Is", "User's nick name", "", "WHOIS "},
    {"Whowas", &TIRCForm::Whowas1Click, "Who Was", "User's nick name", "bob", "WHOWAS bob"},
    {"ChangeNickname", &TIRCForm::ChangeNickname1Click, "Change Nice Name", "New nick name", "rob", "NICK rob"},
    // Blanks, a colon and control characters are sent as typed, in one line.
    {"ValueWithBlanksAndColon", &TIRCForm::Whois1Click, "Who Is", "User's nick name", "a b :c", "WHOIS a b :c"},
    {"ValueWithControlCharacters", &TIRCForm::SUMMON1Click, "Summon", "User's nick name", "\x02x\x03y\x7f",
     "SUMMON \x02x\x03y\x7f"},
    // A pasted line break ends the value: what follows it never goes out,
    // and the channel after the value still does.
    {"ValueWithLineBreak", &TIRCForm::Invite1Click, "Invite", "User's nick name", "bob\r\nQUIT :pasted",
     "INVITE bob #chat"},
    {"ValueWithNul", &TIRCForm::Invite1Click, "Invite", "User's nick name", "bob\0QUIT :pasted"sv, "INVITE bob #chat"},
};

class PromptTest : public CommandsTest, public testing::WithParamInterface<PromptCase> {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        IRCForm->Topic->setEditText("#chat");
        IRCForm->PNickName->setText("me");
    }
    void run() { (IRCForm->*GetParam().handler)(nullptr); }
    void expectOnePrompt(const char* preset)
    {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const ScriptedResponder::Box& box = boxes.boxes.front();
        EXPECT_TRUE(box.input);
        EXPECT_EQ(box.caption.toStdString(), GetParam().caption);
        EXPECT_EQ(box.text.toStdString(), GetParam().prompt);
        EXPECT_EQ(box.preset.toStdString(), preset);
        // Only the operator password is hidden while it is typed.
        EXPECT_EQ(box.masked, GetParam().handler == &TIRCForm::BeOperator1Click);
    }
    // Change Nickname starts from the nick in use, Stats from the up time
    // letter, every other prompt empty.
    const char* preset() const
    {
        if (GetParam().handler == &TIRCForm::ChangeNickname1Click)
            return "me";
        return GetParam().handler == &TIRCForm::STATS1Click ? "u" : "";
    }
};

TEST_P(PromptTest, OkSendsTheLineWithTheValueAsTyped)
{
    boxes.answers.push_back({true, QString::fromUtf8(GetParam().value)});

    run();

    expectOnePrompt(preset());
    EXPECT_EQ(Sent(), std::vector<std::string>{std::string(GetParam().line) + "\r\n"});
}

TEST_P(PromptTest, CancelSendsNothing)
{
    boxes.answers.push_back({false, QString::fromUtf8(GetParam().value)});

    run();

    expectOnePrompt(preset());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(CurrentNick, "me");
    EXPECT_EQ(IRCForm->PNickName->text(), "me");
}

INSTANTIATE_TEST_SUITE_P(MenuCommands, PromptTest, testing::ValuesIn(promptCases),
                         CaseName);

// --- the server box: only the coming reply is to be seen there ---

struct ServerBoxCase {
    const char* name;
    Handler handler;
    bool emptiedBeforePrompt;
    bool emptiedAfterPrompt;
};

void PrintTo(const ServerBoxCase& c, std::ostream* out) { *out << c.name; }

class ServerBoxTest : public CommandsTest, public testing::WithParamInterface<std::tuple<ServerBoxCase, bool>> {};

TEST_P(ServerBoxTest, EmptiedAroundThePromptWhateverIsPressed)
{
    const auto& [c, ok] = GetParam();
    TBigText* box = ServerBox->BigText1;
    box->AddLine("an earlier reply", clBlue, clWhite, true);
    std::vector<int32_t> linesWhileOpen;
    boxes.onOpen = [&] {
        linesWhileOpen.push_back(box->Count());
        // A reply that arrives while the prompt is open.
        box->AddLine("a reply meanwhile", clBlue, clWhite, true);
    };
    boxes.answers.push_back({ok, ""});

    (IRCForm->*c.handler)(nullptr);

    EXPECT_EQ(linesWhileOpen, std::vector<int32_t>{c.emptiedBeforePrompt ? 0 : 1});
    const std::vector<std::string> remaining = TextsOf(box);
    if (c.emptiedAfterPrompt)
        EXPECT_TRUE(remaining.empty());
    else if (c.emptiedBeforePrompt)
        EXPECT_EQ(remaining, std::vector<std::string>{"a reply meanwhile"});
    else
        EXPECT_EQ(remaining, (std::vector<std::string>{"an earlier reply", "a reply meanwhile"}));
}

INSTANTIATE_TEST_SUITE_P(
    MenuCommands, ServerBoxTest,
    testing::Combine(testing::Values(ServerBoxCase{"Stats", &TIRCForm::STATS1Click, true, true},
                                     ServerBoxCase{"Links", &TIRCForm::LINKS1Click, true, false},
                                     ServerBoxCase{"Description", &TIRCForm::DESCRIPTION1Click, true, false},
                                     ServerBoxCase{"Administrator", &TIRCForm::Administrator1Click, true, false},
                                     ServerBoxCase{"Version", &TIRCForm::VERSION1Click, false, false},
                                     ServerBoxCase{"Time", &TIRCForm::TIME1Click, false, false},
                                     ServerBoxCase{"Whois", &TIRCForm::Whois1Click, false, false}),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Ok" : "Cancel");
    });

TEST_F(CommandsTest, VersionLeavesTheChannelLabelAlone)
{
    boxes.answers.push_back({true, ""});
    IRCForm->VERSION1Click(nullptr);
    EXPECT_EQ(IRCForm->Label1->text(), "Channel");
}

// --- the nick change ---

// The server may refuse the nick; the nick in use is the one it confirms.
TEST_F(CommandsTest, ChangeNicknameKeepsTheNickUntilTheServerConfirmsTheNewOne)
{
    IRCForm->PNickName->setText("me");
    boxes.answers.push_back({true, "rob"});
    boxes.answers.push_back({true, "pw"});

    IRCForm->ChangeNickname1Click(nullptr);
    EXPECT_EQ(CurrentNick, "me");
    EXPECT_EQ(IRCForm->PNickName->text(), "me");
    // A command that names the own nick before the server's answer names the old one.
    IRCForm->BeOperator1Click(nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"NICK rob\r\n", "OPER me **\r\n"}));

    Receive(":me!u@h NICK :rob");
    EXPECT_EQ(CurrentNick, "rob");
    EXPECT_EQ(IRCForm->PNickName->text(), "rob");
}

TEST_F(CommandsTest, ChangeNicknameWithTheSameNickSendsItAgain)
{
    IRCForm->PNickName->setText("me");
    boxes.answers.push_back({true, "me"});

    IRCForm->ChangeNickname1Click(nullptr);

    EXPECT_EQ(Sent(), std::vector<std::string>{"NICK me\r\n"});
    EXPECT_EQ(CurrentNick, "me");
    EXPECT_EQ(IRCForm->PNickName->text(), "me");
}

TEST_F(CommandsTest, ChangeNicknameSendsOnlyTheNickBeforeALineBreak)
{
    boxes.answers.push_back({true, "rob\nPRIVMSG bob :pasted"});

    IRCForm->ChangeNickname1Click(nullptr);

    EXPECT_EQ(Sent(), std::vector<std::string>{"NICK rob\r\n"});
    EXPECT_EQ(CurrentNick, "me");
}

TEST_F(CommandsTest, LongValueIsCutOnAWholeCharacter)
{
    // 300 two-byte characters: the prompt's value keeps 127 of them, and
    // the line keeps as many whole ones as fit before its CR LF.
    boxes.answers.push_back({true, QString(300, QChar(0xe9))});

    IRCForm->Whois1Click(nullptr);

    std::string expected = "WHOIS ";
    for (int i = 0; i < 123; ++i)
        expected += "\xc3\xa9";
    EXPECT_EQ(Sent(), std::vector<std::string>{expected + "\r\n"});
}

// --- the commands that open a dialog ---

TEST_F(CommandsTest, DialogCommandsOnlyShowTheirDialog)
{
    IRCForm->Channel1->trigger();
    EXPECT_TRUE(ChannelModeBox->isVisible());
    IRCForm->User1->trigger();
    EXPECT_TRUE(UserModeBox->isVisible());
    IRCForm->Debug1Click(nullptr);
    EXPECT_TRUE(DebugBox->isVisible());

    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CommandsTest, DebugEntryStaysHiddenAndDisabled)
{
    IRCForm->show();
    IRCForm->Debug1Click(nullptr);
    EXPECT_FALSE(IRCForm->Debug1->isVisible());
    EXPECT_FALSE(IRCForm->Debug1->isEnabled());
}

} // namespace
