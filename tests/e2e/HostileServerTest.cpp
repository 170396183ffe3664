// Servers that flood, die or fall silent: the program neither crashes nor
// locks the user out behind boxes, and notices a lost connection soon.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/ScriptedServer.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/CaseNames.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"
#include "platform/Timer.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace e2e;

namespace {

// The most memory the process has held so far, in MiB.
qint64 peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return 0;
}

qsizetype systemLinesStartingWith(const QByteArray& start)
{
    const TBigText* pane = IRCForm->BigText2;
    qsizetype count = 0;
    for (int32_t i = 0; i < pane->Count(); ++i)
        count += pane->LineText(i).view().starts_with(start.toStdString()) ? 1 : 0;
    return count;
}

std::string lastSystemLine()
{
    const TBigText* pane = IRCForm->BigText2;
    return pane->Count() > 0 ? std::string(pane->LineText(pane->Count() - 1).view()) : std::string();
}

class HostileServer : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listening()); }

    // Connects through the dialog and waits for the program's USER line.
    void connectAndLogIn()
    {
        app.Connect(server.Port());
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(server.WaitForReceived("USER ").has_value());
        ASSERT_TRUE(WaitUntil([] { return LoggedIn; }));
    }
    // Runs whileOpen in the first box only; the later ones close at once.
    void inFirstBox(std::function<void()> whileOpen)
    {
        app.boxes.onOpen = [this, whileOpen] {
            if (app.boxes.boxes.size() == 1)
                whileOpen();
        };
    }
    static void expectIdleWindow()
    {
        EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
        EXPECT_EQ(IRCForm->ServerName->text(), QStringLiteral("Not Connected"));
        EXPECT_FALSE(LoggedIn);
        EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
    }

    ScriptedServer server;
    AppSession app;
};

TEST_F(HostileServer, RepeatedFailingLinesOpenOnlyAFewBoxesOneAtATime)
{
    connectAndLogIn();
    const qint64 memoryBefore = peakMemoryMiB();
    constexpr int Lines = 100000;
    QByteArray flood;
    for (int i = 0; i < Lines; ++i)
        flood += ":x :12 34\r\n";
    server.Send(flood + "PING :during\r\n:s 999 NickName1 :end of the flood\r\n");
    // The first box stays open until the whole flood has been read.
    bool answeredWhileOpen = false;
    inFirstBox([&] {
        answeredWhileOpen = server.Flush() && server.WaitForReceived("PONG ", 0, 20000).has_value();
    });

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitUntil([] { return lastSystemLine() == "? *** -  end of the flood "; }, 60000));
    RecordProperty("FloodHandledMs", int(clock.elapsed()));
    RecordProperty("PeakMemoryGrowthMiB", int(peakMemoryMiB() - memoryBefore));
    EXPECT_TRUE(answeredWhileOpen);
    EXPECT_EQ(app.boxes.boxes.size(), 5u);
    EXPECT_EQ(app.boxes.mostOpen, 1);
    EXPECT_LT(peakMemoryMiB() - memoryBefore, 512) << "a box per line would take gigabytes";
    // The pane keeps its newest lines: the folded errors before the end.
    const TBigText* pane = IRCForm->BigText2;
    EXPECT_EQ(pane->LineText(pane->Count() - 2).toQString(),
              QStringLiteral("*** ERROR : '12 34' is not a valid integer value"));

    // Still served: a probe after the flood is answered.
    const qsizetype from = server.Received().size();
    server.Send("PING :after\r\n");
    EXPECT_TRUE(server.WaitForReceived("PONG ", from).has_value());
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
}

TEST_F(HostileServer, ErrorReplyFloodKeepsTheConnectionAndGivesTheWindowBack)
{
    connectAndLogIn();
    constexpr int Replies = 10000;
    QByteArray flood;
    for (int i = 0; i < Replies; ++i)
        flood += ":irc.x 401 NickName1 nobody" + QByteArray::number(i) + " :No such nick\r\n";
    server.Send(flood + "PING :alive?\r\n");

    // The user leaves the first box open longer than the server waits for
    // its answer before it drops a client.
    constexpr int PingTimeOutMs = 1000;
    bool answeredInTime = false;
    inFirstBox([&] {
        QElapsedTimer open;
        open.start();
        answeredInTime = server.Flush() && server.WaitForReceived("PONG ", 0, PingTimeOutMs).has_value();
        RecordProperty("AnsweredAfterMs", int(open.elapsed()));
        if (!answeredInTime)
            server.Close();
        RunEventsFor(int(PingTimeOutMs * 3 / 2 - open.elapsed()));
    });

    ASSERT_TRUE(WaitUntil([] { return systemLinesStartingWith("*** ERROR : NickName1 nobody") >= Replies; }, 30000));
    EXPECT_TRUE(answeredInTime);
    EXPECT_TRUE(server.ClientConnected());
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
    EXPECT_EQ(app.boxes.boxes.size(), 5u);
    EXPECT_EQ(app.boxes.mostOpen, 1);
    EXPECT_EQ(app.boxes.open, 0) << "the window is the user's again";
    const TBigText* pane = IRCForm->BigText2;
    EXPECT_EQ(pane->LineText(pane->Count() - 1).toQString(),
              QStringLiteral("*** ERROR : NickName1 nobody%1 No such nick  ").arg(Replies - 1));

    // Disconnect reaches the server.
    const qsizetype from = server.Received().size();
    IRCForm->Disconnect1->trigger();
    EXPECT_TRUE(server.WaitForReceived("QUIT\r\n", from).has_value());
}

