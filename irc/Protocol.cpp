// The split of a server line into the token table, and the protocol's
// tests on its tokens.
#include "Protocol.h"

#include "app/ConnectionState.h"

namespace {

// The last slot of the token table; a handler reading up to Count must
// never leave the table, so Count stops here.
constexpr int16_t LastToken = 100;

} // namespace

std::string_view OneCommand(std::string_view text)
{
    return text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
}

const LineString& token(int index)
{
    static const LineString none{};
    return index >= 0 && index < int(TokenTable.size()) ? TokenTable[size_t(index)] : none;
}

std::vector<std::string_view> ParametersFrom(int first)
{
    std::vector<std::string_view> parameters;
    for (int i = first; i <= CurrentTokenCount; ++i)
        parameters.push_back(token(i).view());
    if (!parameters.empty() && parameters.back().empty())
        parameters.pop_back();
    return parameters;
}

int16_t SplitServerLine(const LineString& Line, std::array<LineString, 101>& Tokens)
{
    for (LineString& token : Tokens)
        token.clear();
    CurrentLine = Line;

    const char* text = Line.data();
    const int length = Line.length();
    int16_t count = 0;
    // The prefix marker is not stored.
    int at = length > 0 && text[0] == ':' ? 1 : 0;
    while (at < length) {
        LineString& token = Tokens[size_t(count)];
        if (text[at] == ':') {
            // Only a ':' that begins a token starts the trailing parameter;
            // inside a token (ISUPPORT's "CHANLIMIT=#:25", an IPv6 host) it
            // is an ordinary character.
            token.assign(std::string_view(text + at + 1, size_t(length - at - 1)));
            TokenLengths[size_t(count)] = int16_t(token.length());
            if (count < LastToken)
                ++count;
            break;
        }
        const int start = at;
        while (at < length && text[at] != ' ')
            ++at;
        token.assign(std::string_view(text + start, size_t(at - start)));
        if (at == length)
            break; // the last token stays in the table, uncounted
        TokenLengths[size_t(count)] = int16_t(token.length());
        if (count == LastToken)
            break; // tokens past index 100 are dropped
        ++count;
        ++at;
    }
    CurrentTokenCount = count;
    return count;
}

bool IsNumeric(const LineString& Text)
{
    if (Text.isEmpty())
        return false;
    for (char c : Text.view())
        if (!(c == ' ' || (c >= '0' && c <= '9')))
            return false;
    return true;
}

LineString NickOf(const LineString& Text)
{
    const int bang = Text.Pos("!");
    return bang == 0 ? Text : Text.Copy(1, bang - 1);
}

LineString UserHostOf(const LineString& Text)
{
    const int bang = Text.Pos("!");
    return bang == 0 ? Text : Text.Copy(bang + 1, LineString::MaxLength);
}
