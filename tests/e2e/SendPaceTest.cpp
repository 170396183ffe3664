// What the user types arrives at servers that keep their own flood limits
// (ngircd and InspIRCd as installed): long messages in pieces, a paste of
// fifty lines at the send queue's pace; the same paste sent without the
// pace shows that the limits are real. The keep-alive answer never waits
// behind the queue.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/BothServers.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/ScriptedServer.h"
#include "tests/e2e/TypedLongMessages.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "net/Sockets.h"
#include "platform/Color.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <iostream>
#include <vector>

using namespace e2e;

namespace {

// Both servers take a line a second after a burst of five without holding
// any back (measured with their default settings); the program's own
// interval is twice that. The tests use the measured rate so that fifty
// lines take under a minute.
constexpr TSendPace MeasuredSafePace{5, 1000};

// Fifty lines of 200 characters: together more than InspIRCd's 8 KB
// receive queue.
QStringList fiftyLines()
{
    QStringList lines;
    for (int i = 1; i <= 50; ++i)
        lines << QString("line %1 ").arg(i, 2, 10, QChar('0')) + QString(192, QChar('x'));
    return lines;
}

template <typename Server>
class SendPace : public testing::Test {
protected:
    void SetUp() override
    {
        server.UseDefaultFloodLimits();
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
        ASSERT_TRUE(bob.Connect(server.Port()));
        IRCForm->UserName->setText("bob");
        IRCForm->SayRB->setChecked(true);
    }
    // Pastes the lines into the message field and presses Enter, answering
    // Yes to the question a paste of more than five lines asks.
    void paste(const QStringList& lines)
    {
        app.boxes.answers.push_back({true, {}});
        IRCForm->Edit2->setText(lines.join('\n'));
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }

    Server server;
    AppSession app;
    PeerClient bob{"bob"};
};

TYPED_TEST_SUITE(SendPace, BothServers);

TYPED_TEST(SendPace, LongMessagesReachTheOtherClientWhole)
{
    SendQueue.Pace = MeasuredSafePace;
    const std::vector<TTypedLongMessage> typed = TypedLongMessages("bob");
    for (const TTypedLongMessage& t : typed) {
        t.kind->setChecked(true);
        IRCForm->Edit2->setText(t.text);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    for (const TTypedLongMessage& t : typed) {
        int pieces = 0;
        ExpectArrivesWhole(this->bob, t, 15000, pieces);
    }
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
}

TYPED_TEST(SendPace, APasteOfFiftyLinesArrivesCompleteInOrderAndTheUserStays)
{
    SendQueue.Pace = MeasuredSafePace;
    const QStringList lines = fiftyLines();
    QElapsedTimer took;
    took.start();

    this->paste(lines);

    for (const QString& line : lines)
        ASSERT_TRUE(this->bob.WaitForLine("PRIVMSG bob :" + line.toLatin1(), 15000).has_value())
            << line.left(7).toStdString();
    // In order: each was found after the one before it.
    std::cout << "fifty lines reached the other client in " << took.elapsed() << " ms\n";
    // Still connected: the server answers.
    IRCForm->SendMsgToServer("PING :still-here");
    EXPECT_TRUE(this->app.WaitForTraffic("still-here", clBlue, 0, 15000).has_value());
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
}

// Without the pace (the tests' switch, an interval of 0), the same paste
// goes out at once. Sent twice: fifty lines pass InspIRCd's receive queue
// of 8 KB by only a line or two once the server has taken the first ten,
// and on a busy machine the server may take a few more before the rest
// arrives.
TEST(UnpacedPaste, GetsTheUserDroppedByInspircd)
{
    TestInspircd server;
    server.UseDefaultFloodLimits();
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    AppSession app;
    app.SetNickNames("ann", "ann2");
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    IRCForm->UserName->setText("ann");
    IRCForm->SayRB->setChecked(true);
    app.boxes.answers.push_back({true, {}});
    IRCForm->Edit2->setText((fiftyLines() + fiftyLines()).join('\n'));
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    EXPECT_TRUE(app.WaitForTraffic("RecvQ exceeded", clBlue, 0, 10000).has_value());
    EXPECT_TRUE(WaitUntil([] { return !IRCForm->ClientSocket1->Connected(); }, 10000));
}

TEST(UnpacedPaste, IsHeldBackByNgircd)
{
    // ngircd does not drop the client: it takes its lines at its own pace,
    // so the last reaches the other client long after it was sent.
    TestIrcServer server;
    server.UseDefaultFloodLimits();
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    AppSession app;
    app.SetNickNames("ann", "ann2");
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));
    IRCForm->UserName->setText("bob");
    IRCForm->SayRB->setChecked(true);
    app.boxes.answers.push_back({true, {}});
    IRCForm->Edit2->setText(fiftyLines().join('\n'));
    QElapsedTimer took;
    took.start();
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    ASSERT_TRUE(bob.WaitForLine("PRIVMSG bob :line 50 ", 60000).has_value());
    std::cout << "ngircd relayed the fifty unpaced lines in " << took.elapsed() << " ms\n";
    EXPECT_GT(took.elapsed(), 5000);
}

TEST(KeepAlive, IsAnsweredAtOnceWhileTheQueueHoldsFiftyLines)
{
    ScriptedServer server;
    ASSERT_TRUE(server.Listening());
    AppSession app;
    app.SetNickNames("ann", "ann2");
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.WaitForReceived("USER ").has_value());
    server.Send(":irc.test 001 ann :Welcome\r\n");
    ASSERT_TRUE(app.WaitForTraffic(" 001 ann ", clBlue).has_value());
    SendQueue.Pace = TSendPace{};
    IRCForm->UserName->setText("bob");
    IRCForm->SayRB->setChecked(true);
    app.boxes.answers.push_back({true, {}});
    IRCForm->Edit2->setText(fiftyLines().join('\n'));
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    ASSERT_EQ(SendQueue.Waiting().size(), 45u);
    // The burst has arrived; the rest waits.
    const std::optional<qsizetype> burst = server.WaitForReceived("line 05 ");
    ASSERT_TRUE(burst.has_value());
    const std::optional<qsizetype> before = server.WaitForReceived("\r\n", *burst);
    ASSERT_TRUE(before.has_value());

    QElapsedTimer answer;
    answer.start();
    server.Send("PING :probe\r\n");
    const std::optional<qsizetype> pong = server.WaitForReceived("PONG :probe\r\n", *before);

    ASSERT_TRUE(pong.has_value());
    std::cout << "the probe was answered in " << answer.elapsed() << " ms\n";
    // Nothing of the queue went before it.
    EXPECT_EQ(server.Received().mid(*before), "PONG :probe\r\n");
}

} // namespace
