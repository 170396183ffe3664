// Received bytes into lines: a carriage return, a line feed or the pair
// of them ends a line, unfinished data waits in the remainder, and an
// error while a line is interpreted ends only that line.
#include "PipelineFixture.h"
#include "SocketPeer.h"

#include "platform/Exception.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <functional>

namespace {

const std::string errorReply = ":s 401 me bob :No such nick";

// Calls seen() whenever a key is pressed in the watched widget, before
// the widget handles it.
class KeyWatch : public QObject {
public:
    KeyWatch(QWidget* widget, std::function<void()> seen) : seen(std::move(seen)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            seen();
        return false;
    }

private:
    std::function<void()> seen;
};

struct Step {
    std::string chunk;
    std::vector<std::string> lines; // handed over by this chunk, in order
    std::string remainder;           // afterwards
};

struct ReadCase {
    const char* name;
    std::string remainder; // before the first chunk
    std::vector<Step> steps;
};

const ReadCase readCases[] = {
    {"line across three reads", "", {{"XY", {}, "XY"}, {"Z\r\nW", {"XYZ"}, "W"}, {"\r", {"W"}, "\r"}}},
    {"two carriage returns", "", {{"\r\r", {"", ""}, "\r"}}},
    {"remainder grows to its first 512 bytes", std::string(400, 'r'),
     {{std::string(255, 'c'), {}, std::string(400, 'r') + std::string(112, 'c')}}},
    {"three lines and a start", "",
     {{":a X y\r\n:b X y\r\n:c X y\r\n:d X", {":a X y", ":b X y", ":c X y"}, ":d X"}}},
    {"remainder starts the next line", "abc", {{"def\r", {"abcdef"}, "\r"}}},
    {"empty chunk changes nothing", "ab", {{"", {}, "ab"}}},
    {"line of 255 bytes in two reads", "",
     {{std::string(200, 'a'), {}, std::string(200, 'a')},
      {std::string(55, 'b') + "\r", {std::string(200, 'a') + std::string(55, 'b')}, "\r"}}},
    {"empty lines", "", {{"\r\n\r\n\r\n", {"", "", ""}, ""}}},
    {"control bytes and bad UTF-8 pass as they are", "",
     {{"\x01\x07\x1b[0m\x7f\xff\xfe\xc3\r\n", {"\x01\x07\x1b[0m\x7f\xff\xfe\xc3"}, ""}}},
    // Line ends as servers and bouncers send them.
    {"line feeds alone", "", {{":a X y\n:b X y\n:c", {":a X y", ":b X y"}, ":c"}}},
    {"line feed inside a line ends it", "", {{"X\nY\r", {"X", "Y"}, "\r"}}},
    {"carriage returns alone", "", {{"a\rb\rc", {"a", "b"}, "c"}}},
    {"mixed line ends", "", {{"a\r\nb\nc\rd\r\ne", {"a", "b", "c", "d"}, "e"}}},
    {"empty lines ended by line feeds", "", {{"\n\n\n", {"", "", ""}, ""}}},
    {"line feed before carriage return is two ends", "", {{"a\n\rb\r\n", {"a", "", "b"}, ""}}},
    {"pair split across reads", "", {{"a\r", {"a"}, "\r"}, {"\nb\r\n", {"b"}, ""}, {"c\r", {"c"}, "\r"}}},
    {"pair split by an empty read", "", {{"a\r", {"a"}, "\r"}, {"", {}, "\r"}, {"\n", {}, ""}, {"\n", {""}, ""}}},
    {"carriage return at the end of a read, then a line", "", {{"a\r", {"a"}, "\r"}, {"b\n", {"b"}, ""}}},
    {"line feed at the end of a read, then a carriage return", "", {{"a\n", {"a"}, ""}, {"\rb\n", {"", "b"}, ""}}},
    {"line feed ends a line begun in an earlier read", "", {{"PING :x", {}, "PING :x"}, {"y\n", {"PING :xy"}, ""}}},
    // Message tags before the prefix are left out; the rest is the line.
    {"message tags left out", "",
     {{"@time=2026-12-25T10:00:00.000Z;account=bob :bob!b@h PRIVMSG #c :hi\r\n", {":bob!b@h PRIVMSG #c :hi"}, ""}}},
    {"tags before a line without prefix", "", {{"@a=1 PING :abc\n", {"PING :abc"}, ""}}},
    {"escaped tag values end at the blank only", "", {{"@k=a\\sb\\:c\\\\;x :s X y\r\n", {":s X y"}, ""}}},
    {"tags across reads keep only their mark", "",
     {{"@aaa=b", {}, "@"}, {"bb;c=d", {}, "@"}, {" :s 001 me :hi\r\n", {":s 001 me :hi"}, ""}}},
    {"tags ending with a read", "", {{"@a=b ", {}, ""}, {":s X y\r", {":s X y"}, "\r"}}},
    {"tags begun after a line end", "", {{":a X y\r\n@t", {":a X y"}, "@"}, {"=1 :b X y\n", {":b X y"}, ""}}},
    {"a line of tags alone", "", {{"@a=b\r\n", {"@"}, ""}}},
    {"an at sign inside a line is the line's own", "", {{":a X @b c\r", {":a X @b c"}, "\r"}}},
    {"an at sign after a line's start is the line's own", "X", {{"@b c\r", {"X@b c"}, "\r"}}},
};

class ReadTest : public PipelineTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, LinesAndRemainder)
{
    const ReadCase& c = GetParam();
    ReceiveRemainder = LineString(c.remainder);
    size_t logged = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        form().ReceiveChunk(ShortString(step.chunk));
        const std::vector<std::string> all = received();
        ASSERT_GE(all.size(), logged);
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(logged), all.end()), step.lines) << "chunk " << i;
        EXPECT_EQ(std::string(ReceiveRemainder.view()), step.remainder) << "chunk " << i;
        logged = all.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, ReadTest, testing::ValuesIn(readCases), CaseName);

