#include "TextRuns.h"

#include "widgets/Contrast.h"

#include <QTextCharFormat>
#include <algorithm>

namespace {

// The offset in the shown text of a byte offset in the stored one. A text
// shown as long as it is stored was decoded byte for byte (ASCII or
// Latin-1); otherwise as UTF-8, where each character's lead byte counts
// one unit and a character beyond the basic plane two.
qsizetype shownOffset(std::string_view stored, qsizetype shownLength, size_t byte)
{
    byte = std::min(byte, stored.size());
    if (qsizetype(stored.size()) == shownLength)
        return qsizetype(byte);
    qsizetype units = 0;
    for (size_t at = 0; at < byte; ++at) {
        const auto c = static_cast<unsigned char>(stored[at]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return std::min(units, shownLength);
}

QTextCharFormat formatOf(const TTextRun& run, const QColor& lineForeground, const QColor& lineBackground)
{
    QTextCharFormat format;
    if (run.Style & fsBold)
        format.setFontWeight(QFont::Bold);
    if (run.Style & fsItalic)
        format.setFontItalic(true);
    if (run.Style & fsUnderline)
        format.setFontUnderline(true);
    if (run.Style & fsStrikeOut)
        format.setFontStrikeOut(true);
    if (run.Style & fsMonospace) {
        format.setFontFamilies({QStringLiteral("Courier")});
        format.setFontFixedPitch(true);
    }
    const bool reverse = run.Style & fsReverse;
    if (!(run.Colours & (rcForeground | rcBackground)) && !reverse)
        return format;
    QColor foreground = run.Colours & rcForeground ? ColorToQColor(run.Foreground) : lineForeground;
    QColor background = run.Colours & rcBackground ? ColorToQColor(run.Background) : lineBackground;
    if (reverse)
        std::swap(foreground, background);
    format.setForeground(ReadableOn(foreground, background));
    if (background != lineBackground)
        format.setBackground(background);
    return format;
}

} // namespace

QList<QTextLayout::FormatRange> RunFormats(std::span<const TTextRun> runs, std::string_view stored,
                                           qsizetype shownLength, const QColor& foreground,
                                           const QColor& background)
{
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(runs.size()));
    for (const TTextRun& run : runs) {
        const qsizetype start = shownOffset(stored, shownLength, run.Start);
        const qsizetype end = shownOffset(stored, shownLength, size_t(run.Start) + run.Length);
        if (end > start)
            formats.append({int(start), int(end - start), formatOf(run, foreground, background)});
    }
    return formats;
}