struct CloseCase {
    const char* name;
    bool reset;
    bool loggedIn;
};

class ServerGoes : public HostileServer, public testing::WithParamInterface<CloseCase> {};

TEST_P(ServerGoes, NoticedWithinASecond)
{
    const CloseCase& c = GetParam();
    if (c.loggedIn) {
        connectAndLogIn();
    } else {
        app.Connect(server.Port());
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(WaitUntil([] { return LoginStep == 1; }));
    }
    QElapsedTimer clock;
    clock.start();
    c.reset ? server.Reset() : server.Close();

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    RunEventsFor(200);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("IRC Server Disconnected !")});
    EXPECT_FALSE(CommonDlg->isVisible());
    expectIdleWindow();
}

const CloseCase closeCases[] = {
    {"closes during login", false, false},
    {"closes when logged in", false, true},
    {"resets during login", true, false},
    {"resets when logged in", true, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, ServerGoes, testing::ValuesIn(closeCases), CaseName);

TEST_F(HostileServer, ServerClosingAfterTheUsersDisconnectGetsNoBox)
{
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(WaitUntil([] { return LoginStep == 1; }));
    IRCForm->Disconnect1Click(); // before USER: the socket is left open
    ASSERT_TRUE(server.WaitForReceived("QUIT\r\n").has_value());
    server.Close();

    EXPECT_TRUE(WaitUntil([] { return !IRCForm->ClientSocket1->Connected(); }, 2000)) << "the close is taken";
    RunEventsFor(300);
    EXPECT_TRUE(app.boxes.boxes.empty());
    expectIdleWindow();
}

// A refused operator login leaves the connect dialog open on a live
// connection; OK there starts the next one while the old server is still up.
TEST_F(HostileServer, NewConnectionFromTheDialogLeavesNothingOfTheOldOne)
{
    connectAndLogIn();
    // The old server's last bytes start a line it never finishes.
    server.Send(":a 491 NickName1 :No O-lines for your host\r\n:a NOTICE NickName1 :tail");
    ASSERT_TRUE(WaitUntil([] { return ConnectDlg->isVisible() && !ReceiveRemainder.isEmpty(); }));

    ScriptedServer next;
    ASSERT_TRUE(next.Listening());
    const int from = int(app.TrafficLog().size());
    ConnectDlg->PortEdit->setText(QString::number(next.Port()));
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(next.Accept());
    ASSERT_TRUE(next.WaitForReceived("USER ").has_value());
    next.Send(":b 001 NickName1 :Welcome\r\n");
    const auto welcome = app.WaitForTraffic(QStringLiteral(" 001 NickName1 "), clBlue, from);
    ASSERT_TRUE(welcome.has_value());
    EXPECT_TRUE(app.TrafficLog()[size_t(*welcome)].text.startsWith(QStringLiteral(":b 001 ")));

    // The old server goes; the new connection is not its to end. The new
    // server's probe, sent after the close, is answered once the program
    // has seen it.
    server.Close();
    next.Send("PING :sync\r\n");
    ASSERT_TRUE(next.WaitForReceived("PONG :sync\r\n").has_value());
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError),
              std::vector<QString>{QStringLiteral("This IRC Server doesn't allow connections from the client's host as an operator.")});
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
    EXPECT_TRUE(next.ClientConnected());
}

// A server that refuses every nick: the user cancels the boxes, and once
// they are folded no nick goes out unasked, which the server would refuse
// again, and so on without end.
TEST_F(HostileServer, ServerRefusingEveryNickGetsNoEndlessNicks)
{
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    qsizetype refused = 0;
    auto nicksOffered = [&] {
        qsizetype offered = 0;
        for (const QByteArray& line : server.Received().split('\n'))
            offered += line.toUpper().startsWith("NICK ") ? 1 : 0;
        return offered;
    };
    WaitUntil(
        [&] {
            for (const qsizetype offered = nicksOffered(); refused < offered; ++refused)
                server.Send(":s 433 * NickName1 :Nickname is already in use\r\n");
            return false;
        },
        3000);

    RecordProperty("NicksOffered", int(nicksOffered()));
    // The login's nick, then one after each of the five boxes before the
    // folding (the second nick's notice, four input boxes).
    EXPECT_EQ(nicksOffered(), 6);
    EXPECT_EQ(app.boxes.boxes.size(), 5u);
    EXPECT_EQ(lastSystemLine(), "*** Both Nick Names Used");
    EXPECT_TRUE(server.ClientConnected());
}

