// The connect dialog, the status box and the debug box with no server:
// what the Connect command fills in and clears, bad ports and hosts, Cancel
// and Abort with nothing connected, the raw command line, and Exit.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/net/NetTest.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "net/Sockets.h"
#include "platform/Timer.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

using e2e::AppSession;

namespace {

// GoogleTest builds a new fixture object for each test, so each one has its own AppSession. The
// tests trigger menu actions and click buttons, whose handlers run before the call returns, so
// most results are checked without waiting; only an answer from the resolver or a window coming on
// screen needs the event loop.
class ConnectDialog : public testing::Test {
protected:
    // The menu after the Connect command: Connect disabled, Disconnect enabled.
    static void expectConnectingMenu()
    {
        EXPECT_FALSE(IRCForm->Connect1->isEnabled());
        EXPECT_TRUE(IRCForm->Disconnect1->isEnabled());
    }
    // The state wanted back after an error, Cancel, Escape or Abort. With Connect left disabled,
    // no new attempt could be started from the menu.
    static void expectIdleMenu()
    {
        EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
    }

    AppSession app;
};

} // namespace

TEST_F(ConnectDialog, TheSocketAndTheTimerStartIdle)
{
    EXPECT_EQ(IRCForm->ClientSocket1->Address(), "0.0.0.0");
    EXPECT_EQ(IRCForm->ClientSocket1->Port(), 0);
    EXPECT_EQ(IRCForm->ClientSocket1->TimeOut(), 30);
    EXPECT_EQ(IRCForm->Timer1->Interval(), 0);
    EXPECT_FALSE(IRCForm->Timer1->IsRunning());
    expectIdleMenu();
    EXPECT_EQ(IRCForm->ServerName->text(), QStringLiteral("Not Connected"));
}

TEST_F(ConnectDialog, ConnectFillsTheDialogFromTheSettingsAndOkClearsThePanes)
{
    // Written before the command, which reads the file: the dialog, CurrentNick and PNickName all
    // take their values from it.
    TIniFile settings = SettingsFile();
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("NickName"), QStringLiteral("averylongnick"));
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("RealName"), QStringLiteral("Ann Example"));
    // Each pane gets one entry, so the counts below show 1 while the dialog is open and 0 once OK
    // has cleared them.
    IRCForm->BigText1->AddLine("old talk", clBlue, clWhite, true);
    IRCForm->BigText2->AddLine("old event", clBlue, clWhite, true);
    IRCForm->ListBox1->addItem(QStringLiteral("bob"));
    IRCForm->Outline1->AddFirstLevel("#old (3)");
    IRCForm->Topic->addItem(QStringLiteral("#old"));
    // An editable combo box keeps its edit text apart from its items, so both are filled here and
    // both are checked after each step.
    IRCForm->Topic->setEditText(QStringLiteral("#typed"));
    IRCForm->TopicLine->setText(QStringLiteral("old topic"));

    IRCForm->Connect1->trigger();

    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_EQ(ConnectDlg->NickNameEdit->text(), QStringLiteral("averylongnick")) << "a long nick is used whole";
    EXPECT_EQ(ConnectDlg->RealNameEdit->text(), QStringLiteral("Ann Example"));
    EXPECT_EQ(CurrentNick, "averylongnick");
    EXPECT_EQ(IRCForm->PNickName->text(), QStringLiteral("averylongnick"));
    expectConnectingMenu();
    // The dialog only asks: the window is emptied by the connection its OK starts.
    EXPECT_EQ(IRCForm->BigText1->Count(), 1);
    EXPECT_EQ(IRCForm->BigText2->Count(), 1);
    EXPECT_EQ(IRCForm->ListBox1->count(), 1);
    EXPECT_EQ(IRCForm->Outline1->ItemCount(), 1);
    EXPECT_EQ(IRCForm->Topic->count(), 1);
    EXPECT_EQ(IRCForm->Topic->currentText(), QStringLiteral("#typed"));
    EXPECT_EQ(IRCForm->TopicLine->text(), QStringLiteral("old topic"));

    // An empty label: the resolver refuses the name without asking anyone.
    ConnectDlg->HostNameEdit->setEditText(QStringLiteral("no..such.host"));
    // The lookup fails and the panes are emptied all the same: clearing belongs to the start of an
    // attempt, not to a server's answer.
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);

    EXPECT_EQ(IRCForm->BigText1->Count(), 0);
    EXPECT_EQ(IRCForm->BigText2->Count(), 0);
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_EQ(IRCForm->Outline1->ItemCount(), 0);
    EXPECT_EQ(IRCForm->Topic->count(), 0);
    EXPECT_TRUE(IRCForm->Topic->currentText().isEmpty());
    EXPECT_TRUE(IRCForm->TopicLine->text().isEmpty());
}