// Long lines split across read events at every position around the old
// 255-byte limit and the protocol's 512: the line reaches the tokenizer
// whole (its first 512 bytes), and the message shows whole in the pane.
class LongLineTest : public PipelineTest, public testing::WithParamInterface<int> {
protected:
    static std::string messageLine(int length)
    {
        std::string line = ":bob!b@h PRIVMSG #c :";
        for (int word = 0; int(line.size()) < length; ++word)
            line += "w" + std::to_string(word) + " ";
        line.resize(size_t(length));
        return line;
    }

    // The wire bytes in reads of at most 255 bytes, one of them ending at split.
    void deliver(const std::string& wire, size_t split)
    {
        for (const auto& [from, to] : {std::pair{size_t(0), split}, std::pair{split, wire.size()}})
            for (size_t at = from; at < to; at += 255)
                form().ReceiveChunk(ShortString(std::string_view(wire).substr(at, std::min<size_t>(255, to - at))));
    }

    // The dialog pane's rows without their nick column, joined.
    std::string shownMessage()
    {
        std::string text;
        for (const PaneLine& row : LinesOf(dialogPane()))
            text += row.text.substr(12);
        return text;
    }
};

TEST_P(LongLineTest, ReachesTheTokenizerWholeWhereverAReadEnds)
{
    const int length = GetParam();
    const std::string line = messageLine(length);
    const std::string kept = line.substr(0, 512);
    const std::string message = kept.substr(std::string(":bob!b@h PRIVMSG #c :").size());
    const std::string wire = line + "\r\n";
    for (size_t split : {1, 253, 254, 255, 256, 257, 258, 400, 509, 510, 511, 512, 513, 514, 515, 601}) {
        if (split >= wire.size())
            continue;
        ResetConnectionState();
        CurrentNick = "me";
        dialogPane()->Clear();
        dialogPane()->resize(2200, 225);

        deliver(wire, split);

        EXPECT_EQ(std::string(CurrentLine.view()), kept) << "split at " << split;
        EXPECT_EQ(std::string(TokenTable[3].view()), message) << "split at " << split;
        EXPECT_EQ(shownMessage(), message) << "split at " << split;
        ASSERT_GT(dialogPane()->Count(), 0);
        EXPECT_EQ(dialogPane()->LineText(0).view().substr(0, 12), "[bob      ] ") << "one line, split at " << split;
        EXPECT_TRUE(ReceiveRemainder.isEmpty()) << "split at " << split;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongLineTest, testing::Values(254, 255, 256, 400, 510, 512, 600),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "_bytes"; });

