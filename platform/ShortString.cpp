#include "ShortString.h"

#include <QStringDecoder>

std::string_view Utf8Cut(std::string_view utf8, size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    // Step back over the continuation bytes of one character at most; the
    // cut moves only when they follow the lead byte of a character.
    size_t lead = maxBytes;
    while (lead > 0 && maxBytes - lead < 3 && (uchar(utf8[lead]) & 0xC0) == 0x80)
        --lead;
    const bool splitsCharacter = lead < maxBytes && (uchar(utf8[lead]) & 0xC0) == 0xC0;
    return utf8.substr(0, splitsCharacter ? lead : maxBytes);
}

QByteArray Utf8Cut(const QByteArray& utf8, int maxBytes)
{
    const std::string_view cut = Utf8Cut(std::string_view(utf8.constData(), size_t(utf8.size())), size_t(maxBytes));
    return QByteArray(cut.data(), qsizetype(cut.size()));
}

namespace {

bool decodesAsUtf8(std::string_view bytes, QString& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

// The length of bytes without a UTF-8 sequence that the end cuts short.
size_t completeLength(std::string_view bytes)
{
    size_t lead = bytes.size();
    for (int back = 0; back < 3 && lead > 0 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80; ++back)
        --lead;
    if (lead == 0)
        return bytes.size();
    const uchar first = uchar(bytes[lead - 1]);
    const size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return bytes.size() - (lead - 1) < needed ? lead - 1 : bytes.size();
}

} // namespace

std::string_view WithoutCutCharacter(std::string_view bytes)
{
    const std::string_view whole = bytes.substr(0, completeLength(bytes));
    if (whole.size() == bytes.size() || !QByteArrayView(whole.data(), qsizetype(whole.size())).isValidUtf8())
        return bytes;
    return whole;
}

QString DecodeReceived(std::string_view bytes, size_t limit)
{
    QString text;
    if (decodesAsUtf8(bytes, text))
        return text;
    if (bytes.size() == limit) {
        const std::string_view whole = WithoutCutCharacter(bytes);
        if (whole.size() < bytes.size())
            return QString::fromUtf8(whole.data(), qsizetype(whole.size()));
    }
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QString DecodeReceived(std::string_view bytes)
{
    return DecodeReceived(bytes, size_t(ShortString::MaxLength));
}
