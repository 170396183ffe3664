// What a pane shows of a text: the formatting codes left out.
#include "irc/PaneRows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(WithoutFormatting, RemovesTheCodesAndTheDigitsOfAColour)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\x02" "bold\x02 text", "bold text"},
        {"\x03" "04red", "red"},
        {"\x03" "4red", "red"},
        {"\x03" "12,4hello", "hello"},
        {"\x03" "12,04hello", "hello"},
        // Only two digits belong to each colour; the rest is text.
        {"\x03" "1234", "34"},
        {"\x03" "12,345", "5"},
        // A comma without a digit after it, or without a colour before it, is text.
        {"\x03" "4,text", ",text"},
        {"\x03" ",4x", ",4x"},
        {"\x03" "x", "x"},
        {"a\x0f" "b\x11" "c\x16" "d\x1d" "e\x1e" "f\x1f" "g", "abcdefg"},
        {"at the end\x03", "at the end"},
        {"at the end\x03" "12,", "at the end,"},
        {"at the end\x02", "at the end"},
        {"\x02\x03\x0f", ""},
        {"gr\x02\xc3\xbc\x02\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},
        // Other control bytes stay (a client-to-client request, a bell).
        {"\x01" "ACTION waves\x01\x07", "\x01" "ACTION waves\x01\x07"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(std::string(WithoutFormatting(text).view()), shown) << testing::PrintToString(text);
}

} // namespace