// A read that ends in a carriage return leaves the pair open; the line
// feed that completes it ends no line and takes none of the next line's
// 512 bytes.
TEST_F(PipelineTest, AKeptLineFeedTakesNoneOfTheLinesBytes)
{
    const std::string line = ":bob!b@h PRIVMSG #c :" + std::string(491, 'w');
    ASSERT_EQ(line.size(), 512u);
    form().ReceiveChunk(ShortString(std::string_view("a\r")));
    form().ReceiveChunk(ShortString("\n" + line.substr(0, 254)));
    form().ReceiveChunk(ShortString(line.substr(254, 255)));
    form().ReceiveChunk(ShortString(line.substr(509)));
    form().ReceiveChunk(ShortString(std::string_view("\r\n")));
    EXPECT_EQ(std::string(CurrentLine.view()), line);
}

// Tags take none of the line's 512 bytes: a server may send thousands of
// bytes of them before a full-length message.
TEST_F(PipelineTest, LongTagsTakeNoneOfTheLinesBytes)
{
    const std::string line = ":bob!b@h PRIVMSG #c :" + std::string(491, 'w');
    const std::string wire = "@" + std::string(4000, 't') + "=v;k " + line + "\r\n";
    for (size_t at = 0; at < wire.size(); at += 255)
        form().ReceiveChunk(ShortString(std::string_view(wire).substr(at, 255)));
    EXPECT_EQ(std::string(CurrentLine.view()), line);
    EXPECT_EQ(std::string(TokenTable[3].view()), std::string(491, 'w'));
}

// The keep-alive probe is answered whatever tags come before it.
TEST_F(PipelineTest, TaggedProbeIsAnswered)
{
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());
    server.Send("@time=2026-12-25T10:00:00.000Z :irc.x PING :abc\r\n");
    EXPECT_EQ(server.Receive(11).toStdString(), "PONG :abc\r\n");
}

// Multi-byte text across both limits: a line cut at 512 bytes inside a
// character loses that piece, so every row shown holds whole characters.
TEST_F(PipelineTest, CutInsideACharacterShowsOnlyWholeCharacters)
{
    const std::string head = ":bob!b@h PRIVMSG #c :";
    std::string line = head;
    while (line.size() < 600)
        line += "\xe2\x82\xac";
    ASSERT_NE((512 - head.size()) % 3, 0u) << "the cut must fall inside a character";
    CurrentNick = "me";
    dialogPane()->resize(2200, 225);
    for (size_t at = 0; at < line.size(); at += 200)
        form().ReceiveChunk(ShortString(std::string_view(line).substr(at, 200)));
    form().ReceiveChunk("\r\n");

    const size_t whole = head.size() + (512 - head.size()) / 3 * 3;
    EXPECT_EQ(std::string(CurrentLine.view()), line.substr(0, whole));
    for (const TBigText* pane : {dialogPane(), trafficLog()})
        for (int32_t i = 0; i < pane->Count(); ++i) {
            const std::string row(pane->LineText(i).view());
            EXPECT_TRUE(QByteArrayView(row.data(), qsizetype(row.size())).isValidUtf8()) << "row " << i;
        }
    EXPECT_GT(trafficLog()->Count(), 1);
}

