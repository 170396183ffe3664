// What the LED gadget shows: which segments of which cells light up for a
// text, read back from the painted pixels.
#include "LedgadgtPicture.h"

#include <QPalette>
#include <vector>

using namespace ledtest;

namespace {

constexpr int Size = 5; // four pixels per cell unit: every sample point is well inside

const Scheme VisibleUnlit{"unlit segments shown", clBlack, clLime, RGB(0, 0, 160)};
const Scheme HiddenUnlit{"unlit segments in the ground colour", RGB(10, 20, 30), RGB(250, 0, 0), RGB(10, 20, 30)};

// Digits and letters as the lit segments of their cells.
const std::string One = "4 11", Two = "1 6 7 8 9 14", Three = "1 6 7 8 13 14", Four = "2 6 7 8 13",
                  Five = "1 2 7 8 13 14", Eight = "1 2 6 7 8 9 13 14", Nine = "1 2 6 7 8 13 14",
                  A = "1 2 6 7 8 9 13", B = "1 4 6 8 11 13 14", C = "1 2 9 14", D = "1 4 6 11 13 14",
                  E = "1 2 7 8 9 14", F = "1 2 7 8 9", G = "1 2 8 9 13 14", H = "2 6 7 8 9 13";

std::string With(const std::string& cell, const char* more) { return cell + " " + more; }

struct TextCase {
    const char* what;
    QString text;
    int rows, digits;
    // Every row of the picture; rows past the gadget's own show what the
    // gadget must not draw into when it is made taller than its layout.
    std::vector<std::vector<std::string>> cells;
};

const std::vector<TextCase> TextCases = {
    {"a point joins the digit before it", "1.5", 1, 4, {{With(One, "15"), Five, "", ""}}},
    {"a leading point takes a blank cell", ".5", 1, 2, {{"15", Five}}},
    {"a leading comma takes a blank cell", ",5", 1, 2, {{"16", Five}}},
    {"a comma joins the digit before it", "9,5", 1, 3, {{With(Nine, "16"), Five, ""}}},
    {"a colon shows only its dots", "1:2", 1, 3, {{One, ":", Two}}},
    {"characters without segments are blank", "?=_ ", 1, 4, {{"", "", "", ""}}},
    {"a line feed takes no cell", "A\nB", 1, 3, {{A, B, ""}}},
    {"a carriage return ends the row", "AB\rCD", 2, 3, {{A, B, ""}, {C, D, ""}}},
    {"text beyond the last cell is not drawn", "ABCDEFGHIJ", 1, 8,
     {{A, B, C, D, E, F, G, H}, {"-", "-", "-", "-", "-", "-", "-", "-"}}},
    {"a carriage return past the last row stops the drawing", "AB\rCD\rEF", 2, 2, {{A, B}, {C, D}, {"-", "-"}}},
    {"rows after the text are blank", "8", 3, 2, {{Eight, ""}, {"", ""}, {"", ""}}},
    {"a point after a point takes a cell of its own", "1..2", 1, 4, {{With(One, "15"), "15", Two, ""}}},
    {"a point after a point needs a free cell", "8...", 1, 2, {{With(Eight, "15"), "15"}, {"-", "-"}}},
    {"a point joins the last cell of a full row", "1234.", 1, 4, {{One, Two, Three, With(Four, "15")}}},
    {"a point joins the last cell before a wrap", "12.34", 2, 2, {{One, With(Two, "15")}, {Three, Four}}},
    {"a point at the start of a row takes a blank cell", "12\r.5", 2, 2, {{One, Two}, {"15", Five}}},
    {"a point after a line feed joins the cell before it", "1\n.2", 1, 3, {{With(One, "15"), Two, ""}}},
    {"later rows are blank even when points fill the text", "1.2.", 2, 2,
     {{With(One, "15"), With(Two, "15")}, {"", ""}}},
};

class LedTextPicture : public testing::TestWithParam<Scheme> {};

TEST_P(LedTextPicture, CellsShowTheText)
{
    const Scheme& colours = GetParam();
    for (const TextCase& c : TextCases) {
        SCOPED_TRACE(c.what);
        TLEDGadget gadget;
        gadget.SetBackColor(colours.back);
        gadget.SetLitColor(colours.lit);
        gadget.SetUnlitColor(colours.unlit);
        gadget.SetLayout(int16_t(c.rows), int16_t(c.digits), Size);
        gadget.resize(gadget.width(), int(c.cells.size()) * 30 * (Size - 1));
        gadget.SetText(c.text);
        const QImage image = Picture(gadget);
        for (size_t row = 0; row < c.cells.size(); ++row)
            for (size_t column = 0; column < c.cells[row].size(); ++column)
                ExpectCell(image, Size, int(column), int(row), c.cells[row][column], colours);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, LedTextPicture, testing::Values(VisibleUnlit, HiddenUnlit),
                         [](const testing::TestParamInfo<Scheme>& info) {
                             return info.index == 0 ? "VisibleUnlit" : "HiddenUnlit";
                         });

// Every character with segments, as the lit segments of its cell.
const std::vector<std::pair<char, std::string>> CharacterCells = {
    {'*', "3 4 5 7 8 10 11 12"}, {'+', "4 7 8 11"}, {',', "16"}, {'-', "7 8"}, {'.', "15"}, {'/', "5 10"},
    {'0', "1 2 5 6 9 10 13 14"}, {'1', One}, {'2', Two}, {'3', Three}, {'4', Four}, {'5', Five},
    {'6', "1 2 7 8 9 13 14"}, {'7', "1 6 13"}, {'8', Eight}, {'9', Nine}, {':', ":"}, {'<', "5 12"},
    {'>', "3 10"}, {'A', A}, {'B', B}, {'C', C}, {'D', D}, {'E', E}, {'F', F}, {'G', G}, {'H', H},
    {'I', "1 4 11 14"}, {'J', "6 9 13 14"}, {'K', "2 5 7 9 12"}, {'L', "2 9 14"}, {'M', "2 3 5 6 9 13"},
    {'N', "2 3 6 9 12 13"}, {'O', "1 2 6 9 13 14"}, {'P', "1 2 6 7 8 9"}, {'Q', "1 2 6 9 12 13 14 15"},
    {'R', "1 2 6 7 8 9 12"}, {'S', "1 2 7 12 14"}, {'T', "1 4 11"}, {'U', "2 6 9 13 14"}, {'V', "2 5 9 10"},
    {'W', "2 6 9 10 12 13"}, {'X', "3 5 10 12"}, {'Y', "3 5 11"}, {'Z', "1 5 10 14"}, {'\\', "3 12"},
    {' ', ""}, {';', ""}, {'@', ""}, {'[', ""}, {'~', ""},
};

TEST(LedGadgetPicture, EveryCharacterLightsItsSegments)
{
    TLEDGadget gadget;
    gadget.SetUnlitColor(VisibleUnlit.unlit);
    gadget.SetLayout(1, 1, Size);
    for (const auto& [character, cell] : CharacterCells) {
        SCOPED_TRACE(std::string("character ") + character);
        gadget.SetText(QString(QChar(character)));
        ExpectCell(Picture(gadget), Size, 0, 0, cell, VisibleUnlit);
    }
}

TEST(LedGadgetPicture, LowerCaseLooksLikeCapitals)
{
    TLEDGadget gadget;
    gadget.SetUnlitColor(VisibleUnlit.unlit);
    gadget.SetLayout(1, 26, Size);
    gadget.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QImage capitals = Picture(gadget);
    gadget.SetText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE(Picture(gadget) == capitals);
    gadget.SetText("abcdefghijklmnopqrstuvwxyZ?");
    EXPECT_TRUE(Picture(gadget) == capitals); // the 27th character falls off
    gadget.SetText("ABCDEFGHIJKLMNOPQRSTUVWXY?");
    EXPECT_FALSE(Picture(gadget) == capitals);
}

TEST(LedGadgetPicture, ColoursAreComparedAsResolvedRgb)
{
    // A system colour whose palette value equals the ground is not drawn.
    TLEDGadget gadget;
    QPalette palette = gadget.palette();
    palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    gadget.setPalette(palette);
    gadget.SetBackColor(RGB(0x12, 0x34, 0x56));
    gadget.SetUnlitColor(clBtnFace);
    gadget.SetLitColor(clBlack);
    gadget.SetLayout(1, 2, Size);
    gadget.SetText("1");
    const Scheme colours{"button face", RGB(0x12, 0x34, 0x56), clBlack, RGB(0x12, 0x34, 0x56)};
    const QImage image = Picture(gadget);
    ExpectCell(image, Size, 0, 0, One, colours);
    ExpectCell(image, Size, 1, 0, "", colours);

    // A lit colour equal to the ground draws nothing, the colon included.
    gadget.SetLitColor(clBtnFace);
    gadget.SetUnlitColor(clWhite);
    gadget.SetText("1:");
    const Scheme litHidden{"lit in the ground colour", RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56), clWhite};
    const QImage hidden = Picture(gadget);
    ExpectCell(hidden, Size, 0, 0, One, litHidden);
    ExpectCell(hidden, Size, 1, 0, "-", litHidden);
}

TEST(LedGadgetPicture, ScreenDrawingGivesTheBitmapsPicture)
{
    TLEDGadget gadget;
    gadget.SetUnlitColor(VisibleUnlit.unlit);
    gadget.SetLayout(2, 4, 3);
    gadget.SetText("12.5\rAB:C");
    ASSERT_FALSE(gadget.DrawOnScreen());
    const QImage throughBitmap = Picture(gadget);
    gadget.SetDrawOnScreen(true);
    const QImage onScreen = Picture(gadget);
    EXPECT_TRUE(onScreen == throughBitmap);
    ExpectCell(onScreen, 3, 1, 0, With(Two, "15"), VisibleUnlit);
    ExpectCell(onScreen, 3, 2, 1, ":", VisibleUnlit);
}

TEST(LedGadgetPicture, PartOfTheControlPaintsAsInTheWholePicture)
{
    TLEDGadget gadget;
    gadget.SetUnlitColor(VisibleUnlit.unlit);
    gadget.SetLayout(3, 4, 3);
    gadget.SetText("1.5\rAB:C");
    const QImage whole = Picture(gadget);
    const QRect parts[] = {
        {gadget.width() - 5, 0, 5, gadget.height()}, // the right edge of the last cells
        {3 + 3 * 34, 0, 8, gadget.height()},          // the left edge of the last cells
        {gadget.width() / 2, 70, 40, 25},             // inside the second row
        {0, 120, gadget.width(), 8},                  // the top of the blank third row
        {0, gadget.height() - 3, gadget.width(), 3},  // its bottom
        {3, 3, 1, 1},
    };
    for (const QRect& part : parts) {
        QImage image(gadget.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        gadget.render(&image, part.topLeft(), QRegion(part));
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                ASSERT_EQ(image.pixel(x, y), whole.pixel(x, y)) << x << ", " << y;
    }
}

TEST(LedGadgetPicture, LargestLayoutPaintsWhatIsSeen)
{
    // A billion cells: painting a corner must stay quick and right.
    TLEDGadget gadget;
    gadget.SetUnlitColor(VisibleUnlit.unlit);
    gadget.SetLayout(32767, 32767, 16);
    gadget.SetText("8\r1");
    QImage image(300, 900, QImage::Format_RGB32);
    gadget.render(&image, QPoint(), QRegion(image.rect()));
    ExpectCell(image, 16, 0, 0, Eight, VisibleUnlit);
    ExpectCell(image, 16, 0, 1, One, VisibleUnlit);
}

TEST(LedGadgetPicture, TheGroundCoversTheWholeControl)
{
    TLEDGadget gadget;
    gadget.SetBackColor(RGB(1, 2, 3));
    gadget.SetUnlitColor(RGB(1, 2, 3));
    gadget.SetLayout(1, 2, Size);
    gadget.resize(gadget.width() + 20, gadget.height() + 20);
    gadget.SetText("  ");
    const QImage image = Picture(gadget);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, Rgb(RGB(1, 2, 3))) << x << ", " << y;
}

TEST(LedGadgetPicture, ExactHalvesRoundToEven)
{
    // At segment size 2 the polygons keep their cell units: the right edge
    // of the upper right diagonal (x = 10.5) goes down to 10, the right edge
    // of the lower left diagonal (x = 5.5) up to 6.
    TLEDGadget gadget;
    gadget.SetUnlitColor(clBlack);
    gadget.SetText("/");
    const QImage image = Picture(gadget);
    const int x0 = 2;
    EXPECT_EQ(image.pixel(x0 + 9, 5) & 0xFFFFFFu, Rgb(clLime));
    EXPECT_EQ(image.pixel(x0 + 10, 5) & 0xFFFFFFu, Rgb(clBlack));
    EXPECT_EQ(image.pixel(x0 + 5, 16) & 0xFFFFFFu, Rgb(clLime));
    EXPECT_EQ(image.pixel(x0 + 6, 16) & 0xFFFFFFu, Rgb(clBlack));
}

// Line drawing: lines through LineTable's end points, SegmentSize wide.
struct LineCase {
    const char* what;
    TLEDDrawMode mode;
    int size;
};

TEST(LedGadgetPicture, LinesDrawTheSegments)
{
    // Middle points of the bars and uprights, in line cell units.
    const std::pair<int, std::pair<double, double>> Middles[] = {
        {1, {4, 2}},  {2, {2, 5}},  {4, {4, 5}},   {6, {6, 5}},   {7, {3, 8}},
        {8, {5, 8}},  {9, {2, 11}}, {11, {4, 11}}, {13, {6, 11}}, {14, {4, 14}},
    };
    const LineCase cases[] = {
        {"segment size 1 draws lines in polygon mode", dmPolygon, 1},
        {"segment size 1 in line mode", dmLine, 1},
        {"line mode with wide lines", dmLine, 3},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        TLEDGadget gadget;
        gadget.SetDrawMode(c.mode);
        gadget.SetUnlitColor(clBlack); // the ground: only lit segments show
        gadget.SetLayout(1, 2, c.size);
        gadget.resize(20 * c.size, gadget.height()); // line layouts of few cells cut the last one
        gadget.SetText("18");
        const QImage image = Picture(gadget);
        if (c.size == 3) {
            // Lines end flat at their end points: the top bar of the eight
            // (2, 2) to (6, 2) covers up to x = 6 and not the pixel beyond.
            const int x0 = 3 + 8 * 3;
            EXPECT_EQ(image.pixel(x0 + 17, 6) & 0xFFFFFFu, Rgb(clLime));
            EXPECT_EQ(image.pixel(x0 + 18, 6) & 0xFFFFFFu, Rgb(clBlack));
        }
        const std::set<int> lit[2] = {Segments(One), Segments(Eight)};
        for (int cell = 0; cell < 2; ++cell) {
            const int x0 = c.size + 8 * c.size * cell; // cells advance 8 units
            for (const auto& [segment, middle] : Middles) {
                const int x = x0 + int(c.size * middle.first), y = int(c.size * middle.second);
                EXPECT_EQ(image.pixel(x, y) & 0xFFFFFFu, Rgb(lit[cell].count(segment) ? clLime : clBlack))
                    << "segment " << segment << " of cell " << cell + 1;
            }
        }
    }
}

} // namespace
