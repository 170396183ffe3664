// The channel mode and user mode dialogs: they open by asking the server
// for the modes, tick the boxes from its answer, and OK sends one MODE line
// with only what the user changed; without an answer they say why and send
// nothing.
#include "CommandsFixture.h"

#include "dialogs/Chanmode.h"
#include "dialogs/Usermode.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A test opens a dialog, feeds it the server's lines through Receive, works its boxes and compares
// what was sent. The dialogs are reached through the globals ChannelModeBox and UserModeBox.
class ModeDialogs : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Both a login and a named channel are needed before the channel dialog asks anything; two
        // tests below take one of them away each.
        LoggedIn = true;
        IRCForm->Topic->setEditText("#chat");
    }

    // The boxes' letters as ticked, in the dialog's order.
    static std::string ticked(QWidget* dialog)
    {
        std::string letters;
        // The letter is the first character of the box's object name, so a box must be named after
        // its mode. The result follows the order of the boxes, not of the reply: "+ntk" reads back
        // as "tnk".
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->isChecked())
                letters += box->objectName().toStdString()[0];
        return letters;
    }
    static std::string enabled(QWidget* dialog)
    {
        std::string letters;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->isEnabled())
                letters += box->objectName().toStdString()[0];
        return letters;
    }
    // Sent since the dialog opened (its question excluded).
    std::vector<std::string> SentAfterQuestion() const
    {
        std::vector<std::string> sent = Sent();
        // The min keeps the end of the erased range inside the list when fewer lines were sent
        // than had been counted.
        sent.erase(sent.begin(), sent.begin() + std::min(sent.size(), sentBefore));
        return sent;
    }
    void OpenChannelDialog()
    {
        IRCForm->Channel1Click(nullptr);
        // Counted after the click, so the question itself is left out, as are the lines of an
        // earlier dialog in the same test.
        sentBefore = Sent().size();
    }
    static void PressOk(QDialog* dialog)
    {
        // The button is found by its object name, which both dialogs must give it.
        QTest::mouseClick(dialog->findChild<QWidget*>("OKButton"), Qt::LeftButton);
    }

    // How many lines had been sent when the question was out. Tests of the user dialog set it
    // themselves, as OpenChannelDialog serves only the channel dialog.
    size_t sentBefore = 0;
};

// A click on the box's mark, where a click changes it.
void click(QCheckBox* box)
{
    // Without a position QTest clicks the widget's centre, which in a wide box can lie beyond the
    // mark and its text, where Qt ignores the click.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

TEST_F(ModeDialogs, ChannelDialogAsksForTheModesAndTicksTheBoxesFromTheAnswer)
{
    // The last word lists the server's channel modes. It has P but no p, and letter case counts,
    // so the p box must end up disabled.
    Receive(":s 004 me s ngircd-26.1 abBcCFiIoqrRswx abehiIklmMnoOPqQrRstvVz");
    IRCForm->Channel1Click(nullptr);

    EXPECT_EQ(Sent(), std::vector<std::string>{"MODE #chat\r\n"});
    EXPECT_TRUE(ChannelModeBox->isVisible());
    EXPECT_FALSE(ChannelModeBox->Panel1->isEnabled()) << "nothing to change before the answer";
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "Asking the server for the modes of #chat ...");

    Receive(":s 324 me #chat +ntk key");
    // The creation time arrives as a reply of its own after the modes; the dialog has to take it
    // too, or it would show up in the system pane.
    Receive(":s 329 me #chat 1798188777");

    EXPECT_TRUE(ChannelModeBox->Panel1->isEnabled());
    EXPECT_EQ(ticked(ChannelModeBox), "tnk");
    EXPECT_EQ(enabled(ChannelModeBox), "sitnmlk") << "no p on this server; o, b, v act on a nick or a mask";
    EXPECT_EQ(ChannelModeBox->kEdit->text(), "key");
    EXPECT_EQ(ChannelModeBox->lEdit->text(), "");
    // The status keeps the letters in the reply's order and leaves out the key's value.
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "Modes of #chat: +ntk");
    EXPECT_TRUE(SystemPane().empty()) << "the answer and its creation time are the dialog's";
}

struct ChangeCase {
    const char* name;
    const char* reply;
    // Run only after the reply has come in. The lambdas capture nothing and read ChannelModeBox
    // when called, since the table is built before a test has opened the dialog.
    std::function<void()> change;
    std::vector<std::string> lines;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// The fixture already brings the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in twice.
class ChannelChangeTest : public ModeDialogs, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChannelChangeTest, OkSendsOnlyTheChange)
{
    OpenChannelDialog();
    // The reply must come before the change: it enables the panel and fills in the state that OK
    // compares with.
    Receive(GetParam().reply);
    GetParam().change();

