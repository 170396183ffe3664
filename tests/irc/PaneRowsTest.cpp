// What a pane shows of a text: the formatting codes left out.
#include "irc/PaneRows.h"

#include "widgets/BigText.h"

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

namespace {

// The looks of a formatted text, as the runs of the rows that hold its parts.
TEST(RowRuns, ThePartsOfARowAtTheirPlaceInIt)
{
    const TFormattedText text = ParseFormatting("ab\x02" "cdef\x02" "g\x03" "04,12hi");
    ASSERT_EQ(std::string(text.Plain.view()), "abcdefghi");
    const TTextRun bold{0, 0, fsBold, 0, clBlack, clWhite};
    auto at = [](TTextRun run, uint8_t start, uint8_t length) {
        run.Start = start;
        run.Length = length;
        return run;
    };
    // The whole text after a 12-byte column.
    EXPECT_EQ(RowRuns(text, 0, 9, 12),
              (std::vector<TTextRun>{at(bold, 14, 4),
                                     {19, 2, 0, rcForeground | rcBackground, clRed, RGB(0, 0, 252)}}));
    // A row that holds the text from "e": the bold part's rest at its start.
    EXPECT_EQ(RowRuns(text, 4, 3, 0), std::vector<TTextRun>{at(bold, 0, 2)});
    // A row before the looks has none.
    EXPECT_TRUE(RowRuns(text, 0, 2, 0).empty());
    // Where the row's 255 bytes end, so do its runs.
    EXPECT_EQ(RowRuns(text, 0, 9, 250), std::vector<TTextRun>{at(bold, 252, 3)});
}

TEST(RowRuns, AddFormattedRowsCarriesTheLooksOnto255ByteRows)
{
    TBigText view;
    AddFormattedRows(view, std::string(250, 'a') + "\x1f" + std::string(10, 'u'), clBlue, true);
    ASSERT_EQ(view.Count(), 2);
    ASSERT_EQ(view.LineRuns(0).size(), 1u);
    EXPECT_EQ(view.LineRuns(0)[0], (TTextRun{250, 5, fsUnderline, 0, clBlack, clWhite}));
    ASSERT_EQ(view.LineRuns(1).size(), 1u);
    EXPECT_EQ(view.LineRuns(1)[0], (TTextRun{0, 5, fsUnderline, 0, clBlack, clWhite}));

    TBigText plain;
    AddFormattedRows(plain, "\x1f" "u", clBlue, false);
    EXPECT_EQ(plain.LineText(0), "u");
    EXPECT_TRUE(plain.LineRuns(0).empty());
}

} // namespace
