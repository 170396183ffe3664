/*
 * Splits a text with embedded codes into plain text and styled spans, and turns colour numbers
 * into RGB values. ParseFormatting alternates between copying a run of ordinary characters and
 * applying the code that ends it to a running Look. append gives the run the look in force before
 * that code, and records a span only where the look differs from the default. Span offsets
 * therefore count in Plain, not in the input. The spans hold colour numbers, which
 * FormattingColour resolves separately.
 */
#include "FormattingCodes.h"

#include <array>

namespace {

constexpr char Colour = '\x03';
constexpr char Reset = '\x0f';
constexpr int TextsOwnColour = 99;

// The style each toggling code turns on or off.
uint8_t styleOf(char code)
{
    switch (code) {
    case '\x02': return fsBold;
    case '\x1d': return fsItalic;
    case '\x1f': return fsUnderline;
    case '\x1e': return fsStrikeOut;
    case '\x11': return fsMonospace;
    case '\x16': return fsReverse;
    default: return 0;
    }
}

struct Look {
    uint8_t style = 0;
    int8_t foreground = TFormatSpan::NoColour;
    int8_t background = TFormatSpan::NoColour;
    bool operator==(const Look&) const = default;
};

void append(TFormattedText& formatted, std::string_view piece, const Look& look)
{
    const size_t start = size_t(formatted.Plain.length());
    formatted.Plain += piece;
    // Measured from Plain's growth, so a span covers exactly what was added.
    const size_t length = size_t(formatted.Plain.length()) - start;
    if (length == 0 || look == Look{})
        return;
    if (!formatted.Spans.empty()) {
        TFormatSpan& last = formatted.Spans.back();
        // Codes that cancel out must not split a span: with bold on, "ab", two italic codes and
        // "cd" give one span of start 0 and length 4.
        if (last.Start + last.Length == start && Look{last.Style, last.Foreground, last.Background} == look) {
            last.Length += length;
            return;
        }
    }
    formatted.Spans.push_back({start, length, look.style, look.foreground, look.background});
}

} // namespace

TFormattedText ParseFormatting(std::string_view text)
{
    auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    // The colour number of up to two digits from at, and where it ends.
    auto number = [&](size_t& at) {
        int value = 0;
        // Advances the caller's at past the digits it uses: "123" yields 12 and leaves the 3 as
        // text. Two digits keep the value within 0 to 99, which fits int8_t.
        for (int digits = 0; digits < 2 && isDigit(at); ++digits, ++at)
            value = value * 10 + (text[at] - '0');
        return int8_t(value == TextsOwnColour ? TFormatSpan::NoColour : value);
    };

    TFormattedText formatted;
    Look look;
    size_t at = 0;
    while (at < text.size()) {
        size_t code = at;
        while (code < text.size() && text[code] != Colour && text[code] != Reset && styleOf(text[code]) == 0)
            ++code;
        // Runs before the code is applied, and also for the tail after the last code; two adjacent
        // codes give an empty piece, which adds no span.
        append(formatted, text.substr(at, code - at), look);
        if (code == text.size())
            break;
        at = code + 1;
        if (text[code] == Reset) {
            look = {};
        } else if (text[code] != Colour) {
            look.style ^= styleOf(text[code]);
        } else if (!isDigit(at)) {
            look.foreground = look.background = TFormatSpan::NoColour;
        } else {
            look.foreground = number(at);
            // Without a background number the earlier background stays: colour "3,5" followed
            // later by colour "4" shows 4 on 5. A comma not followed by a digit is left for the
            // next pass to copy.
            if (at + 1 < text.size() && text[at] == ',' && isDigit(at + 1)) {
                ++at;
                look.background = number(at);
            }
        }
    }
    return formatted;
}

TColor FormattingColour(int number)
{
    // The common sixteen, then the extended palette: twelve hues in six
    // shades (16 to 87), then a scale of greys (88 to 98).
    static constexpr std::array<uint32_t, 99> Palette = {
        0xffffff, 0x000000, 0x00007f, 0x009300, 0xff0000, 0x7f0000, 0x9c009c, 0xfc7f00, 0xffff00, 0x00fc00,
        0x009393, 0x00ffff, 0x0000fc, 0xff00ff, 0x7f7f7f, 0xd2d2d2,
        0x470000, 0x472100, 0x474700, 0x324700, 0x004700, 0x00472c, 0x004747, 0x002747, 0x000047, 0x2e0047,
        0x470047, 0x47002a,
        0x740000, 0x743a00, 0x747400, 0x517400, 0x007400, 0x007449, 0x007474, 0x004074, 0x000074, 0x4b0074,
        0x740074, 0x740045,
        0xb50000, 0xb56300, 0xb5b500, 0x7db500, 0x00b500, 0x00b571, 0x00b5b5, 0x0063b5, 0x0000b5, 0x7500b5,
        0xb500b5, 0xb5006b,
        0xff0000, 0xff8c00, 0xffff00, 0xb2ff00, 0x00ff00, 0x00ffa0, 0x00ffff, 0x008cff, 0x0000ff, 0xa500ff,
        0xff00ff, 0xff0098,
        0xff5959, 0xffb459, 0xffff71, 0xcfff60, 0x6fff6f, 0x65ffc9, 0x6dffff, 0x59b4ff, 0x5959ff, 0xc459ff,
        0xff66ff, 0xff59bc,
        0xff9c9c, 0xffd39c, 0xffff9c, 0xe2ff9c, 0x9cff9c, 0x9cffdb, 0x9cffff, 0x9cd3ff, 0x9c9cff, 0xdc9cff,
        0xff9cff, 0xff94d3,
        0x000000, 0x131313, 0x282828, 0x363636, 0x4d4d4d, 0x656565, 0x818181, 0x9f9f9f, 0xbcbcbc, 0xe2e2e2,
        0xffffff,
    };
    // NoColour (-1) also gives black here, so a caller has to test for it first.
    if (number < 0 || number >= int(Palette.size()))
        return clBlack;
    const uint32_t rgb = Palette[size_t(number)];
    return RGB(int(rgb >> 16), int(rgb >> 8 & 0xff), int(rgb & 0xff));
}