    PressOk(ChannelModeBox);

    EXPECT_EQ(SentAfterQuestion(), GetParam().lines);
    EXPECT_FALSE(ChannelModeBox->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    ModeDialogs, ChannelChangeTest,
    testing::Values(
        ChangeCase{"ModeratedTicked", ":s 324 me #chat +ntk key", [] { click(ChannelModeBox->mCB); }, {"MODE #chat +m\r\n"}},
        ChangeCase{"TopicUnticked", ":s 324 me #chat +ntk key", [] { click(ChannelModeBox->tCB); }, {"MODE #chat -t\r\n"}},
        ChangeCase{"NothingChanged", ":s 324 me #chat +ntsk key", [] {}, {}},
        ChangeCase{"TickedAndUntickedAgain", ":s 324 me #chat +nt",
                   [] { click(ChannelModeBox->mCB); click(ChannelModeBox->mCB); }, {}},
        ChangeCase{"OnAndOffTogether", ":s 324 me #chat +nt",
                   [] { click(ChannelModeBox->tCB); click(ChannelModeBox->mCB); }, {"MODE #chat -t+m\r\n"}},
        ChangeCase{"LimitSet", ":s 324 me #chat +nt",
                   [] { click(ChannelModeBox->lCB); ChannelModeBox->lEdit->setText("25"); }, {"MODE #chat +l 25\r\n"}},
        ChangeCase{"LimitChanged", ":s 324 me #chat +ntl 10",
                   [] { ChannelModeBox->lEdit->setText("12"); }, {"MODE #chat +l 12\r\n"}},
        ChangeCase{"LimitTakenOff", ":s 324 me #chat +ntl 10", [] { click(ChannelModeBox->lCB); }, {"MODE #chat -l\r\n"}},
        ChangeCase{"KeySet", ":s 324 me #chat +nt",
                   [] { click(ChannelModeBox->kCB); ChannelModeBox->kEdit->setText("sesame"); },
                   {"MODE #chat +k sesame\r\n"}},
        ChangeCase{"KeyTakenOffWithTheKey", ":s 324 me #chat +ntk key", [] { click(ChannelModeBox->kCB); },
                   {"MODE #chat -k key\r\n"}},
        ChangeCase{"KeyReplaced", ":s 324 me #chat +k :key", [] { ChannelModeBox->kEdit->setText("other"); },
                   {"MODE #chat -k+k key other\r\n"}},
        ChangeCase{"HiddenKeyTakenOff", ":s 324 me #chat +k", [] { click(ChannelModeBox->kCB); },
                   {"MODE #chat -k *\r\n"}}),
    CaseName);

TEST_F(ModeDialogs, TheServersModesLimitSplitsTheLine)
{
    // Sent before the dialog opens, so the limit is known by the time OK builds the lines.
    Receive(":s 005 me MODES=1 :are supported by this server");
    OpenChannelDialog();
    Receive(":s 324 me #chat +ntl 10");
    click(ChannelModeBox->mCB);
    click(ChannelModeBox->lCB);
    click(ChannelModeBox->kCB);
    ChannelModeBox->kEdit->setText("key");

    PressOk(ChannelModeBox);

    // Of +m, -l and +k only the key has a parameter, so the limit of one is not exceeded and a
    // single line is enough.
    EXPECT_EQ(SentAfterQuestion(), (std::vector<std::string>{"MODE #chat +m-l+k key\r\n"}))
        << "taking a limit off carries no parameter";

    Receive(":s 005 me MODES=1 :are supported by this server");
    OpenChannelDialog();
    Receive(":s 324 me #chat +ntk key");
    click(ChannelModeBox->lCB);
    ChannelModeBox->lEdit->setText("9");
    click(ChannelModeBox->kCB);
    PressOk(ChannelModeBox);
    // Here both changes carry a parameter, the new limit and the old key, so each needs a line of
    // its own.
    EXPECT_EQ(SentAfterQuestion(), (std::vector<std::string>{"MODE #chat +l 9\r\n", "MODE #chat -k key\r\n"}));
}

TEST_F(ModeDialogs, AModeWithItsValueMissingIsNotSent)
{
    OpenChannelDialog();
    Receive(":s 324 me #chat +n");
    // Ticks the limit and leaves its field empty, which OK must refuse while keeping the dialog
    // open for the value to be typed.
    click(ChannelModeBox->lCB);

    PressOk(ChannelModeBox);

    EXPECT_TRUE(SentAfterQuestion().empty());
    EXPECT_TRUE(ChannelModeBox->isVisible());
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "Type the user limit, or untick it.");
    ChannelModeBox->lEdit->setText("3");
    PressOk(ChannelModeBox);
    EXPECT_EQ(SentAfterQuestion(), std::vector<std::string>{"MODE #chat +l 3\r\n"});
}

