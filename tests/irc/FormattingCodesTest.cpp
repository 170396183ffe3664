// The formatting codes of a received text: the text without them, and the
// look of its parts.
#include "irc/FormattingCodes.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Lets gtest print a span readably when a comparison fails. It is found by argument-dependent
// lookup, so it stands outside the unnamed namespace, beside the global TFormatSpan. The int casts
// matter: the stream would write 8-bit values as characters.
void PrintTo(const TFormatSpan& span, std::ostream* out)
{
    *out << '{' << span.Start << '+' << span.Length << " style " << int(span.Style) << " fg " << int(span.Foreground)
         << " bg " << int(span.Background) << '}';
}

namespace {

// Stands for a part without a colour code in force, and also for number 99, which asks for the
// same thing.
constexpr int8_t Own = TFormatSpan::NoColour;

// Spans are listed in text order and only for parts that have a look. In "bold red plain under"
// the first covers bytes 0 to 7 and the next starts at 15; the seven bytes of " plain " between
// them have none.
struct FormatCase {
    const char* name;
    // The literals are broken after a code wherever a hex digit follows, as in "\x02" "bold", or
    // the escape would take it in.
    std::string text;
    std::string plain;
    std::vector<TFormatSpan> spans;
};

class FormattingTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormattingTable, GivesThePlainTextAndTheLooksOfItsParts)
{
    const FormatCase& c = GetParam();
    // Plain text and spans come from one pass over the input and belong together: offsets are
    // bytes of Plain, not of the input. After a two-byte character the three-byte euro sign is {2,
    // 3}, with the bold code between them not counted.
    const TFormattedText formatted = ParseFormatting(c.text);
    EXPECT_EQ(std::string(formatted.Plain.view()), c.plain);
    EXPECT_EQ(formatted.Spans, c.spans);
}

// Style codes toggle one style each and add up; \x0f ends them all. A colour code takes up to two
// digits, then a comma only if a digit follows: "1,2345" is 1 on 23 with the text "45", while in
// "04,x" the comma is text. A lone foreground keeps the earlier background, and a colour code
// without digits ends both colours but leaves bold on. Neighbouring parts that end up with the
// same look are one span.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormattingTable,
    testing::Values(
        FormatCase{"NoCodes", "plain words", "plain words", {}},
        FormatCase{"BoldOnAndOff", "a \x02" "bold\x02 b", "a bold b", {{2, 4, fsBold, Own, Own}}},
        FormatCase{"EachStyleToggles",
                   "\x1d" "i\x1d\x1f" "u\x1f\x1e" "s\x1e\x11" "m\x11\x16" "r\x16",
                   "iusmr",
                   {{0, 1, fsItalic, Own, Own},
                    {1, 1, fsUnderline, Own, Own},
                    {2, 1, fsStrikeOut, Own, Own},
                    {3, 1, fsMonospace, Own, Own},
                    {4, 1, fsReverse, Own, Own}}},
        FormatCase{"StylesAddUp", "\x02" "a\x1f" "b\x02" "c", "abc",
                   {{0, 1, fsBold, Own, Own}, {1, 1, fsBold | fsUnderline, Own, Own}, {2, 1, fsUnderline, Own, Own}}},
        FormatCase{"Foreground", "\x03" "4red\x03 own", "red own", {{0, 3, 0, 4, Own}}},
        FormatCase{"ForegroundAndBackground", "\x03" "04,12x", "x", {{0, 1, 0, 4, 12}}},
        FormatCase{"ExtendedPalette", "\x03" "52,98x", "x", {{0, 1, 0, 52, 98}}},
        FormatCase{"NinetyNineIsTheOwnColour", "\x03" "99,04a\x03" "04,99b", "ab", {{0, 1, 0, Own, 4}, {1, 1, 0, 4, Own}}},
        FormatCase{"ForegroundKeepsTheBackground", "\x03" "04,02a\x03" "03b", "ab", {{0, 1, 0, 4, 2}, {1, 1, 0, 3, 2}}},
        FormatCase{"ColourWithoutDigitsEndsBoth", "\x02\x03" "04,02a\x03" "b", "ab",
                   {{0, 1, fsBold, 4, 2}, {1, 1, fsBold, Own, Own}}},
        // Two digits at most: a third is text, as are digits after them.
        FormatCase{"ThirdDigitIsText", "\x03" "123", "3", {{0, 1, 0, 12, Own}}},
        FormatCase{"OneHundredIsTenAndText", "\x03" "100", "0", {{0, 1, 0, 10, Own}}},
        FormatCase{"ColourFollowedByDigitsOfTheText", "\x03" "042 apples", "2 apples", {{0, 8, 0, 4, Own}}},
        FormatCase{"BackgroundFollowedByDigits", "\x03" "1,2345", "45", {{0, 2, 0, 1, 23}}},
        FormatCase{"CommaWithoutASecondNumber", "\x03" "04,x", ",x", {{0, 2, 0, 4, Own}}},
        FormatCase{"CommaAtTheEnd", "end\x03" "04,", "end,", {{3, 1, 0, 4, Own}}},
        FormatCase{"CommaWithoutAFirstNumber", "\x03" ",04x", ",04x", {}},
        FormatCase{"ResetInTheMiddle", "\x02\x03" "04bold red\x0f plain \x1funder", "bold red plain under",
                   {{0, 8, fsBold, 4, Own}, {15, 5, fsUnderline, Own, Own}}},
        FormatCase{"TouchingPartsOfOneLookAreOne", "\x02" "a\x02\x02" "b\x03" "04\x03", "ab", {{0, 2, fsBold, Own, Own}}},
        FormatCase{"CodesWithoutText", "\x02\x03" "04\x0f\x16", "", {}},
        FormatCase{"OffsetsAreBytes", "\xc3\xa9\x02\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac", {{2, 3, fsBold, Own, Own}}},
        FormatCase{"OtherControlBytesAreText", "\x01" "ACTION \x02waves\x01", "\x01" "ACTION waves\x01",
                   {{8, 6, fsBold, Own, Own}}}),
    CaseName);

