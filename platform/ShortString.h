#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// Cuts UTF-8 text to at most maxBytes bytes without splitting a character;
// bytes that are not UTF-8 are cut where they stand.
std::string_view Utf8Cut(std::string_view utf8, size_t maxBytes);
QByteArray Utf8Cut(const QByteArray& utf8, int maxBytes);
// Bytes held at a limit may end in a UTF-8 character whose end the cut
// dropped: the bytes without that piece when the rest is valid UTF-8,
// else all of them.
std::string_view WithoutCutCharacter(std::string_view bytes);
// Decodes received bytes: UTF-8 when valid, Latin-1 otherwise. A text of
// limit bytes may have lost the end of its last character to that limit's
// cut; it still reads as UTF-8 without it.
QString DecodeReceived(std::string_view bytes, size_t limit);
QString DecodeReceived(std::string_view bytes);

// A byte string of at most Capacity bytes, kept inline. Every copy and
// concatenation that would pass the capacity is cut to its first Capacity
// bytes without error, which is the truncation rule the whole program
// relies on. Strings of different capacities convert into each other by
// the same rule.
template <int Capacity = 255>
class BasicShortString {
    static_assert(Capacity > 0 && Capacity <= 65535);
    using Length = std::conditional_t<(Capacity <= 255), uint8_t, uint16_t>;

public:
    static constexpr int MaxLength = Capacity;

    BasicShortString() = default;
    BasicShortString(const BasicShortString& other) { assign(other.view()); }
    BasicShortString& operator=(const BasicShortString& other)
    {
        assign(other.view());
        return *this;
    }
    template <int Other>
        requires(Other != Capacity)
    BasicShortString(const BasicShortString<Other>& other)
    {
        assign(other.view());
    }
    BasicShortString(const char* text) { assign(std::string_view(text)); }
    BasicShortString(std::string_view text) { assign(text); }
    explicit BasicShortString(const QByteArray& bytes) { assign(std::string_view(bytes.constData(), size_t(bytes.size()))); }
    // Encodes as UTF-8; a cut keeps multi-byte characters whole.
    static BasicShortString fromQString(const QString& text)
    {
        return BasicShortString(Utf8Cut(text.toUtf8(), MaxLength));
    }

    int length() const { return len; }
    bool isEmpty() const { return len == 0; }
    const char* data() const { return buf; }
    std::string_view view() const { return {buf, len}; }
    QByteArray toByteArray() const { return QByteArray(buf, len); }
    // Decodes as UTF-8, falling back to Latin-1 when the bytes are not valid UTF-8.
    QString toQString() const { return DecodeReceived(view(), MaxLength); }

    char operator[](int i) const { return buf[i]; }

    void clear() { len = 0; }
    void assign(std::string_view text)
    {
        len = Length(std::min(text.size(), size_t(MaxLength)));
        // An empty view may have no data at all, which memmove must not see.
        if (len > 0)
            std::memmove(buf, text.data(), len);
    }
    BasicShortString& operator+=(std::string_view text)
    {
        const size_t n = std::min(text.size(), size_t(MaxLength - len));
        if (n > 0)
            std::memmove(buf + len, text.data(), n);
        len = Length(len + n);
        return *this;
    }
    template <int Other>
    BasicShortString& operator+=(const BasicShortString<Other>& other)
    {
        return *this += other.view();
    }
    BasicShortString& operator+=(const char* text) { return *this += std::string_view(text); }
    BasicShortString& operator+=(char c)
    {
        if (len < MaxLength)
            buf[len++] = c;
        return *this;
    }

    // Pascal Copy: up to count bytes from the 1-based position index;
    // positions outside the string give fewer bytes or none.
    BasicShortString Copy(int index, int count) const
    {
        index = std::max(index, 1);
        if (index > len || count <= 0)
            return {};
        return BasicShortString(view().substr(size_t(index - 1), size_t(count)));
    }
    // Pascal Pos: the 1-based position of the first occurrence, 0 if none.
    int Pos(std::string_view needle) const
    {
        if (needle.empty())
            return 0;
        const size_t at = view().find(needle);
        return at == std::string_view::npos ? 0 : int(at) + 1;
    }

    friend BasicShortString operator+(BasicShortString a, std::string_view b) { return a += b; }
    friend BasicShortString operator+(BasicShortString a, const BasicShortString& b) { return a += b.view(); }
    friend BasicShortString operator+(BasicShortString a, const char* b) { return a += std::string_view(b); }
    friend BasicShortString operator+(const char* a, const BasicShortString& b) { return BasicShortString(a) += b.view(); }
    friend bool operator==(const BasicShortString& a, const BasicShortString& b) { return a.view() == b.view(); }
    friend bool operator==(const BasicShortString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const BasicShortString& a, const char* b) { return a.view() == std::string_view(b); }

private:
    Length len = 0;
    char buf[MaxLength];
};

// Joining strings of two capacities gives the larger one.
template <int A, int B>
    requires(A != B)
BasicShortString<std::max(A, B)> operator+(const BasicShortString<A>& a, const BasicShortString<B>& b)
{
    return BasicShortString<std::max(A, B)>(a) += b.view();
}

template <int A, int B>
    requires(A != B)
bool operator==(const BasicShortString<A>& a, const BasicShortString<B>& b)
{
    return a.view() == b.view();
}

// Texts, nicks, settings values, typed fields and the lines of a text view.
using ShortString = BasicShortString<>;

// A protocol line as received, and each of its tokens: 512 bytes, the
// line length the protocol allows (its CR LF included).
constexpr int MaxLineLength = 512;
using LineString = BasicShortString<MaxLineLength>;