TEST_F(ModeDialogs, LettersTheServerLacksAreDisabled)
{
    // CHANMODES has four groups parted by commas; the boxes follow the letters of all of them.
    // Neither p nor s is in one, so those two are disabled.
    Receive(":s 005 me CHANMODES=b,k,l,imnt PREFIX=(ov)@+ :are supported by this server");
    OpenChannelDialog();
    Receive(":s 324 me #chat +n");
    EXPECT_EQ(enabled(ChannelModeBox), "itnmlk");
    EXPECT_FALSE(ChannelModeBox->pCB->isEnabled());
    EXPECT_FALSE(ChannelModeBox->sCB->isEnabled());
}

// --- no answer ---

TEST_F(ModeDialogs, WithoutAChannelNothingIsAskedAndOkSendsNothing)
{
    IRCForm->Topic->setEditText("");
    IRCForm->Channel1Click(nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "No channel is named in the Channel field: there are no modes to change.");
    EXPECT_FALSE(ChannelModeBox->Panel1->isEnabled());
    // OK still closes the dialog when there was nothing to ask.
    PressOk(ChannelModeBox);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(ChannelModeBox->isVisible());
}

TEST_F(ModeDialogs, WithoutAConnectionNothingIsAsked)
{
    // The channel field still names #chat, so the status here can only be about the connection.
    LoggedIn = false;
    IRCForm->Channel1Click(nullptr);
    IRCForm->User1Click(nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "Not connected: there are no modes to change.");
    EXPECT_EQ(UserModeBox->StatusLabel->text(), "Not connected: there are no modes to change.");
}

TEST_F(ModeDialogs, AnAnswerThatDoesNotComeIsSaidAndOkSendsNothing)
{
    // Shortens the dialog's wait for an answer, and is set before opening so that it holds for
    // this question. The 2000 below only bounds how long the test itself waits.
    ModeAnswerMs = 50;
    OpenChannelDialog();
    // An answer about another channel must not be taken for this one: the wait goes on until it
    // runs out.
    Receive(":s 324 me #other +m");
    EXPECT_TRUE(WaitUntil([] { return ChannelModeBox->StatusLabel->text().startsWith("No answer"); }, 2000));
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "No answer from the server about #chat: OK sends nothing.");
    EXPECT_FALSE(ChannelModeBox->Panel1->isEnabled());
    Receive(":s 324 me #chat +m");
    EXPECT_FALSE(ChannelModeBox->Panel1->isEnabled()) << "a late answer answers nothing";
    PressOk(ChannelModeBox);
    EXPECT_TRUE(SentAfterQuestion().empty());
}

TEST_F(ModeDialogs, ARefusalIsSaidInTheDialogNotInABox)
{
    OpenChannelDialog();
    // The question was about #chat and the refusal names #CHAT: channel names match whatever their
    // letter case, and the status shows the server's spelling.
    Receive(":s 403 me #CHAT :No such channel");
    EXPECT_EQ(ChannelModeBox->StatusLabel->text(), "#CHAT: No such channel");
    EXPECT_TRUE(boxes.boxes.empty());
    PressOk(ChannelModeBox);
    EXPECT_TRUE(SentAfterQuestion().empty());
    // Once the dialog is closed, an error reply is an error box again.
    Receive(":s 482 me #chat :You are not channel operator");
    // The count is one because the refusal taken by the open dialog raised no box.
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError).size(), 1u);
}

TEST_F(ModeDialogs, ModeRepliesNobodyAskedForAreShownAsBefore)
{
    Receive(":s 324 me #chat +nt");
    Receive(":s 221 me +i");
    // With no dialog waiting, the same replies go to the system pane, without the nick they are
    // addressed to.
    EXPECT_EQ(SystemPane(), (std::vector<std::string>{"? *** -  #chat +nt", "? *** -  +i"}));
}

// --- bad answers ---

