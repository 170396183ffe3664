#pragma once

// Reads the picture of an LED gadget in polygon drawing back as segments:
// one pixel well inside each segment's polygon tells whether the segment
// is lit, unlit or not drawn.

#include "widgets/Ledgadgt.h"

#include <QImage>
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

namespace ledtest {

// The colours of one picture, as 0xRRGGBB when compared.
struct Scheme {
    const char* name;
    TColor back, lit, unlit;
};

inline uint32_t Rgb(TColor color)
{
    return uint32_t(color & 0xFF) << 16 | uint32_t(color >> 8 & 0xFF) << 8 | uint32_t(color >> 16 & 0xFF);
}

// A point inside each segment, in cell units (segments 1 to 18). The
// comma's point lies below the decimal point, which the comma covers too;
// the colon dots lie inside segments 4 and 11.
constexpr double Inside[18][2] = {
    {7, 2},      {2, 8},       {4.5, 8.5}, {7, 8},  {9.5, 8.5},    {12, 8},
    {4.5, 14},   {9.5, 14},    {2, 20},    {4.5, 19.5}, {7, 20},   {9.5, 19.5},
    {12, 20},    {7, 26},      {15, 26},   {14.1, 28.2}, {7, 11},  {7, 17},
};

// A cell as its lit segment numbers ("4 11 15"), ":" for a colon, "" for a
// blank cell and "-" for a cell where nothing at all may be drawn.
inline std::set<int> Segments(const std::string& cell)
{
    std::set<int> lit;
    std::istringstream numbers(cell);
    for (int s; numbers >> s;)
        lit.insert(s);
    return lit;
}

inline QImage Picture(TLEDGadget& gadget)
{
    return gadget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Checks the cell in the given column and row of a polygon-drawn picture.
inline void ExpectCell(const QImage& image, int segmentSize, int column, int row, const std::string& cell,
                       const Scheme& colours)
{
    const int factor = segmentSize - 1;
    const int x0 = segmentSize + 17 * factor * column, y0 = 30 * factor * row;
    const bool colon = cell == ":", nothing = cell == "-";
    const std::set<int> lit = Segments(cell);
    for (int s = 1; s <= 18; ++s) {
        if (s >= 17 && !colon && !nothing)
            continue; // inside segments 4 and 11, which speak for the cell
        TColor expected = colours.back;
        if (colon)
            expected = s >= 17 ? colours.lit : colours.back;
        else if (!nothing && (lit.count(s) || (s == 15 && lit.count(16))))
            expected = colours.lit;
        else if (!nothing && s <= 14)
            expected = colours.unlit;
        const int x = x0 + int(std::floor(factor * Inside[s - 1][0]));
        const int y = y0 + int(std::floor(factor * Inside[s - 1][1]));
        if (s >= 15 && s <= 16 && !image.valid(x, y))
            continue; // the last cell's point may reach past the control's edge
        ASSERT_TRUE(image.valid(x, y)) << "segment " << s << " is outside the picture";
        EXPECT_EQ(image.pixel(x, y) & 0xFFFFFFu, Rgb(expected))
            << "segment " << s << " of the cell in column " << column + 1 << ", row " << row + 1 << " (\"" << cell
            << "\")";
    }
}

} // namespace ledtest