// Interpreting lines does not touch the bytes that the reader hands over,
// also those the traffic log cannot show.
TEST_F(PipelineTest, NulBytesReachTheInterpreter)
{
    form().ReceiveChunk(ShortString(std::string_view("\0a \0b\r", 6)));
    EXPECT_EQ(CurrentLine.view(), std::string_view("\0a \0b", 5));
    EXPECT_EQ(std::string(TokenTable[0].view()), std::string("\0a", 2));
    EXPECT_EQ(std::string(TokenTable[1].view()), std::string("\0b", 2));
}

TEST_F(PipelineTest, DataWithoutLineEndKeepsItsFirst512Bytes)
{
    // 64 KiB without a carriage return, then the line end.
    const std::string chunk(255, 'z');
    for (int read = 0; read < 65536 / 255 + 1; ++read)
        form().ReceiveChunk(ShortString(chunk));
    const std::string kept(512, 'z');
    EXPECT_EQ(std::string(ReceiveRemainder.view()), kept);
    EXPECT_TRUE(received().empty());

    form().ReceiveChunk("\r\n");
    EXPECT_EQ(std::string(CurrentLine.view()), kept);
    // The traffic log shows it on rows of 255 bytes.
    EXPECT_EQ(received(), (std::vector<std::string>{std::string(255, 'z'), std::string(255, 'z'), "zz"}));
    EXPECT_TRUE(ReceiveRemainder.isEmpty());
}

TEST_F(PipelineTest, AThousandBlanksAreOneCutLine)
{
    for (int i = 0; i < 4; ++i)
        form().ReceiveChunk(ShortString(std::string(250, ' ')));
    form().ReceiveChunk("\r\n:s 999 me a b\r\n");
    EXPECT_EQ(received(),
              (std::vector<std::string>{std::string(255, ' '), std::string(255, ' '), "  ", ":s 999 me a b"}));
    // The line after it is interpreted normally.
    EXPECT_EQ(TextsOf(systemPane(), clBlue).back(), "? *** -  a b");
}

// A failing line shows its error and ends there; nothing after it is lost.
TEST_F(PipelineTest, ErrorInALineEndsOnlyThatLine)
{
    ReceiveRemainder = ":r";
    EXPECT_NO_THROW(form().ReceiveChunk(" X y\r\n:x :12 34\r\n:c X y\r\n:d"));
    EXPECT_EQ(received(), (std::vector<std::string>{":r X y", ":x :12 34", ":c X y"}));
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{"'12 34' is not a valid integer value"});
    EXPECT_EQ(ReceiveRemainder, ":d");
}

