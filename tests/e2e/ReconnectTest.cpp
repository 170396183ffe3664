// Staying connected: a lost connection is opened again by itself, after
// waits that grow while the server refuses, the channels are joined again
// and the panes keep what they showed; Disconnect stops the waiting, and
// with reconnecting off a loss ends in the error box as before.
#include "tests/e2e/AppSession.h"
#include "tests/support/PaneTexts.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/ScriptedServer.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/net/NetTest.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Ircconn.h"
#include "irc/WakeWatch.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <iostream>
#include <optional>

using namespace e2e;

namespace {

// Lines of the system pane that hold the text.
int systemLinesWith(const QString& text)
{
    int count = 0;
    for (const QString& line : ShownTexts(IRCForm->BigText2))
        count += line.contains(text) ? 1 : 0;
    return count;
}

bool dialogPaneHolds(const QString& text)
{
    for (const QString& line : ShownTexts(IRCForm->BigText1))
        if (line.contains(text))
            return true;
    return false;
}

// Counts the log entries from index `from` on that are red, the colour of sent traffic, and hold
// the text. The match is case-sensitive, so a search for NICK is not satisfied by the name
// NickName1.
int sentCount(const AppSession& app, const QString& text, int from = 0)
{
    int count = 0;
    const std::vector<TrafficLine> log = app.TrafficLog();
    for (size_t i = size_t(from); i < log.size(); ++i)
        count += log[i].color == clRed && log[i].text.contains(text) ? 1 : 0;
    return count;
}

// The fixture only starts the server; each test logs in itself, because some must change the
// waiting times or the resolver first. The app is declared after the server and so is destroyed
// before it, which keeps the end of a test from looking like a lost connection.
class Reconnect : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.Error().toStdString(); }

    void logInReconnecting()
    {
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
        IRCForm->Reconnect1->setChecked(true);
    }

    // Logged in with reconnecting on, the server lost and back on its
    // port while the first wait (300 ms) runs.
    void waitAfterALoss()
    {
        ReconnectTimes.FirstWaitMs = 300;
        // A failed ASSERT inside a helper only returns from that helper. This wrapper ends the
        // caller as well, so the server is not killed when there was no login.
        ASSERT_NO_FATAL_FAILURE(logInReconnecting());
        server.Kill();
        ASSERT_TRUE(WaitUntil([] { return systemLinesWith(QStringLiteral("; reconnecting in")) == 1; }, 3000));
        // With the server back, an attempt that should not happen would succeed and leave traffic,
        // so the tests that expect silence do not pass just because nobody was listening.
        ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    }

    TestIrcServer server;
    AppSession app;
};

TEST_F(Reconnect, AfterTheServerRestartedTheChannelsAreJoinedAgainAndThePaneKeepsItsLines)
{
    logInReconnecting();
    ASSERT_TRUE(app.JoinWithButton(QStringLiteral("#one")));
    // The second through the channel field's Enter, which joins while the
    // Join button is disabled.
    IRCForm->Topic->setEditText(QStringLiteral("#two sesame"));
    int enter = 13;
    IRCForm->TopicKeyDown(IRCForm->Topic, enter, Qt::NoModifier);
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" JOIN :#two"), clBlue).has_value());
    {
        PeerClient before("bob");
        ASSERT_TRUE(before.Connect(server.Port()));
        ASSERT_TRUE(before.Join("#two"));
        before.Say("#two", "said before the restart");
        ASSERT_TRUE(WaitUntil([] { return dialogPaneHolds(QStringLiteral("said before the restart")); }));
    }
    // Taken after bob's message has reached the pane, so the later comparison covers talk from
    // before the loss as well as the program's own lines.
    const QStringList dialogBefore = ShownTexts(IRCForm->BigText1);

    server.Kill();
    ASSERT_TRUE(WaitUntil([] { return systemLinesWith(QStringLiteral("*** Connection lost (")) == 1; }, 3000));
    // This test leaves the reconnect times alone, so the line names the normal first wait of 2 s.
    // That is also why the waits after the restart allow up to 6 s.
    EXPECT_EQ(systemLinesWith(QStringLiteral("; reconnecting in 2 s")), 1);
    EXPECT_TRUE(IRCForm->Disconnect1->isEnabled()) << "Disconnect stops the waiting";
    EXPECT_EQ(IRCForm->ServerName->text(), QStringLiteral("Not Connected"));

    // Marks the end of the first connection's traffic. Without it the JOIN lines of the first
    // login would satisfy the searches below.
    const int from = int(app.TrafficLog().size());
    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    // The channels' members are back before the program is.
    PeerClient peer("carol");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(peer.Join("#one"));
    ASSERT_TRUE(peer.Join("#two"));

    EXPECT_TRUE(peer.WaitForLine(":NickName1!", 6000).has_value());
    // Both waits search from the same mark, so the server may echo the two joins in either order.
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" JOIN :#two"), clBlue, from, 6000).has_value());
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" JOIN :#one"), clBlue, from, 3000).has_value());
    RecordProperty("RestartToRejoinMs", int(sinceRestart.elapsed()));
    std::cout << "restart to rejoin: " << sinceRestart.elapsed() << " ms\n";

    EXPECT_EQ(sentCount(app, QStringLiteral("JOIN #one\r\n"), from), 1);
    EXPECT_EQ(sentCount(app, QStringLiteral("JOIN #two sesame\r\n"), from), 1) << "joined again with its key";
    // The earlier wait for NickName1 already used up the first line from that nick, so this one
    // must find a further JOIN: the peer sits in both channels and sees the program enter each.
    EXPECT_TRUE(peer.WaitForLine([](const QByteArray& l) { return l.startsWith(":NickName1!") && l.contains("JOIN"); })
                    .has_value());
    EXPECT_EQ(IRCForm->ServerName->text(), ConnectDlg->HostNameEdit->currentText());
    EXPECT_FALSE(IRCForm->Connect1->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    // Each old line is looked up by itself instead of comparing the whole pane, since the
    // reconnect may have added lines of its own.
    for (const QString& line : dialogBefore)
        EXPECT_TRUE(ShownTexts(IRCForm->BigText1).contains(line)) << line.toStdString();
    EXPECT_EQ(systemLinesWith(QStringLiteral("*** Reconnected to 127.0.0.1")), 1);
    EXPECT_TRUE(app.boxes.boxes.empty()) << "no box on the way";

    // A peer's talk reaches the pane again.
    peer.Say("#two", "said after the restart");
    EXPECT_TRUE(WaitUntil([] { return dialogPaneHolds(QStringLiteral("said after the restart")); }));
}