struct BadReplyCase {
    // The ticked letters are in the order of the boxes; key and limit are the texts expected in
    // the two fields.
    const char* name;
    std::string reply;
    std::string ticked;
    std::string key;
    std::string limit;
};

void PrintTo(const BadReplyCase& c, std::ostream* out) { *out << c.name; }

class BadChannelReplyTest : public ModeDialogs, public testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadChannelReplyTest, TicksWhatItCanAndSendsNothingUnchanged)
{
    OpenChannelDialog();
    Receive(LineString(GetParam().reply));

    EXPECT_EQ(ticked(ChannelModeBox), GetParam().ticked);
    EXPECT_EQ(ChannelModeBox->kEdit->text().toStdString(), GetParam().key);
    EXPECT_EQ(ChannelModeBox->lEdit->text().toStdString(), GetParam().limit);
    // OK is pressed with nothing touched, so whatever the reply lacked must not turn into a
    // change.
    PressOk(ChannelModeBox);
    EXPECT_TRUE(SentAfterQuestion().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ModeDialogs, BadChannelReplyTest,
    testing::Values(BadReplyCase{"UnknownLetters", ":s 324 me #chat +nXtZ", "tn", "", ""},
                    BadReplyCase{"NoModeText", ":s 324 me #chat", "", "", ""},
                    BadReplyCase{"NoParameters", ":s 324 me #chat +lk", "lk", "", ""},
                    BadReplyCase{"A512ByteLine",
                                 ":s 324 me #chat +" + std::string(200, 'm') + "k " + std::string(512 - 219 - 2, 'x'),
                                 "mk", std::string(512 - 219 - 2, 'x'), ""}),
    CaseName);

TEST_F(ModeDialogs, AReplyWithoutAChannelAnswersNothing)
{
    OpenChannelDialog();
    Receive(":s 324 me");
    // Without a channel name the reply cannot be matched to the question, so the dialog goes on
    // waiting with its panel disabled.
    EXPECT_FALSE(ChannelModeBox->Panel1->isEnabled());
}

// --- the user mode dialog ---

TEST_F(ModeDialogs, UserDialogTicksTheOwnModesAndSendsTheChange)
{
    // The question asks for the modes of the current nick, so it is set before the dialog opens.
    CurrentNick = "bob";
    Receive(":s 004 bob s ver iw bklmnoptv");
    IRCForm->User1Click(nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"MODE bob\r\n"});
    // Only the question has been sent so far.
    sentBefore = 1;
    Receive(":s 221 bob :+iw");

    EXPECT_EQ(ticked(UserModeBox), "iw");
    EXPECT_EQ(enabled(UserModeBox), "iw") << "no s on this server";
    EXPECT_EQ(UserModeBox->StatusLabel->text(), "Modes of bob: +iw");

    click(UserModeBox->iCB);
    PressOk(UserModeBox);
    EXPECT_EQ(SentAfterQuestion(), std::vector<std::string>{"MODE bob -i\r\n"});
    EXPECT_FALSE(UserModeBox->isVisible());
}

TEST_F(ModeDialogs, UserDialogWithBadReplies)
{
    // A reply with no modes, one with only unknown letters, and one with a stray second word of
    // modes: each counts as an answer and leaves nothing to send.
    for (const char* reply : {":s 221 me", ":s 221 me +XYZ", ":s 221 me +is +cCk"}) {
        SCOPED_TRACE(reply);
        IRCForm->User1Click(nullptr);
        sentBefore = Sent().size();
        Receive(reply);
        EXPECT_TRUE(UserModeBox->Panel1->isEnabled());
        PressOk(UserModeBox);
        EXPECT_TRUE(SentAfterQuestion().empty());
    }
    // Left over from the loop's last reply, whose first word sets i and s; the unknown letters
    // behind it do not undo that.
    EXPECT_TRUE(UserModeBox->sCB->isChecked());
}

TEST_F(ModeDialogs, UserDialogTellsAMissingAnswer)
{
    ModeAnswerMs = 50;
    IRCForm->User1Click(nullptr);
    sentBefore = Sent().size();
    EXPECT_TRUE(WaitUntil([] { return UserModeBox->StatusLabel->text().startsWith("No answer"); }, 2000));
    // A box clicked after the wait has run out must not lead to a line, as there is no answer to
    // compare it with.
    click(UserModeBox->iCB);
    PressOk(UserModeBox);
    EXPECT_TRUE(SentAfterQuestion().empty());
}

} // namespace
