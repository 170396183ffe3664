// Commands typed into the message field: what each sends, its echo, and
// the answers to unknown commands and missing arguments.
#include "ConnectedFixture.h"

#include "dialogs/Whois.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each list is compared whole, so an empty one claims that nothing was sent or shown there. The
// entries of sent keep the CR LF that ends a line on the wire.
struct SlashCase {
    const char* name;
    const char* typed;
    std::vector<std::string> sent;
    std::vector<std::string> echo;        // the dialog pane, in green
    std::vector<std::string> systemLines; // the system pane
};

void PrintTo(const SlashCase& c, std::ostream* out) { *out << c.typed; }

class SlashCommandsTest : public ConnectedCommandsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and its form is then given #chat as channel and as
        // recipient. Commands typed without a target, such as /part and /me, therefore have one to
        // fall back on.
        ConnectedCommandsTest::SetUp();
        IRCForm->Topic->setEditText("#chat");
        IRCForm->UserName->setText("#chat");
    }
    // Puts the whole text in at once and presses Return, so the command takes the path of the key.
    // The Send button is a separate path with an echo of its own.
    static void typeAndEnter(const QString& text)
    {
        IRCForm->Edit2->setText(text);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    static std::vector<std::string> greenLines()
    {
        std::vector<std::string> texts;
        for (const PaneLine& line : DialogPane()) {
            // A wrong colour is reported without ending the loop, so the texts are still collected
            // and compared by the caller.
            EXPECT_EQ(line.colour, clGreen) << line.text;
            texts.push_back(line.text);
        }
        return texts;
    }
};

// Uses WithParamInterface because SlashCommandsTest already brings in testing::Test; TestWithParam
// would add it a second time.
class SlashTable : public SlashCommandsTest, public testing::WithParamInterface<SlashCase> {};

TEST_P(SlashTable, RunsTheCommand)
{
    // Whatever kind is selected, a command is a command.
    IRCForm->NoticeRB->setChecked(true);

    // With the notice kind selected, a text that is not taken as a command goes out as NOTICE
    // #chat, which is what the DoubleSlash case expects. A command that slipped through would show
    // up the same way.
    typeAndEnter(QString::fromUtf8(GetParam().typed));

    EXPECT_EQ(Sent(), GetParam().sent);
    EXPECT_EQ(greenLines(), GetParam().echo);
    EXPECT_EQ(SystemPane(), GetParam().systemLines);
    // The field is emptied after unknown commands and usage answers as well, not only after a
    // command that was sent.
    EXPECT_TRUE(IRCForm->Edit2->text().isEmpty());
}

