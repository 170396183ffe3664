/*
 * Tracks the user's channels and keys so that they can be joined again. Sending parks keys in
 * asked, Joined moves a channel's key from there into channels, and RejoinLines writes channels
 * out as JOIN lines. Sending must see a line before Joined reports its channel, or the key is not
 * found.
 */
#include "JoinedChannels.h"

#include <algorithm>
#include <cctype>

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower is undefined for negative values other than EOF, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The next blank-separated word of text, taken off its front.
std::string_view nextWord(std::string_view& text)
{
    while (text.starts_with(' '))
        text.remove_prefix(1);
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The next comma-separated item of list, taken off its front.
std::string_view nextItem(std::string_view& list)
{
    const size_t end = std::min(list.find(','), list.size());
    const std::string_view item = list.substr(0, end);
    // Skips the comma too, clamped for the last item; an exhausted list keeps yielding empty
    // items.
    list.remove_prefix(std::min(end + 1, list.size()));
    return item;
}

} // namespace

void TJoinedChannels::Sending(std::string_view line)
{
    if (!sameName(nextWord(line), "JOIN"))
        return;
    std::string_view names = nextWord(line);
    std::string_view keys = nextWord(line);
    if (names.starts_with(':'))
        names.remove_prefix(1);
    while (!names.empty()) {
        const std::string_view name = nextItem(names);
        // Taken in step with the names, so in "#a,#b,#c ka,,kc" the empty item leaves #b without a
        // key and #c still gets kc.
        const std::string_view key = nextItem(keys);
        // A newer request replaces the older one even when it has no key, so an outdated key is
        // not picked up.
        std::erase_if(asked, [&](const Channel& c) { return sameName(c.name, name); });
        if (!name.empty() && !key.empty())
            asked.push_back({std::string(name), std::string(key)});
    }
}

void TJoinedChannels::Joined(std::string_view channel)
{
    std::string key;
    const auto keyed = std::ranges::find_if(asked, [&](const Channel& c) { return sameName(c.name, channel); });
    if (keyed != asked.end()) {
        key = keyed->key;
        asked.erase(keyed);
    }
    const auto known = std::ranges::find_if(channels, [&](const Channel& c) { return sameName(c.name, channel); });
    // A repeated confirmation without a pending key keeps the key already known.
    if (known != channels.end())
        known->key = key.empty() ? known->key : key;
    else
        channels.push_back({std::string(channel), key});
}

void TJoinedChannels::Left(std::string_view channel)
{
    std::erase_if(channels, [&](const Channel& c) { return sameName(c.name, channel); });
}

void TJoinedChannels::Clear()
{
    channels.clear();
    asked.clear();
}

std::vector<ShortString> TJoinedChannels::RejoinLines() const
{
    std::vector<ShortString> lines;
    for (const Channel& channel : channels) {
        ShortString line = "JOIN " + ShortString(channel.name);
        if (!channel.key.empty())
            line += " " + ShortString(channel.key);
        lines.push_back(line);
    }
    return lines;
}
