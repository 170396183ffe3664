#include "ShortString.h"

#include <QStringDecoder>

QByteArray Utf8Cut(const QByteArray& utf8, int maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    int end = maxBytes;
    // Step back over the continuation bytes of one character at most, so the
    // cut lands on a character start; bytes that are not UTF-8 are cut as they are.
    for (int back = 0; back < 3 && end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80; ++back)
        --end;
    if ((uchar(utf8[end]) & 0xC0) == 0x80)
        end = maxBytes;
    return utf8.left(end);
}

QString DecodeReceived(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

ShortString ShortString::fromQString(const QString& text)
{
    return ShortString(Utf8Cut(text.toUtf8(), MaxLength));
}

QString ShortString::toQString() const
{
    return DecodeReceived(view());
}

ShortString ShortString::Copy(int index, int count) const
{
    if (index < 1)
        index = 1;
    if (index > len || count <= 0)
        return {};
    int available = len - index + 1;
    return ShortString(std::string_view(buf + index - 1, size_t(count < available ? count : available)));
}

int ShortString::Pos(std::string_view needle) const
{
    if (needle.empty())
        return 0;
    size_t at = view().find(needle);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}
