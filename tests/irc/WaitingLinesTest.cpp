// The store of waiting lines: records come out as they went in, in order,
// whatever bytes they hold and however many blocks they fill, in memory or
// spooled, and cost their bytes and one more.
#include "irc/WaitingLines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TKind = TWaitingLines::TKind;

std::vector<std::pair<TKind, std::string>> drain(TWaitingLines& waiting)
{
    std::vector<std::pair<TKind, std::string>> out;
    while (!waiting.Empty()) {
        TWaitingLines::TRecord record = waiting.Pop();
        out.emplace_back(record.kind, std::move(record.line));
    }
    return out;
}

TEST(WaitingLines, RecordsComeOutAsTheyWentIn)
{
    TWaitingLines waiting;
    const std::vector<std::pair<TKind, std::string>> records = {
        {TKind::Line, ":s 999 me a"}, {TKind::Line, ""},           {TKind::Answered, "PING :x"},
        {TKind::Lost, ""},            {TKind::Line, std::string("\0a\x01\xff", 4)}, {TKind::Line, std::string(512, 'l')},
    };
    for (const auto& [kind, line] : records)
        waiting.Push(line, kind);
    EXPECT_EQ(waiting.Count(), records.size());
    EXPECT_EQ(drain(waiting), records);
    EXPECT_EQ(waiting.Bytes(), 0u);
}

// Far more than one block: every line in order, each costing its length
// and one byte, an empty one a single byte.
TEST(WaitingLines, ManyBlocksKeepTheOrderAndCostTheirBytes)
{
    TWaitingLines waiting;
    size_t bytes = 0;
    const int lines = 300000;
    for (int i = 0; i < lines; ++i) {
        const std::string line = i % 3 == 0 ? std::string() : std::to_string(i);
        waiting.Push(line, TKind::Line);
        bytes += line.size() + 1;
    }
    EXPECT_EQ(waiting.Bytes(), bytes);
    EXPECT_LT(bytes, size_t(lines) * 7);
    for (int i = 0; i < lines; ++i) {
        const TWaitingLines::TRecord record = waiting.Pop();
        ASSERT_EQ(record.line, i % 3 == 0 ? std::string() : std::to_string(i)) << "line " << i;
        ASSERT_EQ(record.kind, TKind::Line);
    }
    EXPECT_TRUE(waiting.Empty());
    EXPECT_EQ(waiting.Bytes(), 0u);
}

// The probes among the first records are answered in place; later records
// and answered or lost ones are left as they are.
TEST(WaitingLines, AnsweredProbesAreMarkedInPlace)
{
    TWaitingLines waiting;
    for (const char* line : {"PING :a", ":s 999 me", "PING :b", "PING :c"})
        waiting.Push(line, TKind::Line);
    waiting.Push({}, TKind::Lost);
    std::vector<std::string> asked;
    waiting.AnswerFront(3, [&](std::string_view line) {
        asked.emplace_back(line);
        return line.starts_with("PING");
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"PING :a", ":s 999 me", "PING :b"}));
    EXPECT_EQ(drain(waiting), (std::vector<std::pair<TKind, std::string>>{{TKind::Answered, "PING :a"},
                                                                           {TKind::Line, ":s 999 me"},
                                                                           {TKind::Answered, "PING :b"},
                                                                           {TKind::Line, "PING :c"},
                                                                           {TKind::Lost, ""}}));
}

} // namespace