// The lines that waited behind a box are interpreted in slices once it has
// closed: a key typed meanwhile is handled before they are all done, a box
// raised by one of them holds the rest again, and their order is kept.
TEST_F(PipelineTest, WaitingLinesAreInterpretedInSlicesWithKeysBetween)
{
    std::vector<std::string> lines = {errorReply};
    const int waitingCount = 20000;
    const std::string secondBox = ":s 401 me ann :No such nick";
    for (int i = 1; i <= waitingCount; ++i)
        lines.push_back(i == waitingCount / 2 ? secondBox : ":s 999 me waited" + std::to_string(i));
    std::string wire;
    for (size_t i = 1; i < lines.size(); ++i)
        wire += lines[i] + "\r\n";

    // The line interpreted last when the key came.
    std::string interpretedAtKey;
    KeyWatch watch(form().Edit2, [&] { interpretedAtKey = CurrentLine.view(); });
    std::string interpretedInSecondBox;
    bool secondBoxHeld = false;
    boxes.onOpen = [&] {
        if (boxes.boxes.size() == 1) {
            for (size_t at = 0; at < wire.size(); at += 255)
                form().ReceiveChunk(ShortString(std::string_view(wire).substr(at, 255)));
            QCoreApplication::postEvent(form().Edit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            return;
        }
        interpretedInSecondBox = received().back();
        const size_t before = received().size();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        secondBoxHeld = received().size() == before;
    };
    form().ReceiveChunk(ShortString(errorReply + "\r\n"));
    EXPECT_LT(received().size(), lines.size()) << "all interpreted in the event of the read";

    ASSERT_TRUE(WaitUntil([&] { return received().size() == lines.size(); }, 30000)) << received().size();
    EXPECT_EQ(received(), lines);
    ASSERT_FALSE(interpretedAtKey.empty()) << "the key was not handled";
    const auto keyAt = std::find(lines.begin(), lines.end(), interpretedAtKey);
    EXPECT_LT(keyAt - lines.begin(), waitingCount / 2) << interpretedAtKey;
    EXPECT_EQ(form().Edit2->text(), "a");
    EXPECT_EQ(interpretedInSecondBox, secondBox);
    EXPECT_TRUE(secondBoxHeld);
    EXPECT_EQ(boxes.mostOpen, 1);
}

// A server line that opens a modal box lets the event loop run while the
// rest of the data is still waiting; the reads that come meanwhile take it,
// and its lines wait until the running line is done.
class NestedReadTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        server = std::make_unique<SocketPeer>(form());
        ASSERT_TRUE(server->Ready());
        QObject::connect(form().ClientSocket1, &TClientSocket::OnRead, &form(), [this] {
            if (!boxes.boxes.empty() && !firstBoxClosed)
                ++readsWhileBoxOpen;
        });
        boxes.processEventsWhileOpen = true;
        boxes.onOpen = [this] {
            if (firstBoxClosed)
                return;
            WaitUntil([this] { return readsWhileBoxOpen > 0; });
            firstBoxClosed = true;
        };
    }

    static std::string numbered(const char* word, int i) { return ":s 999 me " + std::string(word) + std::to_string(i); }

    std::unique_ptr<SocketPeer> server;
    int readsWhileBoxOpen = 0;
    bool firstBoxClosed = false;
};

TEST_F(NestedReadTest, EveryLineArrivesOnceInOrder)
{
    std::vector<std::string> lines = {errorReply};
    for (int i = 1; i <= 40; ++i)
        lines.push_back(numbered("line", i));
    QByteArray data;
    for (const std::string& line : lines)
        data += QByteArray::fromStdString(line) + "\r\n";
    server->Send(data);

    EXPECT_TRUE(WaitUntil([&] { return received().size() >= lines.size(); }));
    EXPECT_GT(readsWhileBoxOpen, 0);
    EXPECT_EQ(received(), lines);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError).size(), 1u);
    EXPECT_TRUE(ReceiveRemainder.isEmpty());
}

TEST_F(NestedReadTest, LinesAfterAFailingLineStillArrive)
{
    // The first read takes exactly 255 bytes: the box, the failing line,
    // and two lines after it in the same read.
    std::vector<std::string> expected = {errorReply, ":x :12 34", ":s 999 me kept"};
    size_t firstRead = 0;
    for (const std::string& line : expected)
        firstRead += line.size() + 2;
    expected.push_back(":s 999 me " + std::string(255 - firstRead - 12, 'p'));
    for (int i = 1; i <= 30; ++i)
        expected.push_back(numbered("after", i));
    QByteArray data;
    for (const std::string& line : expected)
        data += QByteArray::fromStdString(line) + "\r\n";
    server->Send(data);

    EXPECT_TRUE(WaitUntil([&] { return !received().empty() && received().back() == expected.back(); }));
    EXPECT_GT(readsWhileBoxOpen, 0);
    EXPECT_EQ(received(), expected);
    const std::vector<QString> errors = boxes.messages(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "'12 34' is not a valid integer value");
}

} // namespace
