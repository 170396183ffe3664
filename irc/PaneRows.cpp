// What a pane makes of a text: the formatting codes other clients send are
// left out, and a text longer than a row goes on further rows.
#include "PaneRows.h"

#include "widgets/BigText.h"

LineString WithoutFormatting(std::string_view text)
{
    constexpr char Colour = '\x03';
    constexpr std::string_view Codes = "\x02\x03\x0f\x11\x16\x1d\x1e\x1f";
    auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    // Past up to two digits from at.
    auto pastDigits = [&](size_t at) { return isDigit(at) ? (isDigit(at + 1) ? at + 2 : at + 1) : at; };

    LineString shown;
    size_t at = 0;
    for (size_t code; (code = text.find_first_of(Codes, at)) != std::string_view::npos;) {
        shown += text.substr(at, code - at);
        at = code + 1;
        if (text[code] != Colour)
            continue;
        // A colour code takes up to two digits of foreground and, when a
        // digit follows its comma, up to two of background; digits beyond
        // those belong to the text.
        const size_t foreground = pastDigits(at);
        if (foreground > at && foreground < text.size() && text[foreground] == ',' && isDigit(foreground + 1))
            at = pastDigits(foreground + 1);
        else
            at = foreground;
    }
    shown += text.substr(at);
    return shown;
}

void AddLineRows(TBigText& view, std::string_view text, TColor foreground)
{
    // The cut steps back over at most three bytes, so every row takes a
    // part of the text.
    do {
        const std::string_view row = Utf8Cut(text, size_t(ShortString::MaxLength));
        view.AddLine(ShortString(row), foreground, clWhite, true);
        text.remove_prefix(row.size());
    } while (!text.empty());
}