TEST_F(ConnectDialog, CancelLeavesThePanesAsTheyWere)
{
    IRCForm->BigText1->AddLine("old talk", clBlue, clWhite, true);
    IRCForm->BigText2->AddLine("old event", clBlue, clWhite, true);
    IRCForm->ListBox1->addItem(QStringLiteral("bob"));
    IRCForm->Topic->addItem(QStringLiteral("#old"));
    IRCForm->TopicLine->setText(QStringLiteral("old topic"));

    IRCForm->Connect1->trigger();
    QTest::mouseClick(ConnectDlg->CancelBtn, Qt::LeftButton);

    EXPECT_EQ(IRCForm->BigText1->LineText(0), "old talk");
    EXPECT_EQ(IRCForm->BigText2->LineText(0), "old event");
    EXPECT_EQ(IRCForm->ListBox1->count(), 1);
    EXPECT_EQ(IRCForm->Topic->count(), 1);
    EXPECT_EQ(IRCForm->TopicLine->text(), QStringLiteral("old topic"));
}

TEST_F(ConnectDialog, WithoutSettingsTheDefaultsAreUsed)
{
    IRCForm->Connect1->trigger();
    EXPECT_EQ(ConnectDlg->NickNameEdit->text(), QStringLiteral("NickName1"));
    EXPECT_EQ(ConnectDlg->RealNameEdit->text(), QStringLiteral("Your Name"));
    EXPECT_EQ(CurrentNick, "NickName1");
}

struct BadPort {
    const char* text;
};

TEST_F(ConnectDialog, APortThatIsNotAWholeNumberFrom0To65535StartsNothing)
{
    // 65536 and -1 lie just outside the range on either side. 66x7 shows that leading digits are
    // not enough, and the last case that a trailing space is not trimmed away.
    const BadPort cases[] = {{"abc"}, {""}, {"66x7"}, {"70000"}, {"65536"}, {"-1"}, {"6667 "}};
    for (const BadPort& c : cases) {
        SCOPED_TRACE(c.text);
        // Boxes add up over the rounds and the error closes the dialog, so each round needs an
        // empty record and a Connect command of its own.
        app.boxes.boxes.clear();
        IRCForm->Connect1->trigger();
        ConnectDlg->HostNameEdit->setEditText(QStringLiteral("127.0.0.1"));
        ConnectDlg->PortEdit->setText(QString::fromLatin1(c.text));
        QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);

        // The text is quoted unchanged: the empty field gives a pair of quotes with nothing
        // between them, and the last case keeps its space.
        EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError),
                  std::vector<QString>{QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(c.text))});
        EXPECT_EQ(IRCForm->ClientSocket1->Socket(), nullptr) << "no attempt starts";
        EXPECT_FALSE(CommonDlg->isVisible());
        EXPECT_FALSE(ConnectDlg->isVisible());
        expectIdleMenu();
    }
}

TEST_F(ConnectDialog, AHostThatCannotBeFoundShowsTheSocketError)
{
    // An empty label: the resolver refuses the name without asking anyone.
    IRCForm->Connect1->trigger();
    ConnectDlg->HostNameEdit->setEditText(QStringLiteral("no..such.host"));
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);

    // Checked right after the click without running events, so this error has to be reported from
    // within the OK handler.
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("Can't find host no..such.host")});
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_FALSE(ConnectDlg->isVisible());
    expectIdleMenu();
    EXPECT_EQ(ServerSocket, nullptr);
    EXPECT_FALSE(IRCForm->ClientSocket1->Timing()) << "no time-out box follows the error";
}

// A name the resolver knows nothing of: the same one box, once the answer
// has come, and nothing left to time out.
TEST_F(ConnectDialog, AHostTheResolverDoesNotKnowShowsOneBox)
{
    // Declared before the click and alive until the test ends, so it is in place both when the
    // lookup starts and when its answer comes.
    FakeResolver resolver(20, {});
    IRCForm->Connect1->trigger();
    ConnectDlg->HostNameEdit->setEditText(QStringLiteral("irc.nowhere.test"));
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }));
    RunEventsFor(100); // a second box would follow at once

    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("Can't find host irc.nowhere.test")});
    // Counts boxes of every kind, so a time-out message beside the error would be noticed too.
    EXPECT_EQ(app.boxes.boxes.size(), 1u);
    EXPECT_FALSE(CommonDlg->isVisible());
    expectIdleMenu();
    EXPECT_EQ(ServerSocket, nullptr);
    EXPECT_FALSE(IRCForm->ClientSocket1->Timing());
}

