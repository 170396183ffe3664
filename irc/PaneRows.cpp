// What a pane makes of a text: the formatting codes other clients send
// are drawn or left out, and a text longer than a row goes on further rows.
#include "PaneRows.h"

#include "widgets/BigText.h"

#include <algorithm>

LineString WithoutFormatting(std::string_view text)
{
    return ParseFormatting(text).Plain;
}

std::vector<TTextRun> RowRuns(const TFormattedText& text, size_t from, size_t length, size_t at)
{
    std::vector<TTextRun> runs;
    for (const TFormatSpan& span : text.Spans) {
        const size_t rowEnd = from + std::min(length, size_t(ShortString::MaxLength) - std::min(at, size_t(ShortString::MaxLength)));
        const size_t start = std::max(span.Start, from);
        const size_t end = std::min(span.Start + span.Length, rowEnd);
        if (start >= end)
            continue;
        TTextRun run{uint8_t(at + start - from), uint8_t(end - start), span.Style, 0, clBlack, clWhite};
        if (span.Foreground != TFormatSpan::NoColour) {
            run.Colours |= rcForeground;
            run.Foreground = FormattingColour(span.Foreground);
        }
        if (span.Background != TFormatSpan::NoColour) {
            run.Colours |= rcBackground;
            run.Background = FormattingColour(span.Background);
        }
        runs.push_back(run);
    }
    return runs;
}

namespace {

// The cut steps back over at most three bytes, so every row takes a part
// of the text. An empty text is one empty row.
template <typename AddRow>
void forEachRow(std::string_view text, AddRow addRow)
{
    size_t from = 0;
    do {
        const std::string_view row = Utf8Cut(text.substr(from), size_t(ShortString::MaxLength));
        addRow(row, from);
        from += row.size();
    } while (from < text.size());
}

} // namespace

void AddLineRows(TBigText& view, std::string_view text, TColor foreground)
{
    forEachRow(text, [&](std::string_view row, size_t) { view.AddLine(ShortString(row), foreground, clWhite, true); });
}

void AddFormattedRows(TBigText& view, std::string_view text, TColor foreground, bool drawn)
{
    const TFormattedText formatted = ParseFormatting(text);
    forEachRow(formatted.Plain.view(), [&](std::string_view row, size_t from) {
        const std::vector<TTextRun> runs = drawn ? RowRuns(formatted, from, row.size(), 0) : std::vector<TTextRun>();
        view.AddLine(ShortString(row), foreground, clWhite, true, runs);
    });
}
