// Runs of a line as its layout draws them, and the contrast rule that keeps
// coloured text readable.
#include "widgets/Contrast.h"
#include "widgets/TextRuns.h"

#include "tests/support/CaseNames.h"

#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace {

struct ContrastCase {
    const char* name;
    QColor text;
    QColor ground;
    bool kept; // the colour is drawn as it is
};

class ContrastTable : public testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastTable, KeepsOrShiftsTheColour)
{
    const ContrastCase& c = GetParam();
    const QColor drawn = ReadableOn(c.text, c.ground);
    if (c.kept) {
        EXPECT_EQ(drawn, c.text);
        return;
    }
    EXPECT_NE(drawn, c.text);
    EXPECT_GE(ContrastRatio(drawn, c.ground), MinimumContrast);
    // Just far enough: not all the way to black or white, unless the
    // colour was the ground's own grey.
    EXPECT_LT(ContrastRatio(drawn, c.ground), MinimumContrast + 0.3) << drawn.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ContrastTable,
    testing::Values(ContrastCase{"BlueOnWhite", QColor(0, 0, 255), Qt::white, true},
                    ContrastCase{"BlackOnWhite", Qt::black, Qt::white, true},
                    ContrastCase{"YellowOnNavy", QColor(255, 255, 0), QColor(0, 0, 128), true},
                    ContrastCase{"WhiteOnWhite", Qt::white, Qt::white, false},
                    ContrastCase{"YellowOnWhite", QColor(255, 255, 0), Qt::white, false},
                    ContrastCase{"LightGreyOnTheMentionGround", QColor(210, 210, 210), QColor(255, 236, 150), false},
                    ContrastCase{"NavyOnBlack", QColor(0, 0, 127), Qt::black, false},
                    ContrastCase{"BlackOnBlack", Qt::black, Qt::black, false},
                    ContrastCase{"RedOnRed", QColor(255, 0, 0), QColor(255, 0, 0), false}),
    CaseName);

TEST(Contrast, RatioRunsFromEqualToBlackAndWhite)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::red, Qt::red), 1.0);
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::blue), ContrastRatio(Qt::blue, Qt::white));
}

TEST(Contrast, AShiftedColourKeepsItsHue)
{
    const QColor yellow = ReadableOn(QColor(255, 255, 0), Qt::white);
    EXPECT_EQ(yellow.red(), yellow.green());
    EXPECT_LT(yellow.red(), 255);
    EXPECT_EQ(yellow.blue(), 0);
    // On a dark ground a dark colour moves towards white.
    const QColor navy = ReadableOn(QColor(0, 0, 127), Qt::black);
    EXPECT_GT(navy.blue(), 127);
}

QColor foregroundOf(const QTextLayout::FormatRange& range)
{
    return range.format.foreground().color();
}

TEST(RunFormats, OffsetsFollowTheShownText)
{
    const TTextRun runs[] = {{2, 3, fsBold, 0, clBlack, clWhite}, {5, 1, fsUnderline, 0, clBlack, clWhite}};
    // "é€x": the run of bytes 2 to 5 is the euro sign, one unit shown.
    const QList<QTextLayout::FormatRange> utf8 = RunFormats(runs, "\xc3\xa9\xe2\x82\xac" "x", 3, Qt::black, Qt::white);
    ASSERT_EQ(utf8.size(), 2);
    EXPECT_EQ(utf8[0].start, 1);
    EXPECT_EQ(utf8[0].length, 1);
    EXPECT_EQ(utf8[0].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(utf8[1].start, 2);
    EXPECT_TRUE(utf8[1].format.fontUnderline());
    // A character beyond the basic plane is two units.
    const TTextRun after[] = {{4, 1, fsItalic, 0, clBlack, clWhite}};
    const QList<QTextLayout::FormatRange> wide = RunFormats(after, "\xf0\x9f\x98\x80" "x", 3, Qt::black, Qt::white);
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].start, 2);
    // Bytes shown one for one (Latin-1) keep their offsets.
    const QList<QTextLayout::FormatRange> latin1 = RunFormats(runs, "\xe9\xe9\xe9\xe9\xe9\xe9", 6, Qt::black, Qt::white);
    ASSERT_EQ(latin1.size(), 2);
    EXPECT_EQ(latin1[0].start, 2);
    EXPECT_EQ(latin1[0].length, 3);
}

TEST(RunFormats, ColoursComeFromTheRunOrTheLineAndReverseSwapsThem)
{
    const TTextRun runs[] = {
        {0, 1, fsItalic, 0, clBlack, clWhite},                   // no colour: the line's own, nothing set
        {1, 1, 0, rcForeground, clRed, clWhite},                 // red on the line's ground
        {2, 1, 0, rcBackground, clBlack, clNavy},                // the line's blue on navy
        {3, 1, fsReverse, 0, clBlack, clWhite},                  // the line's colours swapped
        {4, 1, fsReverse, rcForeground | rcBackground, clRed, clWhite}, // white on red
    };
    const QColor blue(0, 0, 255);
    const QList<QTextLayout::FormatRange> formats = RunFormats(runs, "abcde", 5, blue, Qt::white);
    ASSERT_EQ(formats.size(), 5);
    EXPECT_FALSE(formats[0].format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(formats[0].format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(foregroundOf(formats[1]), QColor(Qt::red));
    EXPECT_FALSE(formats[1].format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(formats[2].format.background().color(), QColor(0, 0, 128));
    EXPECT_GE(ContrastRatio(foregroundOf(formats[2]), QColor(0, 0, 128)), MinimumContrast) << "blue moved off navy";
    EXPECT_EQ(foregroundOf(formats[3]), QColor(Qt::white));
    EXPECT_EQ(formats[3].format.background().color(), blue);
    EXPECT_EQ(foregroundOf(formats[4]), QColor(Qt::white));
    EXPECT_EQ(formats[4].format.background().color(), QColor(Qt::red));
}

} // namespace
