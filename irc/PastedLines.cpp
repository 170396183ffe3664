/*
 * Cuts the message field's text into lines and keeps those in which HoldsText finds something to
 * send. The results are views into the caller's text, which must outlive them.
 */
#include "PastedLines.h"

#include <QString>

bool HoldsText(std::string_view line)
{
    const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    for (const QChar c : text)
        if (!c.isSpace() && c.category() != QChar::Other_Control)
            return true;
    return false;
}

std::vector<std::string_view> MessageLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // The explicit length 3 keeps the NUL in the set of breaks.
        const size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
        const std::string_view line = text.substr(0, end);
        if (HoldsText(line))
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        // CR LF is one line break.
        const size_t breakLength = text.substr(end, 2) == "\r\n" ? 2 : 1;
        text.remove_prefix(end + breakLength);
    }
    return lines;
}