// Blanks around an argument are dropped, as in "/whois   bob  ", but those inside a text are kept,
// as in "fresh  news". Setting a topic is followed by a request for it, and a quit with a reason
// by a plain QUIT, hence two lines each. The literals are split after \x01 because A and C are
// hexadecimal digits and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Commands, SlashTable,
    testing::Values(
        SlashCase{"Part", "/part", {"PART #chat\r\n"}, {}, {}},
        SlashCase{"PartNamedChannel", "/part #other", {"PART #other\r\n"}, {}, {}},
        SlashCase{"Topic", "/topic fresh  news", {"TOPIC #chat :fresh  news\r\n", "TOPIC #chat\r\n"}, {}, {}},
        SlashCase{"TopicAlone", "/topic", {"TOPIC #chat\r\n"}, {}, {}},
        SlashCase{"Nick", "/nick rob", {"NICK rob\r\n"}, {}, {}},
        SlashCase{"Whois", "/whois bob", {"WHOIS bob\r\n"}, {}, {}},
        SlashCase{"Me", "/me waves", {"PRIVMSG #chat :\x01" "ACTION waves\x01\r\n"}, {"[**ACTION*] waves"}, {}},
        SlashCase{"Msg", "/msg bob hi  there", {"PRIVMSG bob :hi  there\r\n"}, {"[***SAY***] bob :hi  there"}, {}},
        // Echoed as the Send button does, also to the channel.
        SlashCase{"MsgToTheChannel", "/msg #chat hi", {"PRIVMSG #chat :hi\r\n"}, {"[***SAY***] #chat :hi"}, {}},
        SlashCase{"Notice", "/notice bob psst", {"NOTICE bob :psst\r\n"}, {"[**NOTICE*] bob :psst"}, {}},
        // The debug box's way: the line as typed in the log, then as sent.
        SlashCase{"Quote", "/quote MODE #chat +t", {"MODE #chat +t", "MODE #chat +t\r\n"}, {}, {}},
        // A paste of two lines is two messages: neither runs as a command.
        SlashCase{"QuotePastedLineBreak", "/quote MODE #chat +t\r\nQUIT",
                  {"NOTICE #chat :/quote MODE #chat +t\r\n", "NOTICE #chat :QUIT\r\n"},
                  {"[**NOTICE*] /quote MODE #chat +t", "[**NOTICE*] QUIT"}, {}},
        SlashCase{"Quit", "/quit", {"QUIT\r\n"}, {}, {}},
        SlashCase{"QuitWithReason", "/quit gone home", {"QUIT :gone home\r\n", "QUIT\r\n"}, {}, {}},
        SlashCase{"CommandWordInCapitals", "/MSG bob hi", {"PRIVMSG bob :hi\r\n"}, {"[***SAY***] bob :hi"}, {}},
        SlashCase{"BlanksAfterTheWord", "/whois   bob  ", {"WHOIS bob\r\n"}, {}, {}},
        // Two slashes: a message beginning with one, of the selected kind.
        SlashCase{"DoubleSlash", "//join is a command", {"NOTICE #chat :/join is a command\r\n"},
                  {"[**NOTICE*] /join is a command"}, {}},
        SlashCase{"Unknown", "/xyz a b", {}, {}, {"Unknown command /xyz"}},
        SlashCase{"LoneSlash", "/", {}, {}, {"Unknown command /"}},
        SlashCase{"SlashAndBlank", "/ join #x", {}, {}, {"Unknown command /"}},
        SlashCase{"JoinWithoutChannel", "/join", {}, {}, {"Usage: /join #channel"}},
        SlashCase{"JoinWithTwoWords", "/join #a #b", {}, {}, {"Usage: /join #channel"}},
        SlashCase{"PartWithTwoWords", "/part #a #b", {}, {}, {"Usage: /part [#channel]"}},
        SlashCase{"NickWithoutNick", "/nick ", {}, {}, {"Usage: /nick newnick"}},
        SlashCase{"WhoisWithoutNick", "/whois", {}, {}, {"Usage: /whois nick"}},
        SlashCase{"MeWithoutAction", "/me", {}, {}, {"Usage: /me action"}},
        SlashCase{"MsgWithoutText", "/msg bob", {}, {}, {"Usage: /msg nick-or-channel message"}},
        SlashCase{"MsgWithoutAnything", "/msg", {}, {}, {"Usage: /msg nick-or-channel message"}},
        SlashCase{"NoticeWithoutText", "/notice bob  ", {}, {}, {"Usage: /notice nick-or-channel message"}},
        SlashCase{"QuoteWithoutLine", "/quote", {}, {}, {"Usage: /quote raw IRC line"}}),
    CaseName);

TEST_F(SlashCommandsTest, JoinGoesThroughTheJoinButton)
{
    // The flag, the old row and the recipient bob are leftovers that the join has to replace or
    // clear; without them the checks below would pass even if it did nothing.
    ListingChannels = true;
    IRCForm->ListBox1->addItem("old");
    IRCForm->UserName->setText("bob");

    typeAndEnter("/join #new");

    EXPECT_EQ(Sent(), std::vector<std::string>{"JOIN #new\r\n"});
    EXPECT_EQ(IRCForm->Topic->currentText(), "#new");
    EXPECT_EQ(IRCForm->Topic->itemText(0), "#new");
    EXPECT_EQ(IRCForm->UserName->text(), "#new");
    EXPECT_EQ(IRCForm->PChannel->text(), "#new");
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_FALSE(ListingChannels);
    EXPECT_TRUE(DialogPane().empty());
}

