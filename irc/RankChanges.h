#pragma once

#include "irc/ServerSupport.h"

#include <string>
#include <string_view>
#include <vector>

// A rank a channel MODE line gives a user or takes: the mark the names
// replies show for it ('@' for +o) and the nick it is about.
struct TRankChange {
    bool given = true;
    char mark = 0;
    std::string nick;
    friend bool operator==(const TRankChange&, const TRankChange&) = default;
};

// The rank changes of a channel MODE line's mode text and the parameters
// after it, in their order. The member status letters are the server's
// PREFIX modes; every other letter takes its parameter as the server's mode
// groups say, so the parameters stay in step. A rank letter without a
// parameter left changes nothing.
std::vector<TRankChange> RankChanges(std::string_view modes, const std::vector<std::string_view>& parameters,
                                     const TServerSupport& support);
