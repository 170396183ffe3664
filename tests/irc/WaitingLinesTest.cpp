// The store of waiting lines: records come out as they went in, in order,
// whatever bytes they hold and however many blocks they fill, and cost
// their bytes and one more.
#include "irc/WaitingLines.h"

#include <gtest/gtest.h>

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
