// The connection lifecycle against a real server: connecting through the
// dialog, the login steps and their timing, disconnecting, the Abort and
// Cancel buttons, the connection check after the server died, and the
// connect time-out.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/ScriptedServer.h"
#include "tests/e2e/SilentListener.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/Conversations.h"
#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <climits>

using namespace e2e;

namespace {

class Connection : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.Error().toStdString(); }

    // The menu and the server label as the Idle state shows them.
    static void expectIdleWindow()
    {
        EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
        EXPECT_EQ(IRCForm->ServerName->text(), QStringLiteral("Not Connected"));
        EXPECT_FALSE(LoggedIn);
    }

    TestIrcServer server;
    AppSession app;
};

std::string text(const std::optional<QByteArray>& line)
{
    return line ? line->toStdString() : std::string("(none)");
}

} // namespace

TEST_F(Connection, LogsInThroughTheDialogWithNickThenUserHalfASecondApart)
{
    app.Connect(server.Port());
    EXPECT_FALSE(ConnectDlg->isVisible());
    EXPECT_TRUE(CommonDlg->isVisible());
    EXPECT_EQ(CommonDlg->Label1->text(), QStringLiteral("Connecting ............."));
    EXPECT_EQ(CommonDlg->Label2->text(), QStringLiteral("Login in progress"));
    EXPECT_FALSE(IRCForm->Connect1->isEnabled());
    EXPECT_TRUE(IRCForm->Disconnect1->isEnabled());

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitUntil([] { return CommonDlg->Label1->text() == QStringLiteral("Server Connected"); }));
    const qint64 connectedAt = clock.elapsed();
    EXPECT_EQ(LoginStep, 1);
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(ServerSocket, IRCForm->ClientSocket1->Socket());
    EXPECT_EQ(IRCForm->Timer1->Interval(), 500);

    SecondNickTried = 1; // sending NICK clears it
    auto nick = app.WaitForTraffic(QStringLiteral("NICK :NickName1\r\n"), clRed);
    const qint64 nickAt = clock.elapsed();
    ASSERT_TRUE(nick.has_value());
    EXPECT_EQ(LoginStep, 2);
    EXPECT_EQ(SecondNickTried, 0);
    EXPECT_FALSE(LoggedIn);

    const QString user = QStringLiteral("USER NickName1 127.0.0.1 127.0.0.1 :Your Name\r\n");
    auto sentUser = app.WaitForTraffic(user, clRed, *nick);
    const qint64 userAt = clock.elapsed();
    ASSERT_TRUE(sentUser.has_value());
    EXPECT_EQ(app.TrafficLog()[size_t(*sentUser)].text, user);
    EXPECT_EQ(LoginStep, 0);
    EXPECT_TRUE(LoggedIn);

    EXPECT_NEAR(nickAt - connectedAt, 500, 300);
    EXPECT_NEAR(userAt - nickAt, 500, 300);
    RecordProperty("NickAfterConnectMs", int(nickAt - connectedAt));
    RecordProperty("UserAfterNickMs", int(userAt - nickAt));

    // The server's registration replies arrive in the log in blue.
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, *sentUser).has_value());
    EXPECT_TRUE(app.WaitForTraffic(QString::fromLatin1(TestIrcServer::Motd), clBlue, *sentUser).has_value());

    // After USER the timer checks the connection every 30 seconds.
    ASSERT_TRUE(WaitUntil([] { return IRCForm->Timer1->Interval() == 30000; }, 1500));
    EXPECT_TRUE(LoggedIn);

    // The server knows the program by the nick and full name it sent.
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    peer.Send("WHOIS NickName1");
    auto whois = peer.WaitForLine(" 311 peer NickName1 ");
    ASSERT_TRUE(whois.has_value());
    EXPECT_TRUE(whois->endsWith(":Your Name")) << text(whois);
}