TEST(Formatting, FiveHundredCodesInOneLine)
{
    // A colour and a bold code before every character: the look changes
    // at each, yet every part is in the text and the text is whole.
    std::string text;
    for (int i = 0; i < 250; ++i) {
        // Runs from 0 to 97 and so stays clear of 99, which would mean the text's own colour and
        // not a number to compare.
        const int colour = i % 98;
        // Written with two digits, 7 as "07". The bold code is sent before each character, so it
        // toggles on and off in turn.
        text += "\x03" + std::string(1, char('0' + colour / 10)) + char('0' + colour % 10) + "\x02" + char('a' + i % 26);
    }
    const TFormattedText formatted = ParseFormatting(text);
    ASSERT_EQ(formatted.Plain.length(), 250);
    // One span for each character: neighbours differ in both colour and bold, so none are joined.
    // Fatal, since the loop below would otherwise pass over an empty list.
    ASSERT_EQ(formatted.Spans.size(), 250u);
    for (size_t i = 0; i < formatted.Spans.size(); ++i) {
        // Bold is on at even places, as the first code at place 0 turns it on and the next turns
        // it off. No background was given, so it stays Own.
        const TFormatSpan expected{i, 1, uint8_t(i % 2 ? 0 : fsBold), int8_t(i % 98), Own};
        EXPECT_EQ(formatted.Spans[i], expected) << i;
    }
}

TEST(Formatting, ColoursOfTheNumbers)
{
    // Takes in both ends of the palette, 0 and 98, and numbers outside it: 99 and -1 name no
    // colour of their own and give black.
    const std::pair<int, TColor> cases[] = {
        {0, clWhite},           {1, clBlack},           {4, clRed},
        {15, RGB(210, 210, 210)}, {16, RGB(0x47, 0, 0)}, {52, RGB(0xff, 0, 0)},
        {59, RGB(0, 0x8c, 0xff)}, {88, clBlack},        {98, clWhite},
        {99, clBlack},          {-1, clBlack},
    };
    // The number is added to the message, as the colours alone would not tell which entry failed.
    for (const auto& [number, colour] : cases)
        EXPECT_EQ(FormattingColour(number), colour) << number;
}

} // namespace
