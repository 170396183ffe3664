// Boxes raised by server lines: one at a time, the connection served while
// one is open, a flood folded into the system pane, and the end of the
// connection seen through them.
#include "PipelineFixture.h"
#include "SocketPeer.h"

#include "tests/support/QtPrinters.h"

#include "dialogs/Ircconn.h"
#include "irc/WaitingLines.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <sys/ioctl.h>

namespace {

const std::string errorReply = ":s 401 me bob :No such nick";

struct FloodCase {
    const char* name;
    std::string line;
    bool inputBox;
    QString boxText;         // the box's text, or the input box's prompt
    std::string foldedLine;  // what a folded box leaves in the system pane
};

const FloodCase floodCases[] = {
    {"error reply", errorReply, false, "me bob No such nick  ", "*** ERROR : me bob No such nick  "},
    {"information", ":s 381 me :You are now an IRC operator", false, "You are now an IRC operator",
     "*** You are now an IRC operator"},
    {"failing line", ":x :12 34", false, "'12 34' is not a valid integer value",
     "*** ERROR : '12 34' is not a valid integer value"},
    {"both nicks taken", ":s 433 me other :Nickname is already in use", true, "New NickName",
     "*** Both Nick Names Used"},
};

class FloodTest : public PipelineTest, public testing::WithParamInterface<FloodCase> {};

TEST_P(FloodTest, BoxesBeyondFiveInARowGoToTheSystemPane)
{
    const FloodCase& c = GetParam();
    SecondNickTried = 1;
    for (int i = 0; i < 8; ++i)
        form().ReceiveChunk(ShortString(c.line + "\r\n"));

    ASSERT_EQ(boxes.boxes.size(), 5u);
    for (const ScriptedResponder::Box& box : boxes.boxes) {
        EXPECT_EQ(box.input, c.inputBox);
        EXPECT_EQ(box.text, c.boxText);
    }
    EXPECT_EQ(boxes.mostOpen, 1);
    const std::vector<std::string> pane = TextsOf(systemPane(), clBlue);
    // An error reply writes its line with or without the box.
    const size_t folded = size_t(std::count(pane.begin(), pane.end(), c.foldedLine));
    EXPECT_EQ(folded, c.line == errorReply ? 8u : 3u);
    EXPECT_EQ(received().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FloodTest, testing::ValuesIn(floodCases), CaseName);

TEST_F(PipelineTest, AFewErrorRepliesInARowGetOneBoxEach)
{
    form().ReceiveChunk(ShortString(errorReply + "\r\n" + errorReply + "\r\n:s 401 me ann :No such nick\r\n"));
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError),
              (std::vector<QString>{"me bob No such nick  ", "me bob No such nick  ", "me ann No such nick  "}));
}

// Once the flood has passed, an error reply gets its box again.
TEST_F(PipelineTest, BoxesComeBackAfterTheFlood)
{
    for (int i = 0; i < 6; ++i)
        form().ReceiveChunk(ShortString(errorReply + "\r\n"));
    ASSERT_EQ(boxes.boxes.size(), 5u);
    const QScopedValueRollback gapIsOver(RunGapMs, qint64(0));
    form().ReceiveChunk(":s 401 me ann :No such nick\r\n");
    EXPECT_EQ(boxes.boxes.size(), 6u);
    EXPECT_EQ(boxes.boxes.back().text, "me ann No such nick  ");
}

// A flood that ends with the connection leaves no run for the next one:
// its first box is shown, however soon it comes.
TEST_F(PipelineTest, BoxesOfTheNextConnectionAreNotFoldedWithTheOldFlood)
{
    for (int i = 0; i < 6; ++i)
        form().ReceiveChunk(ShortString(errorReply + "\r\n"));
    ASSERT_EQ(boxes.boxes.size(), 5u);
    form().ReceiveChunk("ERROR :Closing Link\r\n");

    form().ReceiveChunk(":s 401 me ann :No such nick\r\n");
    EXPECT_EQ(boxes.boxes.size(), 6u);
    EXPECT_EQ(boxes.boxes.back().text, "me ann No such nick  ");
}

// The program's own end of a connection during a line's box: nothing of
// the old connection is interpreted after it, not even the start of a line.
TEST_F(PipelineTest, DisconnectInABoxDropsTheWaitingLinesAndTheRemainder)
{
    form().ReceiveChunk("ERROR :Closing Link\r\n:s 999 me after the error\r\n:irc.x NOTICE me :bye");
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"Closing Link"});
    EXPECT_EQ(received(), std::vector<std::string>{"ERROR :Closing Link"});
    EXPECT_TRUE(ReceiveRemainder.isEmpty());

    // The next connection's first line arrives whole.
    form().ReceiveChunk(":s 001 me :Welcome me\r\n");
    EXPECT_EQ(received().back(), ":s 001 me :Welcome me");
}

