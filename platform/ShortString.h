#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <string_view>

// A byte string of at most 255 bytes, kept inline. Every copy and
// concatenation that would pass 255 bytes is cut to the first 255 bytes
// without error, which is the truncation rule the whole program relies on.
class ShortString {
public:
    static constexpr int MaxLength = 255;

    ShortString() = default;
    ShortString(const char* text) { assign(std::string_view(text)); }
    ShortString(std::string_view text) { assign(text); }
    explicit ShortString(const QByteArray& bytes) { assign(std::string_view(bytes.constData(), size_t(bytes.size()))); }
    // Encodes as UTF-8; a cut keeps multi-byte characters whole.
    static ShortString fromQString(const QString& text);

    int length() const { return len; }
    bool isEmpty() const { return len == 0; }
    const char* data() const { return buf; }
    std::string_view view() const { return {buf, len}; }
    QByteArray toByteArray() const { return QByteArray(buf, len); }
    // Decodes as UTF-8, falling back to Latin-1 when the bytes are not valid UTF-8.
    QString toQString() const;

    char operator[](int i) const { return buf[i]; }

    void clear() { len = 0; }
    void assign(std::string_view text)
    {
        len = uint8_t(text.size() > MaxLength ? MaxLength : text.size());
        std::memcpy(buf, text.data(), len);
    }
    ShortString& operator+=(std::string_view text)
    {
        size_t room = size_t(MaxLength - len);
        size_t n = text.size() < room ? text.size() : room;
        std::memcpy(buf + len, text.data(), n);
        len = uint8_t(len + n);
        return *this;
    }
    ShortString& operator+=(const ShortString& other) { return *this += other.view(); }
    ShortString& operator+=(const char* text) { return *this += std::string_view(text); }
    ShortString& operator+=(char c)
    {
        if (len < MaxLength)
            buf[len++] = c;
        return *this;
    }

    // Pascal Copy: up to count bytes from the 1-based position index;
    // positions outside the string give fewer bytes or none.
    ShortString Copy(int index, int count) const;
    // Pascal Pos: the 1-based position of the first occurrence, 0 if none.
    int Pos(std::string_view needle) const;

    friend ShortString operator+(ShortString a, std::string_view b) { return a += b; }
    friend ShortString operator+(ShortString a, const ShortString& b) { return a += b.view(); }
    friend ShortString operator+(ShortString a, const char* b) { return a += std::string_view(b); }
    friend ShortString operator+(const char* a, const ShortString& b) { return ShortString(a) += b.view(); }
    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ShortString& a, const char* b) { return a.view() == std::string_view(b); }

private:
    uint8_t len = 0;
    char buf[MaxLength];
};

// Cuts UTF-8 text to at most maxBytes bytes without splitting a character;
// bytes that are not UTF-8 are cut where they stand.
std::string_view Utf8Cut(std::string_view utf8, size_t maxBytes);
QByteArray Utf8Cut(const QByteArray& utf8, int maxBytes);
// Decodes received bytes: UTF-8 when valid, Latin-1 otherwise.
QString DecodeReceived(std::string_view bytes);
