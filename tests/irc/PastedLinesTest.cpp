// The lines of what the message field holds after a paste.
#include "irc/PastedLines.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, AreCutAtEveryLineBreakWithoutTheEmptyOnes)
{
    const LinesCase& c = GetParam();
    const std::vector<std::string_view> lines = MessageLines(c.text);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Table, Lines,
    testing::Values(
        LinesCase{"Nothing", "", {}},
        LinesCase{"OneLine", "hello there", {"hello there"}},
        LinesCase{"OneLineWithATrailingLineBreak", "hello\r\n", {"hello"}},
        LinesCase{"CrLf", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
        LinesCase{"Lf", "one\ntwo\nthree\n", {"one", "two", "three"}},
        LinesCase{"Cr", "one\rtwo\rthree\r", {"one", "two", "three"}},
        // LF CR is two line breaks, with an empty line between.
        LinesCase{"MixedBreaks", "one\n\rtwo\r\n\nthree", {"one", "two", "three"}},
        LinesCase{"EmptyAndBlankLines", "\n\none\n   \n\t\ntwo\n\n", {"one", "two"}},
        // Blanks inside and around a line are the line's own.
        LinesCase{"BlanksOfALineKept", "  indented\ntrailing  ", {"  indented", "trailing  "}},
        LinesCase{"NulEndsALine", "one\0two"s, {"one", "two"}},
        // Formatting codes, the CTCP delimiter, DEL: nothing to read.
        LinesCase{"OnlyControlCharacters", "\x01\x02\x03\x1f\x7f\nreal\n\x0f\x16", {"real"}},
        LinesCase{"ControlCharactersAroundText", "\x02" "bold\x02", {"\x02" "bold\x02"}},
        // A no-break space and an ideographic space are blanks too.
        LinesCase{"UnicodeBlanks", "\xc2\xa0\xe3\x80\x80\n\xc3\xa9", {"\xc3\xa9"}}),
    CaseName);

} // namespace