namespace {

// A store with its spool in a cache folder of its own.
class SpooledLinesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    void TearDown() override
    {
        if (previousCacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previousCacheHome);
    }
    // The files the spool has left with a name in the cache folder.
    QStringList namedFiles() const
    {
        return QDir(cache.path() + "/chatova").entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    static std::string numbered(size_t i) { return "line " + std::to_string(i) + std::string(i % 37, '.'); }

    QByteArray previousCacheHome = qgetenv("XDG_CACHE_HOME");
    QTemporaryDir cache;
};

// Past the memory limit the blocks go to the spool and come back in their
// turn; pushing and taking in turns, memory holds the limit and the blocks
// being filled and taken, never more, and every record comes out in order.
TEST_F(SpooledLinesTest, SpooledBlocksComeBackInOrderWithinTheMemoryLimit)
{
    TWaitingLines waiting;
    const size_t memoryLimit = 4 * TWaitingLines::BlockBytes;
    waiting.SetLimits(memoryLimit, size_t(1) << 30);
    size_t pushed = 0;
    size_t popped = 0;
    size_t mostInMemory = 0;
    size_t mostSpooled = 0;
    // Three rounds of 120,000 records in, 100,000 out, then the rest out.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 120000; ++i, ++pushed) {
            waiting.Push(numbered(pushed), pushed % 1000 == 0 ? TKind::Answered : TKind::Line);
            mostInMemory = std::max(mostInMemory, waiting.MemoryBytes());
            mostSpooled = std::max(mostSpooled, waiting.SpooledBytes());
        }
        EXPECT_TRUE(namedFiles().isEmpty()) << namedFiles().join(' ').toStdString();
        for (int i = 0; i < 100000; ++i, ++popped) {
            const TWaitingLines::TRecord record = waiting.Pop();
            ASSERT_EQ(record.line, numbered(popped));
            ASSERT_EQ(record.kind, popped % 1000 == 0 ? TKind::Answered : TKind::Line);
        }
    }
    while (!waiting.Empty()) {
        const TWaitingLines::TRecord record = waiting.Pop();
        ASSERT_EQ(record.line, numbered(popped));
        ASSERT_EQ(record.kind, popped % 1000 == 0 ? TKind::Answered : TKind::Line);
        ++popped;
    }
    EXPECT_EQ(popped, pushed);
    EXPECT_GT(mostSpooled, 50 * TWaitingLines::BlockBytes);
    EXPECT_LE(mostInMemory, memoryLimit + 2 * TWaitingLines::BlockBytes);
    EXPECT_EQ(waiting.Bytes(), 0u);
    EXPECT_EQ(waiting.SpooledBytes(), 0u);
    EXPECT_EQ(waiting.MemoryBytes(), 0u);
}

// A spool at its limit makes the store full: it still takes what comes,
// in memory, and is no longer full once it has shrunk to half.
TEST_F(SpooledLinesTest, FullWhenTheSpoolRefusesUntilHalfIsTaken)
{
    TWaitingLines waiting;
    waiting.SetLimits(TWaitingLines::BlockBytes, 2 * TWaitingLines::BlockBytes);
    const std::string line(99, 'x');
    size_t pushed = 0;
    while (!waiting.Full()) {
        ASSERT_LT(pushed, 10000u) << "never full";
        waiting.Push(line + std::to_string(pushed++), TKind::Line);
    }
    const size_t bytesWhenFull = waiting.Bytes();
    EXPECT_LE(waiting.SpooledBytes(), 2 * TWaitingLines::BlockBytes);
    // Taken anyway: a read's lines are never dropped.
    for (int i = 0; i < 100; ++i)
        waiting.Push(line + std::to_string(pushed++), TKind::Line);
    EXPECT_TRUE(waiting.Full());

    size_t popped = 0;
    while (waiting.Full())
        ASSERT_EQ(waiting.Pop().line, line + std::to_string(popped++));
    EXPECT_LE(waiting.Bytes(), bytesWhenFull / 2);
    EXPECT_GT(waiting.Bytes(), bytesWhenFull / 2 - 200);
    while (!waiting.Empty())
        ASSERT_EQ(waiting.Pop().line, line + std::to_string(popped++));
    EXPECT_EQ(popped, pushed);
}

// A cleared store forgets its spooled blocks too, and starts afresh.
TEST_F(SpooledLinesTest, ClearForgetsTheSpooledBlocks)
{
    TWaitingLines waiting;
    waiting.SetLimits(0, size_t(1) << 30);
    for (int i = 0; i < 20000; ++i)
        waiting.Push(numbered(size_t(i)), TKind::Line);
    ASSERT_GT(waiting.SpooledBytes(), 0u);
    waiting.Clear();
    EXPECT_TRUE(waiting.Empty());
    EXPECT_EQ(waiting.SpooledBytes(), 0u);
    EXPECT_EQ(waiting.MemoryBytes(), 0u);
    waiting.Push("after", TKind::Line);
    EXPECT_EQ(waiting.Pop().line, "after");
}

} // namespace