// A real connection whose first server line opens a box that the test
// holds open while the server goes on.
class OpenBoxTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        ConnectDlg->HostNameEdit->setEditText("irc.example.net");
        server = std::make_unique<SocketPeer>(form());
        ASSERT_TRUE(server->Ready());
    }
    // Runs whileOpen inside the first box only.
    void inFirstBox(std::function<void()> whileOpen)
    {
        boxes.onOpen = [this, whileOpen] {
            if (boxes.boxes.size() == 1)
                whileOpen();
        };
    }
    std::vector<std::string> pongs()
    {
        std::vector<std::string> answers;
        for (const std::string& line : sent())
            if (line.starts_with("PONG"))
                answers.push_back(line);
        return answers;
    }

    // The bytes that have reached the program's socket but that it has
    // not read yet.
    static qsizetype UnreadByTheProgram()
    {
        int unread = -1;
        if (!ServerSocket || ::ioctl(ServerSocket->Handle(), FIONREAD, &unread) != 0)
            return -1;
        return unread;
    }

    std::unique_ptr<SocketPeer> server;
};

TEST_F(OpenBoxTest, ProbeBehindAnOpenBoxIsAnsweredAtOnceAndOnlyOnce)
{
    QByteArray answeredWhileOpen;
    std::vector<std::string> interpretedWhileOpen;
    inFirstBox([&] {
        server->Send("PING :probe\r\n:s 999 me after\r\n");
        answeredWhileOpen = server->Receive(1);
        // The rest of the data has been read too.
        EXPECT_TRUE(WaitUntil([] { return UnreadByTheProgram() == 0; }));
        interpretedWhileOpen = received();
    });
    server->Send(QByteArray::fromStdString(errorReply + "\r\n"));

    ASSERT_TRUE(WaitUntil([&] { return received().size() == 3; }));
    EXPECT_TRUE(answeredWhileOpen.startsWith("PONG ")) << answeredWhileOpen.constData();
    EXPECT_EQ(interpretedWhileOpen, std::vector<std::string>{errorReply}) << "the others wait for the box";
    EXPECT_EQ(received(), (std::vector<std::string>{errorReply, "PING :probe", ":s 999 me after"}));
    EXPECT_EQ(pongs().size(), 1u);
    EXPECT_EQ(server->ReceiveBeforeSync(), QByteArray()) << "no second answer";
}

TEST_F(OpenBoxTest, ProbeInTheSameReadAsTheBoxIsAnsweredBeforeItOpens)
{
    QByteArray answeredWhileOpen;
    inFirstBox([&] { answeredWhileOpen = server->Receive(1); });
    server->Send(QByteArray::fromStdString(errorReply + "\r\nPING :probe\r\n"));

    ASSERT_TRUE(WaitUntil([&] { return received().size() == 2; }));
    EXPECT_TRUE(answeredWhileOpen.startsWith("PONG ")) << answeredWhileOpen.constData();
    EXPECT_EQ(pongs().size(), 1u);
}

// Lines of about 50 bytes that fill `bytes`, numbered from 1.
std::vector<std::string> WaitingLinesOf(size_t bytes)
{
    std::vector<std::string> lines;
    for (size_t total = 0; total < bytes; total += lines.back().size() + 2)
        lines.push_back(":s 999 me waiting line " + std::to_string(lines.size() + 1) + std::string(20, '.'));
    return lines;
}

QByteArray WireOf(const std::vector<std::string>& lines)
{
    QByteArray data;
    for (const std::string& line : lines)
        data += QByteArray::fromStdString(line) + "\r\n";
    return data;
}

// Past the memory's share of the waiting lines the rest go to the spool:
// the program goes on reading, answers the probe behind them at once, and
// loses nothing.
TEST_F(OpenBoxTest, PastTheMemoryLimitLinesAreSpooledAndTheProbeIsAnswered)
{
    MaxWaitingBytes = 1;
    const std::vector<std::string> waiting = WaitingLinesOf(300 << 10);
    const QByteArray probe = "PING :behind the limit\r\n";
    QByteArray answeredWhileOpen;
    bool allReadWhileOpen = false;
    inFirstBox([&] {
        server->Send(WireOf(waiting) + probe);
        answeredWhileOpen = server->Receive(qsizetype(sizeof "PONG :behind the limit\r\n") - 1);
        allReadWhileOpen = WaitUntil([] { return UnreadByTheProgram() == 0; });
    });
    server->Send(QByteArray::fromStdString(errorReply + "\r\n"));

    std::vector<std::string> lines = {errorReply};
    lines.insert(lines.end(), waiting.begin(), waiting.end());
    lines.push_back("PING :behind the limit");
    ASSERT_TRUE(WaitUntil([&] { return received().size() == lines.size(); })) << received().size();
    EXPECT_EQ(answeredWhileOpen, "PONG :behind the limit\r\n");
    EXPECT_TRUE(allReadWhileOpen);
    EXPECT_EQ(received(), lines);
    EXPECT_EQ(pongs().size(), 1u);
}