TEST_F(SlashCommandsTest, PartGoesThroughTheLeaveButton)
{
    // The buttons are put in the state of a joined channel, so that the change back can be seen.
    IRCForm->JoinButton->setEnabled(false);
    IRCForm->LeaveButton->setEnabled(true);
    IRCForm->ListBox1->addItem("bob");

    typeAndEnter("/part");

    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_TRUE(IRCForm->Topic->currentText().isEmpty());
}

TEST_F(SlashCommandsTest, WhoisClearsTheOperatorTickUntilTheAnswer)
{
    // Stands for the tick left by an earlier answer. If it stayed, bob would be shown as an
    // operator before the server had said anything about him.
    WhoisBox->CheckBox1->setChecked(true);
    typeAndEnter("/whois bob");
    EXPECT_FALSE(WhoisBox->CheckBox1->isChecked());
}

TEST_F(SlashCommandsTest, TheNickInUseChangesWhenTheServerConfirmsIt)
{
    typeAndEnter("/nick rob");
    // The command only asks for the nick, and a server may refuse it, so the old one stays in use
    // for now.
    EXPECT_EQ(CurrentNick, "me");

    // The prefix names the nick still in use, which marks this as the program's own change and not
    // another user's.
    Receive(":me!u@h NICK :rob");
    EXPECT_EQ(CurrentNick, "rob");
    EXPECT_EQ(IRCForm->PNickName->text(), "rob");
}

TEST_F(SlashCommandsTest, QuitDisconnects)
{
    // Puts the menu in its connected state, so that both entries have to flip.
    IRCForm->Connect1->setEnabled(false);
    IRCForm->Disconnect1->setEnabled(true);
    typeAndEnter("/quit");
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
    EXPECT_EQ(IRCForm->ServerName->text(), "Not Connected");
}

// The same action is echoed in three ways. Return names a recipient that is a nick, "bob :nods",
// but leaves out a channel, "nods"; the Send button names the channel too, "#chat :nods". What is
// sent does not depend on the key or button.
TEST_F(SlashCommandsTest, MeGoesToTheRecipientWithTheEchoOfTheKeyOrButton)
{
    IRCForm->UserName->setText("bob");
    typeAndEnter("/me nods");
    IRCForm->UserName->setText("#chat");
    typeAndEnter("/me nods");
    IRCForm->Edit2->setText("/me nods");
    QTest::mouseClick(IRCForm->SendButton, Qt::LeftButton);

    EXPECT_EQ(Sent(), (std::vector<std::string>{"PRIVMSG bob :\x01" "ACTION nods\x01\r\n",
                                                "PRIVMSG #chat :\x01" "ACTION nods\x01\r\n",
                                                "PRIVMSG #chat :\x01" "ACTION nods\x01\r\n"}));
    EXPECT_EQ(greenLines(), (std::vector<std::string>{"[**ACTION*] bob :nods", "[**ACTION*] nods",
                                                      "[**ACTION*] #chat :nods"}));
}

TEST_F(SlashCommandsTest, CommandsRunAlsoWithNoKindSelected)
{
    for (QRadioButton* button : {IRCForm->SayRB, IRCForm->ActionRB, IRCForm->NoticeRB}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity
        // has to be switched off before the ticks are removed.
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    typeAndEnter("/msg bob hi");
    // The doubled slash makes this an ordinary message, whose kind comes from the radio buttons.
    // With none selected nothing goes out, whereas /msg brings its own kind.
    typeAndEnter("//not sent");
    EXPECT_EQ(Sent(), std::vector<std::string>{"PRIVMSG bob :hi\r\n"});
}

} // namespace
