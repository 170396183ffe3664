#pragma once

#include <optional>
#include <string_view>

// The server's keep-alive probe, found in a received line without
// tokenizing it: the command word PING (letter case counts), with or
// without the server's prefix before it. A word that merely begins with
// those letters ("PINGU") is something else. The result is the argument
// to send back after "PONG " (empty when the probe has none).
inline std::optional<std::string_view> KeepAliveArgument(std::string_view line)
{
    if (line.starts_with(':')) {
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        line.remove_prefix(blank + 1);
    }
    constexpr std::string_view word = "PING";
    if (!line.starts_with(word) || (line.size() > word.size() && line[word.size()] != ' '))
        return std::nullopt;
    line.remove_prefix(word.size());
    if (!line.empty())
        line.remove_prefix(1);
    return line;
}