// Past the spool's limit too the program stops reading until the lines
// are interpreted; then it reads on, and nothing is lost.
TEST_F(OpenBoxTest, PastTheSpoolLimitReadingPausesAndResumes)
{
    MaxWaitingBytes = 1;
    MaxSpooledBytes = TWaitingLines::BlockBytes;
    // A block in memory, one spooled, one the spool refuses, and more.
    const std::vector<std::string> waiting = WaitingLinesOf(3 * TWaitingLines::BlockBytes + (8 << 10));
    const QByteArray data = WireOf(waiting) + "PING :behind the limit\r\n";
    bool paused = false;
    QByteArray answeredWhileOpen;
    qsizetype unreadWhilePaused = 0;
    inFirstBox([&] {
        server->Send(data);
        // The data has arrived and the program has taken the limits' worth
        // of it...
        paused = WaitUntil([&] {
            const qsizetype unread = UnreadByTheProgram();
            return unread > 0 && unread <= data.size() - qsizetype(3 * TWaitingLines::BlockBytes);
        });
        // ...and leaves the rest in the socket while the lines wait.
        answeredWhileOpen = server->ReceiveNothing();
        unreadWhilePaused = UnreadByTheProgram();
        EXPECT_GT(unreadWhilePaused, 0);
    });
    server->Send(QByteArray::fromStdString(errorReply + "\r\n"));

    std::vector<std::string> lines = {errorReply};
    lines.insert(lines.end(), waiting.begin(), waiting.end());
    lines.push_back("PING :behind the limit");
    const bool allArrived = WaitUntil([&] { return received().size() == lines.size(); });
    ASSERT_TRUE(paused) << "unread by the program: " << unreadWhilePaused << " of " << data.size();
    ASSERT_TRUE(allArrived) << received().size();
    EXPECT_TRUE(answeredWhileOpen.isEmpty()) << "the probe lay unread beyond the limit";
    EXPECT_EQ(received(), lines);
    EXPECT_EQ(pongs().size(), 1u);
}

// While the lines that waited behind a box are interpreted in slices, a
// probe that comes is answered at once, not after them.
TEST_F(OpenBoxTest, ProbeBehindLinesWaitingForTheirSliceIsAnsweredAtOnce)
{
    const std::vector<std::string> waiting = WaitingLinesOf(1 << 20);
    const std::string wire = WireOf(waiting).toStdString();
    inFirstBox([&] {
        for (size_t at = 0; at < wire.size(); at += 255)
            form().ReceiveChunk(ShortString(std::string_view(wire).substr(at, 255)));
    });
    server->Send(QByteArray::fromStdString(errorReply + "\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty() && boxes.open == 0; }));
    ASSERT_LT(received().size(), waiting.size()) << "all interpreted in one event";

    server->Send("PING :between slices\r\n");
    EXPECT_EQ(server->Receive(qsizetype(sizeof "PONG :between slices\r\n") - 1), "PONG :between slices\r\n");
    EXPECT_LT(received().size(), waiting.size()) << "answered only after the waiting lines";

    ASSERT_TRUE(WaitUntil([&] { return received().size() == waiting.size() + 2; }));
    EXPECT_EQ(received().back(), "PING :between slices");
    EXPECT_EQ(pongs().size(), 1u);
}

TEST_F(OpenBoxTest, ServerClosingBehindAnOpenBoxIsReportedAfterTheLinesBeforeIt)
{
    form().Disconnect1->setEnabled(true);
    inFirstBox([&] {
        server->Send(":s 999 me before the close\r\n");
        server->Close();
        WaitUntil([&] { return !form().ClientSocket1->Connected(); });
    });
    server->Send(QByteArray::fromStdString(errorReply + "\r\n"));

    ASSERT_TRUE(WaitUntil([&] { return boxes.boxes.size() == 2; }));
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError),
              (std::vector<QString>{"me bob No such nick  ", "IRC Server Disconnected !"}));
    EXPECT_EQ(received(), (std::vector<std::string>{errorReply, ":s 999 me before the close"}));
    EXPECT_EQ(boxes.mostOpen, 1);
    EXPECT_FALSE(form().Disconnect1->isEnabled());
    EXPECT_EQ(sent().back(), "QUIT\r\n");
}

TEST_F(OpenBoxTest, ServerClosingAfterItsErrorLineGetsNoSecondBox)
{
    inFirstBox([&] {
        server->Close();
        WaitUntil([&] { return !form().ClientSocket1->Connected(); });
    });
    server->Send("ERROR :Closing Link: bye\r\n");

    ASSERT_TRUE(WaitUntil([] { return ConnectDlg->isVisible(); }));
    RunEventsFor(200);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"Closing Link: bye"});
}

} // namespace