TEST_F(Reconnect, WithReconnectingOffTheLossShowsTheBoxAndNothingReconnects)
{
    // Short enough that a reconnect started by mistake would come well within the 600 ms watched
    // below; with the normal 2 s the test would end before it.
    ReconnectTimes.FirstWaitMs = 100;
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    ASSERT_FALSE(IRCForm->Reconnect1->isChecked());
    server.Kill();
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("IRC Server Disconnected !")});
    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();

    const int from = int(app.TrafficLog().size());
    RunEventsFor(600);
    // A login sends NICK, so a count of zero means that no new login was begun, although the
    // restarted server would have accepted one.
    EXPECT_EQ(sentCount(app, QStringLiteral("NICK"), from), 0);
    EXPECT_FALSE(IRCForm->ReconnectTimer->isActive());
    EXPECT_EQ(systemLinesWith(QStringLiteral("reconnecting")), 0);
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
}

TEST_F(Reconnect, DisconnectWhileWaitingStopsTheAttempts)
{
    ASSERT_NO_FATAL_FAILURE(waitAfterALoss());

    const int from = int(app.TrafficLog().size());
    IRCForm->Disconnect1->trigger();
    // The first wait is 300 ms and may be stretched by a fifth: 300 * 6 / 5 = 360. Twice that plus
    // 200 gives 920 ms, long after a timer left running would have fired.
    RunEventsFor(2 * 360 + 200); // twice the longest first wait, and some
    EXPECT_EQ(sentCount(app, QStringLiteral("NICK"), from), 0);
    EXPECT_EQ(systemLinesWith(QStringLiteral("*** Reconnecting to")), 0);
    EXPECT_FALSE(IRCForm->ReconnectTimer->isActive());
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
}

TEST_F(Reconnect, ConnectWhileWaitingMakesOneConnection)
{
    ASSERT_NO_FATAL_FAILURE(waitAfterALoss());

    const int from = int(app.TrafficLog().size());
    app.Connect(server.Port());
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 "), clBlue, from, 4000).has_value());
    RunEventsFor(2 * 360 + 200);
    // Exactly one NICK: the connection made by hand. A wait that was not cancelled would fire
    // during the 920 ms above and add a second.
    EXPECT_EQ(sentCount(app, QStringLiteral("NICK"), from), 1);
    EXPECT_EQ(systemLinesWith(QStringLiteral("*** Reconnecting to")), 0);
    EXPECT_FALSE(IRCForm->ReconnectTimer->isActive());
}

