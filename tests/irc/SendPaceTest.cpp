// The send queue on a real connection: a burst, then the pace, the
// keep-alive answer ahead of the waiting lines, what a full queue and the
// end of the connection do with them.
#include "PipelineFixture.h"
#include "SocketPeer.h"

#include "app/ConnectionState.h"
#include "irc/WaitingEchoes.h"
#include "widgets/BigText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

namespace {

class SendPaceTest : public PipelineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ready());
        // Past the login, whose lines never wait.
        Welcomed = true;
        SendQueue.Pace = {2, 100};
    }
    static QByteArray lines(int from, int to)
    {
        QByteArray bytes;
        for (int i = from; i <= to; ++i)
            bytes += "PRIVMSG #c :" + QByteArray::number(i) + "\r\n";
        return bytes;
    }
    void sendLines(int count)
    {
        for (int i = 1; i <= count; ++i)
            form().SendMsgToServer("PRIVMSG #c :" + ShortString(std::to_string(i)));
    }

    static bool systemPaneHas(const std::string& text)
    {
        const std::vector<std::string> texts = TextsOf(systemPane());
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    SocketPeer server{form()};
};

TEST_F(SendPaceTest, LinesBeyondTheBurstFollowAtThePaceInOrder)
{
    sendLines(6);

    // The keep-alive answer goes ahead of the four that wait.
    EXPECT_EQ(server.ReceiveBeforeSync(), lines(1, 2));
    EXPECT_EQ(SendQueue.Waiting().size(), 4u);
    EXPECT_EQ(server.Receive(lines(3, 6).size()), lines(3, 6));
    EXPECT_TRUE(SendQueue.Waiting().empty());
    // Every line was logged when it was given, in order.
    EXPECT_EQ(sent().size(), 7u);
}

TEST_F(SendPaceTest, QuitGoesAheadAndTheEndOfTheConnectionDropsTheWaitingLines)
{
    sendLines(10);

    form().Disconnect1Click();

    EXPECT_EQ(server.ReceiveNothing(), lines(1, 2) + "QUIT\r\n");
    EXPECT_TRUE(SendQueue.Waiting().empty());
    EXPECT_EQ(TextsOf(systemPane(), clBlue).back(), "*** 8 lines waiting to be sent were dropped: the connection ended");
}

TEST_F(SendPaceTest, TheServerClosingDropsTheWaitingLines)
{
    sendLines(5);
    server.Close();

    ASSERT_TRUE(WaitUntil([] { return SendQueue.Waiting().empty(); }));
    EXPECT_TRUE(systemPaneHas("*** 3 lines waiting to be sent were dropped: the connection ended"));
}

TEST_F(SendPaceTest, AHugePasteIsAskedOnceAndTheQueueStaysBounded)
{
    QStringList pasted;
    for (int i = 0; i < 100000; ++i)
        pasted << QString::number(i % 10);
    IRCForm->UserName->setText("#c");
    IRCForm->SayRB->setChecked(true);
    QApplication::clipboard()->setText(pasted.join('\n'));
    IRCForm->Edit2->setFocus();
    IRCForm->Edit2->paste();
    // The field holds what fits and says that the rest was left out.
    EXPECT_EQ(IRCForm->Edit2->text().size(), IRCForm->Edit2->maxLength());
    EXPECT_TRUE(systemPaneHas("*** The message field holds at most 32767 characters: the rest was left out"));
    boxes.answers.push_back({true, {}});

    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Send 16384 lines to #c?");
    EXPECT_EQ(SendQueue.Waiting().size(), TSendQueue::MaxLines);
    // The lines refused are neither echoed nor counted as sent.
    const int32_t echoes = dialogPane()->Count();
    EXPECT_EQ(echoes, int32_t(2 + TSendQueue::MaxLines));
    ASSERT_TRUE(WaitUntil([] { return systemPaneHas("*** The send queue is full: 15382 lines were not sent"); }));

    // Meanwhile the pace has sent a few more.
    const size_t waiting = SendQueue.Waiting().size();
    EXPECT_GT(waiting, 0u);
    form().Disconnect1Click();
    EXPECT_TRUE(SendQueue.Waiting().empty());
    EXPECT_TRUE(systemPaneHas("*** " + std::to_string(waiting) +
                              " lines waiting to be sent were dropped: the connection ended"));
}

TEST_F(SendPaceTest, AnEchoIsMarkedWhileItsLineWaitsAndStaysMarkedWhenDropped)
{
    SendQueue.Pace = {1, 1000};
    const auto markAfter = TWaitingEchoes::MarkAfter;
    TWaitingEchoes::MarkAfter = std::chrono::milliseconds(200);
    IRCForm->UserName->setText("#c");
    IRCForm->SayRB->setChecked(true);
    for (const char* typed : {"one", "two", "three", "four"}) {
        IRCForm->Edit2->setText(typed);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    TBigText& pane = *dialogPane();
    ASSERT_EQ(pane.Count(), 4);
    const auto marked = [&](int32_t line) { return (pane.LineAttributes(line).FontStyle & fsItalic) != 0; };
    EXPECT_FALSE(marked(1)) << "shown as given: it has not waited a second yet";

    // The first went at once; the others go a line a second, and
    // their echoes are marked after 200 ms until their lines go.
    ASSERT_TRUE(WaitUntil([&] { return marked(1) && marked(2) && marked(3); }));
    EXPECT_FALSE(marked(0));
    ASSERT_TRUE(WaitUntil([&] { return !marked(1); }));
    EXPECT_TRUE(marked(2) && marked(3));
    const QByteArray firstTwo = "PRIVMSG #c :one\r\nPRIVMSG #c :two\r\n";
    EXPECT_EQ(server.Receive(firstTwo.size()), firstTwo);

    // Dropped with the connection, the two never sent stay marked.
    form().Disconnect1Click();
    EXPECT_FALSE(marked(0) || marked(1));
    EXPECT_TRUE(marked(2) && marked(3));
    TWaitingEchoes::MarkAfter = markAfter;
}

} // namespace