// The silence limits shortened for one test.
class ShortSilence {
public:
    ShortSilence() { ConnectionTimes = {200, 1000, 2000}; }
    ~ShortSilence() { ConnectionTimes = {}; }
};

// The next connection from the dialog takes its time (a TLS server that
// never answers the handshake): the check does not take the old, ended
// connection for one that was lost.
TEST_F(HostileServer, ConnectionCheckWhileTheNextConnectionIsUnderWayGivesNoBox)
{
    ShortSilence times;
    connectAndLogIn();
    server.Send(":a 491 NickName1 :No O-lines for your host\r\n");
    ASSERT_TRUE(WaitUntil([] { return ConnectDlg->isVisible(); }));

    ScriptedServer next;
    ASSERT_TRUE(next.Listening());
    ConnectDlg->PortEdit->setText("+" + QString::number(next.Port()));
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(next.Accept());
    RunEventsFor(ConnectionTimes.Check * 4);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError),
              std::vector<QString>{QStringLiteral("This IRC Server doesn't allow connections from the client's host as an operator.")});
    EXPECT_TRUE(next.ClientConnected());
}

TEST_F(HostileServer, SilentServerIsProbedThenLost)
{
    ShortSilence times;
    QElapsedTimer clock;
    clock.start();
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());

    qint64 probedAt = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (probedAt < 0 && server.Received().contains("PING :127.0.0.1\r\n"))
                probedAt = clock.elapsed();
            return !app.boxes.boxes.empty();
        },
        5000));
    const qint64 lostAt = clock.elapsed();
    RecordProperty("ProbedAfterMs", int(probedAt));
    RecordProperty("LostAfterMs", int(lostAt));
    EXPECT_GE(probedAt, ConnectionTimes.ProbeAfter);
    EXPECT_GE(lostAt, ConnectionTimes.LostAfter);
    EXPECT_LT(lostAt, ConnectionTimes.LostAfter + ConnectionTimes.Check + 500);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("IRC Server Disconnected !")});
    expectIdleWindow();
    EXPECT_TRUE(WaitUntil([&] { return !server.ClientConnected(); })) << "the program closed its end";
}

TEST_F(HostileServer, QuietLiveServerAnswersTheProbeAndStays)
{
    ShortSilence times;
    TestIrcServer ngircd;
    ASSERT_TRUE(ngircd.Start()) << ngircd.Error().toStdString();
    ASSERT_TRUE(app.ConnectAndLogIn(ngircd.Port()));
    const int from = int(app.TrafficLog().size());

    RunEventsFor(ConnectionTimes.LostAfter * 2);
    EXPECT_TRUE(app.boxes.boxes.empty());
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
    const auto probe = app.FindTraffic(QStringLiteral("PING :127.0.0.1\r\n"), clRed, from);
    ASSERT_TRUE(probe.has_value());
    EXPECT_TRUE(app.FindTraffic(QStringLiteral(" PONG "), clBlue, *probe).has_value());
}

TEST_F(HostileServer, DisconnectInsideAnErrorLineLeavesNothingForTheNextConnection)
{
    connectAndLogIn();
    // The server's last words end in the start of a line it never finishes.
    server.Send("ERROR :Closing Link: bye\r\n:irc.x NOTICE NickName1 :bye");
    ASSERT_TRUE(WaitUntil([] { return ConnectDlg->isVisible(); }));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("Closing Link: bye")});
    EXPECT_TRUE(ReceiveRemainder.isEmpty());

    TestIrcServer ngircd;
    ASSERT_TRUE(ngircd.Start()) << ngircd.Error().toStdString();
    const int from = int(app.TrafficLog().size());
    ASSERT_TRUE(app.ConnectAndLogIn(ngircd.Port()));
    const auto welcome = app.FindTraffic(QStringLiteral(" 001 NickName1 "), clBlue, from);
    ASSERT_TRUE(welcome.has_value());
    EXPECT_TRUE(app.TrafficLog()[size_t(*welcome)].text.startsWith(QStringLiteral(":irc.chatova.test 001 ")));
    const std::vector<TrafficLine> log = app.TrafficLog();
    for (size_t i = size_t(from); i < log.size(); ++i)
        EXPECT_FALSE(log[i].text.contains(QStringLiteral(":bye"))) << log[i].text.toStdString();
    EXPECT_EQ(app.boxes.boxes.size(), 1u);
}

} // namespace