// The network's name stops resolving while the program waits to reconnect
// (the resolver is down with the link): each attempt that finds no address
// is a system line and a longer wait, never a box; once the name resolves
// again the program is back.
TEST_F(Reconnect, ANameThatNoLongerResolvesIsAFailedAttempt)
{
    ReconnectTimes.FirstWaitMs = 100;
    std::optional<FakeResolver> resolver;
    resolver.emplace(0, QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)});
    IRCForm->Reconnect1->setChecked(true);
    const int from = int(app.TrafficLog().size());
    app.Connect(server.Port(), QStringLiteral("irc.chatova.test"));
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 "), clBlue, from, 4000).has_value());

    // Replacing the resolver destroys the old one and installs one that finds no address. It
    // happens before the server is killed, so the very first attempt already fails on the name.
    resolver.emplace(0, QList<QHostAddress>{});
    QElapsedTimer clock;
    clock.start();
    server.Kill();
    const QString failed = QStringLiteral("*** Reconnect failed (Can't find host irc.chatova.test); reconnecting in");
    // Two failures are needed: the second can only come if the first one started another wait.
    // With waits of 100 and 200 ms, each up to a fifth longer, both are due after about 360 ms.
    ASSERT_TRUE(WaitUntil([&] { return systemLinesWith(failed) >= 2; }, 3000));
    EXPECT_LT(clock.elapsed(), 2000) << "each failure is known as soon as the resolver answers";
    EXPECT_TRUE(app.boxes.boxes.empty());
    EXPECT_FALSE(IRCForm->ClientSocket1->Timing()) << "no time-out left to end the attempt later";

    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    const int back = int(app.TrafficLog().size());
    // The name resolves again only once the server is listening, so the next attempt that finds an
    // address also finds the server.
    resolver.emplace(0, QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)});
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 "), clBlue, back, 4000).has_value());
    EXPECT_TRUE(app.boxes.boxes.empty());
}

// A server that takes each connection and ends it at once: as a crashed
// service behind a proxy, or one that refuses the user for good (a ban:
// reply 465 and ERROR before closing).
class RefusingServer {
public:
    // Listens on a free port chosen by the system. Connections are handled from the event loop, so
    // the clock started at the end of the constructor is running before the first one is recorded.
    explicit RefusingServer(QByteArray farewell) : farewell(std::move(farewell))
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = server.nextPendingConnection()) {
                accepted.push_back(clock.elapsed());
                // The member is named through this-> because the constructor's parameter has the
                // same name and has already been moved from.
                client->write(this->farewell);
                // Closing this way first sends what was written, so the client gets the whole
                // farewell before the connection ends.
                client->disconnectFromHost();
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
        clock.start();
    }
    quint16 Port() const { return server.serverPort(); }

    std::vector<qint64> accepted; // ms since the start
private:
    QByteArray farewell;
    QTcpServer server;
    QElapsedTimer clock;
};

struct RefusalCase {
    const char* name;
    // What the server writes before it closes; when empty, the connection ends without a word.
    QByteArray farewell;
};

const RefusalCase refusals[] = {
    {"closes at once", ""},
    {"bans the user", ":irc.test 465 NickName1 :You are banned from this server\r\nERROR :Closing Link: banned\r\n"},
};

// The fixture holds only the app, since the server depends on the case's farewell and is built in
// the test body.
class RefusedReconnect : public testing::TestWithParam<RefusalCase> {
protected:
    AppSession app;
};

// Scaled down: a first wait of 100 ms stands for 2 s.
TEST_P(RefusedReconnect, EachAttemptWaitsTwiceAsLongNeverLess)
{
    ReconnectTimes.FirstWaitMs = 100;
    RefusingServer server(GetParam().farewell);
    ASSERT_NE(server.Port(), 0);
    IRCForm->Reconnect1->setChecked(true);
    app.Connect(server.Port());
    // Five connections are the one made by hand and four reconnects. Their waits add up to 100 +
    // 200 + 400 + 800 = 1500 ms, or 1800 ms with the longest jitter, well inside the limit.
    ASSERT_TRUE(WaitUntil([&] { return server.accepted.size() >= 5; }, 6000));
    IRCForm->Disconnect1->trigger();

    for (size_t i = 1; i < 5; ++i) {
        const qint64 gap = server.accepted[i] - server.accepted[i - 1];
        // Doubles with each loss: 100 ms for i = 1, 800 ms for i = 4. The last gap may therefore
        // lie between 800 and 800 * 6 / 5 + 400 = 1360 ms.
        const qint64 base = qint64(100) << (i - 1);
        EXPECT_GE(gap, base) << "attempt " << i;
        EXPECT_LE(gap, base * 6 / 5 + 400) << "attempt " << i; // a fifth of jitter, and a loaded machine
    }
    // Four losses must have been announced for five connections to exist. The fifth may or may not
    // have been noticed when Disconnect was pressed, hence "at least".
    EXPECT_GE(systemLinesWith(QStringLiteral("reconnecting in")), 4) << "one line for each loss";
    // No box but the server's own words of refusal.
    for (const QString& box : app.boxes.messages(TMsgDlgType::mtError))
        EXPECT_TRUE(box.contains(QStringLiteral("banned"))) << box.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, RefusedReconnect, testing::ValuesIn(refusals), CaseName);

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

