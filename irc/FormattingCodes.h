#pragma once

#include "platform/Color.h"
#include "platform/ShortString.h"
#include "widgets/TextRun.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The formatting codes other clients put in a text, and the look they
// give its parts. Bold 2, italic 29, underline 31, strike-out 30,
// monospace 17 and reverse 22 each turn their style on or off; reset 15
// ends every style and colour. Colour 3 takes up to two digits of
// foreground and, when a digit follows its comma, up to two of background
// (digits beyond those, and a comma without a digit after it, are text);
// 99 is the text's own colour, and colour 3 without a digit ends both
// colours.

// A part of the text without the codes in one look that is not the
// text's own: byte offsets, a style of widgets/TextRun.h's bits
// (fsBold ... fsReverse) and colour numbers (see FormattingColour).
struct TFormatSpan {
    size_t Start = 0;
    size_t Length = 0;
    uint8_t Style = 0;
    int8_t Foreground = NoColour;
    int8_t Background = NoColour;
    static constexpr int8_t NoColour = -1; // the text's own
    bool operator==(const TFormatSpan&) const = default;
};

struct TFormattedText {
    LineString Plain;
    // In order, not overlapping; two that touch differ in look.
    std::vector<TFormatSpan> Spans;
};

TFormattedText ParseFormatting(std::string_view text);

// The colour of a colour number: 0 to 15 the common sixteen, 16 to 98 the
// extended palette; black for anything else.
TColor FormattingColour(int number);
