#pragma once

#include "platform/ShortString.h"

#include <string>
#include <string_view>
#include <vector>

// The channels the user is in, as the server confirmed them, each with the
// key it was joined with: what a reconnect joins again. Names compare
// without regard to letter case, as servers compare them.
class TJoinedChannels {
public:
    // A line on its way to the server: the keys of a JOIN ("JOIN #a,#b
    // ka,kb") are kept for its channels until the server confirms them.
    void Sending(std::string_view line);
    // The server's echo of the user's own JOIN, PART or kick.
    void Joined(std::string_view channel);
    void Left(std::string_view channel);
    void Clear();

    // One JOIN line for every channel, with its key where it had one, in
    // the order they were joined.
    std::vector<ShortString> RejoinLines() const;
    bool Empty() const { return channels.empty(); }

private:
    struct Channel {
        std::string name;
        std::string key;
    };
    std::vector<Channel> channels; // confirmed by the server
    std::vector<Channel> asked;    // sent with a key, not yet confirmed
};
