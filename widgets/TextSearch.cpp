#include "TextSearch.h"

#include "platform/ShortString.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// An ASCII needle is found in the bytes: its bytes are the same characters
// in UTF-8 and in Latin-1, and no byte of another character equals one of
// them, so most lines are never decoded.
bool holdsAscii(const char* text, const std::string& needle)
{
    const size_t length = std::strlen(text);
    if (length < needle.size())
        return false;
    for (size_t at = 0; at + needle.size() <= length; ++at) {
        size_t i = 0;
        while (i < needle.size() && lower(text[at + i]) == needle[i])
            ++i;
        if (i == needle.size())
            return true;
    }
    return false;
}

} // namespace

std::optional<TTextFound> FindInLines(const TBigList& lines, const QString& needle, int32_t from, bool backwards)
{
    const int32_t count = lines.Count();
    if (needle.isEmpty() || count == 0)
        return std::nullopt;
    from = std::clamp(from, 0, count - 1);
    bool ascii = true;
    for (QChar c : needle)
        ascii = ascii && c.unicode() < 0x80 && c.unicode() >= 0x20;
    const std::string asciiNeedle = ascii ? needle.toLower().toStdString() : std::string();

    for (int32_t step = 0; step < count; ++step) {
        const int32_t line = backwards ? (from - step + count) % count : (from + step) % count;
        const char* text = static_cast<const char*>(lines.Get(line));
        if (ascii && !holdsAscii(text, asciiNeedle))
            continue;
        const QString shown = DecodeReceived(text);
        const qsizetype at = shown.indexOf(needle, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return TTextFound{line, at, needle.size()};
    }
    return std::nullopt;
}