TEST_F(ConnectDialog, CancelWithNothingConnectedOnlyLogsQuit)
{
    IRCForm->Connect1->trigger();
    // Override cursors form a stack, and overrideCursor returns null only when it is empty, so
    // Cancel has to take this one off again.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor); // as a channel list request leaves it
    QTest::mouseClick(ConnectDlg->CancelBtn, Qt::LeftButton);

    EXPECT_FALSE(ConnectDlg->isVisible());
    expectIdleMenu();
    EXPECT_EQ(IRCForm->ServerName->text(), QStringLiteral("Not Connected"));
    const auto log = app.TrafficLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, QStringLiteral("QUIT\r\n"));
    EXPECT_EQ(log[0].color, clRed);
    EXPECT_EQ(IRCForm->ClientSocket1->Socket(), nullptr) << "nothing was sent: there is no socket";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the default cursor is back";
}

TEST_F(ConnectDialog, EscapeActsAsCancelAndAsAbort)
{
    IRCForm->Connect1->trigger();
    QTest::keyClick(ConnectDlg, Qt::Key_Escape);
    EXPECT_FALSE(ConnectDlg->isVisible());
    expectIdleMenu();

    IRCForm->Connect1->trigger();
    // The status box is shown by hand in place of the connect dialog, since no attempt is running
    // that would bring it up.
    ConnectDlg->hide();
    CommonDlg->show();
    QTest::keyClick(CommonDlg, Qt::Key_Escape);
    EXPECT_FALSE(CommonDlg->isVisible());
    expectIdleMenu();
    // Cancel in the first half already logged a QUIT at index 0, so Abort's own must be the line
    // at index 1. The fallback -1 makes a missing line fail the comparison.
    EXPECT_EQ(app.FindTraffic(QStringLiteral("QUIT"), clRed, 1).value_or(-1), 1) << "Abort disconnects";
}

TEST_F(ConnectDialog, CloseButtonWithoutAConnectionDoesNothing)
{
    // Cancel logs QUIT even without a socket; this button has to leave the log empty.
    IRCForm->CloseButtonClick();
    EXPECT_TRUE(app.TrafficLog().empty());
    EXPECT_EQ(IRCForm->ClientSocket1->Socket(), nullptr);
}

TEST_F(ConnectDialog, ExitClosesTheMainWindowWithoutQuit)
{
    // The window has to be on screen first, or the visibility check would pass without Exit doing
    // anything.
    IRCForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
    IRCForm->Exit1->trigger();
    EXPECT_FALSE(IRCForm->isVisible());
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("QUIT"), clRed).has_value());
}

TEST_F(ConnectDialog, DebugBoxEnterHandsTheLineOverAndEmptiesTheField)
{
    CurrentNick = "ann";
    DebugBox->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DebugBox));

    QTest::keyClicks(DebugBox->Edit1, QStringLiteral("WHO"));
    EXPECT_TRUE(app.TrafficLog().empty()) << "typing sends nothing";
    // QDialog answers an Enter that reaches it by clicking its default button, so a field that let
    // the key through would close the box.
    QTest::keyClick(DebugBox->Edit1, Qt::Key_Return);
    EXPECT_TRUE(DebugBox->Edit1->text().isEmpty());
    EXPECT_TRUE(DebugBox->isVisible()) << "Enter is consumed, not taken by the OK button";

    // An empty field still hands over an empty line.
    QTest::keyClick(DebugBox->Edit1, Qt::Key_Enter, Qt::KeypadModifier);

    const auto log = app.TrafficLog();
    // Each Enter logs two lines, the text as typed and the same text with the CR LF that ends an
    // IRC message, so two presses make four. Qt reports the main key as Key_Return and the
    // keypad's as Key_Enter, and both have to work.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, QStringLiteral("WHO")); // as typed
    EXPECT_EQ(log[1].text, QStringLiteral("WHO\r\n"));
    EXPECT_EQ(log[2].text, QString());
    EXPECT_EQ(log[3].text, QStringLiteral("\r\n"));
    for (const auto& line : log)
        EXPECT_EQ(line.color, clRed);
}

TEST_F(ConnectDialog, OkButtonsHideTheirBoxes)
{
    // The two boxes have different classes, and the braced list needs one common type, hence the
    // casts to QDialog.
    for (QDialog* box : {static_cast<QDialog*>(DebugBox), static_cast<QDialog*>(ServerBox)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->show();
        // The button is looked up by object name, so both boxes have to keep the name OKButton for
        // it.
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        EXPECT_FALSE(box->isVisible());
    }
}
