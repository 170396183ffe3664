#include "Mentions.h"

namespace {

// The characters of a nick besides letters and digits.
constexpr std::string_view NickSpecials = "[]\\`^_{|}-";

bool inNick(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           NickSpecials.find(c) != std::string_view::npos;
}

// A character as servers compare nicks (the "rfc1459" case mapping): A to
// Z and "[\]^" are the capitals of a to z and "{|}~".
char folded(char c)
{
    return c >= 'A' && c <= '^' ? char(c + ('a' - 'A')) : c;
}

bool sameAt(std::string_view text, size_t at, std::string_view nick)
{
    for (size_t i = 0; i < nick.size(); ++i)
        if (folded(text[at + i]) != folded(nick[i]))
            return false;
    return true;
}

} // namespace

bool MentionsNick(std::string_view text, std::string_view nick)
{
    if (nick.empty() || text.size() < nick.size())
        return false;
    for (size_t at = 0; at + nick.size() <= text.size(); ++at) {
        const bool startsWord = at == 0 || !inNick(text[at - 1]);
        const size_t end = at + nick.size();
        if (startsWord && sameAt(text, at, nick) && (end == text.size() || !inNick(text[end])))
            return true;
    }
    return false;
}
