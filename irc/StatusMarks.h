#pragma once

#include <string_view>

// Servers mark a nick's rank in a channel with one of these before it in
// their names lists; a nick cannot begin with any of them.
constexpr std::string_view StatusMarks = "@+%&~";

// The nick without its one leading status mark, if it has one.
constexpr std::string_view WithoutStatusMark(std::string_view name)
{
    if (!name.empty() && StatusMarks.find(name.front()) != std::string_view::npos)
        name.remove_prefix(1);
    return name;
}