TEST(RefusedReconnectForLong, AHundredAttemptsLeaveNoHandleBehind)
{
    AppSession app;
    // Very short waits, so that more than a hundred attempts fit into the time allowed below.
    ReconnectTimes = {1, 4, 60000};
    RefusingServer server("");
    IRCForm->Reconnect1->setChecked(true);
    app.Connect(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return server.accepted.size() >= 10; }, 5000));
    // The baseline is taken after ten connections and not at the start, so that things opened once
    // by the first attempts do not count as growth.
    const int filesAfterTen = openFiles();
    ASSERT_TRUE(WaitUntil([&] { return server.accepted.size() >= 110; }, 20000));
    IRCForm->Disconnect1->trigger();
    RunEventsFor(50);
    EXPECT_LE(openFiles(), filesAfterTen + 2);
    EXPECT_LE(Reconnection.Policy.Attempts(), 0) << "Disconnect started the count again";
    EXPECT_FALSE(IRCForm->ReconnectTimer->isActive());
}

// The wall clock moved an hour ahead of the monotonic one, as after a
// suspend; the watch looks every 20 ms instead of every 2 s.
void sleepAnHour()
{
    // The offset is constant: the wall clock jumps by 3600000 ms once and then runs on at its
    // normal pace, so it looks like a single sleep.
    IRCForm->WakeWatch->WallClock = [] { return QDateTime::currentMSecsSinceEpoch() + 3600000; };
}

void watchClosely()
{
    // The tests call this before sleepAnHour, so that the clock moves while the watch is already
    // running.
    IRCForm->WakeWatch->Start(20, ConnectionTimes.Check);
}

TEST_F(Reconnect, AfterASleepALiveLinkIsProbedAtOnceAndStays)
{
    ConnectionTimes.WakeAnswer = 500;
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    watchClosely();
    RunEventsFor(100);
    const int from = int(app.TrafficLog().size());
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("PING"), clRed, from).has_value()) << "no probe without a sleep";

    QElapsedTimer clock;
    clock.start();
    sleepAnHour();
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral("PING :127.0.0.1\r\n"), clRed, from, 1000).has_value());
    RecordProperty("WakeToProbeMs", int(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral("PONG"), clBlue, from).has_value());
    // Runs 200 ms past the time allowed for the answer. Still being logged in afterwards shows
    // that the PONG called off the deadline, not merely that it had not yet come.
    RunEventsFor(ConnectionTimes.WakeAnswer + 200);
    EXPECT_TRUE(LoggedIn);
    EXPECT_TRUE(app.boxes.boxes.empty());
    EXPECT_EQ(IRCForm->Timer1->Interval(), ConnectionTimes.Check) << "back to the usual check";
}

TEST(WakeProbe, AfterASleepADeadLinkIsFoundWithinTheAnswerTime)
{
    AppSession app;
    ConnectionTimes.WakeAnswer = 300;
    ScriptedServer server; // takes the connection and never answers, as a link gone dead in the sleep
    ASSERT_TRUE(server.Listening());
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    // The login counts as done although this server has sent nothing, so a silent server is enough
    // to stand for an established link.
    ASSERT_TRUE(WaitUntil([] { return LoggedIn; }, 3000));
    watchClosely();

    QElapsedTimer clock;
    clock.start();
    sleepAnHour();
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    RecordProperty("WakeToLossMs", int(clock.elapsed()));
    // The loss is due after one look of 20 ms and the 300 ms allowed for the answer; the rest is
    // room for a slow machine.
    EXPECT_LT(clock.elapsed(), 1500) << "not after the two minutes of the silence check";
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("IRC Server Disconnected !")});
    // Ties the loss to a probe that went unanswered; the box alone would look the same after any
    // other disconnect.
    EXPECT_TRUE(server.WaitForReceived("PING :127.0.0.1\r\n").has_value());
}

TEST(WakeProbe, WithReconnectingOnADeadLinkAfterASleepIsReconnected)
{
    AppSession app;
    ConnectionTimes.WakeAnswer = 300;
    ReconnectTimes.FirstWaitMs = 100;
    ScriptedServer server;
    ASSERT_TRUE(server.Listening());
    IRCForm->Reconnect1->setChecked(true);
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(WaitUntil([] { return LoggedIn; }, 3000));
    watchClosely();
    sleepAnHour();
    // With reconnecting on, the loss is told as a line in the system pane that gives its reason,
    // where the test above expects the error box.
    ASSERT_TRUE(WaitUntil([] { return systemLinesWith(QStringLiteral("no answer after the machine woke up")) == 1; },
                          3000));
    // The server accepts a second time, which succeeds only if the program opened a new connection
    // after its wait of 100 ms.
    EXPECT_TRUE(server.Accept()) << "the next attempt";
    EXPECT_TRUE(app.boxes.boxes.empty());
}

} // namespace