TEST_F(Connection, DisconnectWhileLoggedInQuitsAndANewConnectionWorks)
{
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(peer.Join("#chat"));
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    IRCForm->SendMsgToServer("JOIN #chat");
    ASSERT_TRUE(peer.WaitForLine(":NickName1!").has_value());

    TSocket* first = ServerSocket;
    ReceiveRemainder = "half a line"; // the tail of an unfinished server line
    IRCForm->Disconnect1->trigger();

    auto quit = peer.WaitForLine([](const QByteArray& line) { return line.startsWith(":NickName1!") && line.contains(" QUIT"); });
    EXPECT_TRUE(quit.has_value());
    EXPECT_FALSE(first->Connected()) << "the socket is closed";
    EXPECT_TRUE(ReceiveRemainder.isEmpty());
    expectIdleWindow();
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("QUIT\r\n"), clRed).has_value());

    // The timer keeps running; its next tick only re-arms it.
    IRCForm->Timer1Timer();
    EXPECT_EQ(IRCForm->Timer1->Interval(), 30000);
    EXPECT_TRUE(app.boxes.boxes.empty());

    // A new connection logs in again, its first line not joined to the old tail.
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    EXPECT_NE(ServerSocket, nullptr);
    peer.Send("WHOIS NickName1");
    EXPECT_TRUE(peer.WaitForLine(" 311 peer NickName1 ").has_value());
}

// Choosing a server and cancelling changes nothing of what the window
// shows; the new connection (OK) empties it.
TEST_F(Connection, ConnectThenCancelKeepsThePanesAndOkEmptiesThem)
{
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(peer.Join("#chat"));
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    ASSERT_TRUE(app.JoinWithButton("#chat"));
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"NickName1", "peer"}; }));
    peer.Say("#chat", "hello");
    ASSERT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText1, "[peer     ] hello"); }));
    IRCForm->Disconnect1->trigger();
    // A line of the system pane that no login writes.
    IRCForm->Edit2->setText("still there?");
    IRCForm->SendButtonClick();
    const QString notSent = "*** Not sent: there is no connection to a server";
    const QStringList dialog = ShownTexts(IRCForm->BigText1);
    const QStringList system = ShownTexts(IRCForm->BigText2);
    ASSERT_EQ(system.back(), notSent);

    IRCForm->Connect1->trigger();
    QTest::mouseClick(ConnectDlg->CancelBtn, Qt::LeftButton);

    EXPECT_EQ(ShownTexts(IRCForm->BigText1), dialog);
    EXPECT_EQ(ShownTexts(IRCForm->BigText2), system);
    EXPECT_EQ(ShownUsers(), (QStringList{"NickName1", "peer"}));
    EXPECT_EQ(IRCForm->Topic->currentText(), "#chat");
    EXPECT_EQ(IRCForm->Conversations().Count(), 1);
    expectIdleWindow();

    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));

    EXPECT_TRUE(ShownTexts(IRCForm->BigText1).isEmpty());
    EXPECT_FALSE(ShownTexts(IRCForm->BigText2).contains(notSent)) << "the old lines are gone";
    EXPECT_TRUE(ShownUsers().isEmpty());
    EXPECT_EQ(IRCForm->Topic->count(), 0);
    EXPECT_EQ(IRCForm->Conversations().Count(), 0);
}

TEST_F(Connection, DisconnectWithNickDueEndsTheLogin)
{
    app.Connect(server.Port());
    ASSERT_TRUE(WaitUntil([] { return LoginStep == 1; }));
    TSocket* socket = ServerSocket;

    IRCForm->Disconnect1Click();
    EXPECT_EQ(LoginStep, 0);
    EXPECT_FALSE(socket->Connected()) << "the socket is closed before the login is done";
    expectIdleWindow();

    const int from = int(app.TrafficLog().size());
    IRCForm->Timer1Timer();
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed, from).has_value());
    EXPECT_EQ(LoginStep, 0);
}

TEST_F(Connection, KilledServerIsNoticedAtOnce)
{
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    TSocket* socket = ServerSocket;
    CommonDlg->show();
    const int from = int(app.TrafficLog().size());

    QElapsedTimer clock;
    clock.start();
    server.Kill();
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 2000));
    RecordProperty("NoticedAfterMs", int(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("IRC Server Disconnected !")});
    EXPECT_FALSE(socket->Connected());
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("QUIT\r\n"), clRed, from).has_value());
    expectIdleWindow();
    EXPECT_FALSE(IRCForm->Timer1->IsRunning());
}

