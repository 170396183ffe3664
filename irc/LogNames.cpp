#include "LogNames.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace {

char fold(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes a file name may not hold as they are.
bool escaped(unsigned char c, bool first, bool utf8)
{
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || (first && c == '.') || (c >= 0x80 && !utf8);
}

void appendEscape(std::string& to, unsigned char c)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    to += '%';
    to += Hex[c >> 4];
    to += Hex[c & 0xF];
}

// The name written as a file name, one character after the other, up to
// `room` bytes: a character (a UTF-8 sequence or an escape) that would
// pass them is left out whole. Says whether the whole name fitted.
bool encode(std::string_view name, size_t room, std::string& to)
{
    const bool utf8 = QByteArrayView(name.data(), qsizetype(name.size())).isValidUtf8();
    for (size_t at = 0; at < name.size();) {
        const auto c = static_cast<unsigned char>(name[at]);
        std::string character;
        size_t next = at + 1;
        if (escaped(c, at == 0, utf8)) {
            appendEscape(character, c);
        } else {
            while (utf8 && next < name.size() && isContinuation(name[next]))
                ++next;
            character.assign(name.substr(at, next - at));
        }
        if (to.size() + character.size() > room)
            return false;
        to += character;
        at = next;
    }
    return true;
}

} // namespace

std::string SafeLogName(std::string_view name, std::string_view suffix)
{
    std::string folded(name);
    for (char& c : folded)
        c = fold(c);
    if (folded.empty())
        return "%" + std::string(suffix);

    std::string safe;
    if (encode(folded, MaxLogNameBytes - suffix.size(), safe))
        return safe + std::string(suffix);

    constexpr size_t HashDigits = 8;
    const QByteArray hash = QCryptographicHash::hash(QByteArrayView(folded.data(), qsizetype(folded.size())),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(HashDigits);
    safe.clear();
    encode(folded, MaxLogNameBytes - suffix.size() - 1 - HashDigits, safe);
    return safe + "~" + hash.toStdString() + std::string(suffix);
}