TEST_F(Connection, ConnectionCheckFindsTheSocketClosed)
{
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    IRCForm->CloseButtonClick(); // closed without telling the rest of the window
    EXPECT_TRUE(LoggedIn) << "nothing has noticed yet";

    // The check stops the timer before its box opens and changes the
    // state only once the box is closed.
    bool stoppedWhileOpen = false, loggedInWhileOpen = false;
    app.boxes.onOpen = [&] {
        stoppedWhileOpen = !IRCForm->Timer1->IsRunning() && IRCForm->Timer1->Interval() == 0;
        loggedInWhileOpen = LoggedIn;
    };
    CommonDlg->show();
    const int from = int(app.TrafficLog().size());
    IRCForm->Timer1Timer();

    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("IRC Server Disconnected !")});
    EXPECT_TRUE(stoppedWhileOpen);
    EXPECT_TRUE(loggedInWhileOpen);
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("QUIT\r\n"), clRed, from).has_value());
    expectIdleWindow();
    EXPECT_FALSE(IRCForm->Timer1->IsRunning());
}

TEST_F(Connection, ConnectThatNeverCompletesTimesOut)
{
    SilentListener silent;
    ASSERT_TRUE(silent.Ready());
    IRCForm->ClientSocket1->SetTimeOut(1);

    // The attempt has ended before the box opens: a connect that completed
    // while it is open must find no socket to log in on.
    bool statusHiddenWhileOpen = false, closedWhileOpen = false;
    app.boxes.onOpen = [&] {
        statusHiddenWhileOpen = !CommonDlg->isVisible();
        closedWhileOpen = IRCForm->ClientSocket1->Socket()->Handle() == INVALID_SOCKET;
    };
    QElapsedTimer clock;
    clock.start();
    app.Connect(silent.Port());
    ASSERT_TRUE(CommonDlg->isVisible());

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("Time Out for Connection !")});
    EXPECT_TRUE(statusHiddenWhileOpen);
    EXPECT_TRUE(closedWhileOpen);
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("QUIT\r\n"), clRed).has_value());
    expectIdleWindow();
    EXPECT_EQ(LoginStep, 0);
}

// A refused connect shows its error and nothing else: the status box is
// gone, the window is back at Connect, and no time-out follows; the next
// Connect reaches the server.
TEST_F(Connection, ARefusedConnectLeavesTheWindowAtConnect)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    app.Connect(closedPort);
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError),
              std::vector<QString>{QStringLiteral("Open failed: WSAECONNREFUSED (connection refused)")});
    EXPECT_FALSE(CommonDlg->isVisible());
    expectIdleWindow();
    EXPECT_FALSE(IRCForm->ClientSocket1->Timing()) << "no time-out follows";
    EXPECT_EQ(LoginStep, 0);

    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    peer.Send("WHOIS NickName1");
    EXPECT_TRUE(peer.WaitForLine(" 311 peer NickName1 ").has_value());
    EXPECT_EQ(app.boxes.boxes.size(), 1u);
}

TEST_F(Connection, ASecondOpenNeverReachesTheDestroyedSocket)
{
    // The connect dialog stays usable while logged in (its first showing
    // does not disable Connect), so a second OK replaces the socket object.
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    ConnectDlg->PortEdit->setText(QString::number(server.Port()));
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    EXPECT_EQ(ServerSocket, nullptr);
    EXPECT_FALSE(LoggedIn) << "the old connection ended; USER is not sent on the new one yet";

    IRCForm->Disconnect1Click(); // would close the destroyed socket object
    IRCForm->CloseButtonClick();
    expectIdleWindow();
}

TEST_F(Connection, CloseButtonClosesWithoutQuit)
{
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(peer.Join("#chat"));
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    IRCForm->SendMsgToServer("JOIN #chat");
    ASSERT_TRUE(peer.WaitForLine(":NickName1!").has_value());

    const int from = int(app.TrafficLog().size());
    IRCForm->CloseButtonClick();
    EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("QUIT"), clRed, from).has_value());
    EXPECT_TRUE(LoggedIn) << "nothing else changes";
    auto gone = peer.WaitForLine(" QUIT ");
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->contains(":QUIT")) << "the server reports a lost connection, not the program's QUIT";
}

TEST_F(Connection, DebugBoxSendsARawLineThatTheServerAnswers)
{
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    DebugBox->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(DebugBox));
    const int from = int(app.TrafficLog().size());

    QTest::keyClicks(DebugBox->Edit1, QStringLiteral("TIME"));
    QTest::keyClick(DebugBox->Edit1, Qt::Key_Return);

    EXPECT_TRUE(DebugBox->Edit1->text().isEmpty());
    auto sent = app.FindTraffic(QStringLiteral("TIME\r\n"), clRed, from);
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral(" 391 NickName1 ") + QString::fromLatin1(TestIrcServer::Name),
                                   clBlue, *sent)
                    .has_value());
}

namespace {

// chatova irc://127.0.0.1:PORT/#chat: the connect dialog opens preset with
// the server, OK logs in, and the channel is joined after the login.
TEST_F(Connection, AServerFromTheCommandLineIsPresetAndItsChannelJoined)
{
    QString error;
    const QString address = QStringLiteral("irc://127.0.0.1:%1/#chat").arg(server.Port());
    IRCForm->StartServer = ParseServerAddress(address, error);
    ASSERT_TRUE(IRCForm->StartServer.has_value()) << error.toStdString();
    IRCForm->FormActivate();
    ASSERT_TRUE(ConnectDlg->isVisible());
    EXPECT_EQ(ConnectDlg->HostNameEdit->currentText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ConnectDlg->PortEdit->text(), QString::number(server.Port()));

    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    const auto sent = app.WaitForTraffic(QStringLiteral("JOIN #chat\r\n"), clRed, 0, 5000);
    ASSERT_TRUE(sent.has_value()) << "no JOIN after the login";
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 "), clBlue).value_or(INT_MAX) < *sent)
        << "joined before the server's welcome";
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral("JOIN :#chat"), clBlue, *sent).has_value())
        << "the server did not confirm the join";
    EXPECT_EQ(IRCForm->Topic->currentText(), QStringLiteral("#chat"));
}

} // namespace

namespace {

// The end of an attempt, seen from a server of the test's own, which keeps
// every byte the program sent: once it sees the connection closed, nothing
// more can come.
class AttemptEnd : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listening()); }

    void expectEndedAtConnect()
    {
        ASSERT_TRUE(WaitUntil([this] { return !server.ClientConnected(); })) << "the program closed the connection";
        EXPECT_FALSE(CommonDlg->isVisible());
        EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
        EXPECT_EQ(LoginStep, 0);
        EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
        EXPECT_FALSE(IRCForm->ClientSocket1->Timing()) << "no time-out follows";
        // A tick that comes late finds no login step to send.
        const int from = int(app.TrafficLog().size());
        IRCForm->Timer1Timer();
        EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed, from).has_value());
        EXPECT_FALSE(app.FindTraffic(QStringLiteral("USER"), clRed, from).has_value());
        EXPECT_TRUE(app.boxes.boxes.empty());
    }

    ScriptedServer server;
    AppSession app;
};

} // namespace

// Abort while the connect is still under way ends the attempt: the
// connection the server takes is closed without a line.
TEST_F(AttemptEnd, AbortWhileConnectingEndsTheAttempt)
{
    app.Connect(server.Port());
    ASSERT_TRUE(CommonDlg->isVisible());
    ASSERT_EQ(LoginStep, 0) << "the connect has not completed yet";
    QTest::mouseClick(CommonDlg->CancelBtn, Qt::LeftButton);

    ASSERT_TRUE(server.Accept());
    expectEndedAtConnect();
    EXPECT_EQ(server.Received(), QByteArray());
}

// Abort between NICK and USER: QUIT goes out, USER never does. The
// capability negotiation's start goes with NICK.
TEST_F(AttemptEnd, AbortDuringTheLoginSendsNoUser)
{
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.WaitForReceived("NICK :NickName1\r\n").has_value());
    ASSERT_EQ(LoginStep, 2) << "USER is due";
    QTest::mouseClick(CommonDlg->CancelBtn, Qt::LeftButton);

    expectEndedAtConnect();
    EXPECT_EQ(server.Received(), QByteArray("CAP LS 302\r\nNICK :NickName1\r\nQUIT\r\n"));
}
