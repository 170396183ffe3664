#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the server of the current connection says it supports: the mode
// letters of its 004 reply and the 005 (ISUPPORT) values the program acts
// on. A new connection starts from the defaults, which are what a server
// that says nothing is expected to know.
struct TServerSupport {
    // 004: the user modes and the channel modes the server knows; empty
    // while it has not said.
    std::string userModes;
    std::string channelModes;

    // 005 CHANMODES=A,B,C,D: list modes (a parameter either way), modes with
    // a parameter either way, modes with one only when set, and modes
    // without one. Empty groups while the server has not said.
    std::array<std::string, 4> channelModeGroups;
    // 005 PREFIX=(ov)@+: the member status modes and their marks in the
    // names replies.
    std::string prefixModes = "ov";
    std::string prefixMarks = "@+";
    // 005 CHANTYPES=#&: the first characters of channel names. A nick
    // cannot begin with any of them.
    std::string channelTypes = "#&";
    // 005 MODES: the modes with a parameter that one MODE line may carry;
    // nothing means no limit.
    std::optional<int> modesPerLine = 3;
    // 005 TARGMAX: the targets one line of a command may name, by command in
    // capitals; nothing means no limit.
    std::map<std::string, std::optional<int>, std::less<>> targetsPerLine;
    // 005 NETWORK: the name of the network the server belongs to; empty
    // while it has not said.
    std::string network;

    // The parameters of a 004 reply after the own nick: server name,
    // version, user modes, channel modes, and what a server adds.
    void ReadMyInfo(const std::vector<std::string_view>& parameters);
    // The parameters of a 005 reply after the own nick: NAME=value or
    // NAME tokens, "-NAME" taking a value back to its default, and the
    // closing text (which has blanks and is no token).
    void ReadISupport(const std::vector<std::string_view>& parameters);

    // Whether the server offers the channel or user mode letter; when it has
    // named none, every letter is taken to be offered.
    bool OffersChannelMode(char letter) const;
    bool OffersUserMode(char letter) const;
    // Whether a channel mode letter comes with a parameter when it is set,
    // or when it is taken off.
    bool TakesParameterWhenSet(char letter) const;
    bool TakesParameterWhenUnset(char letter) const;
    // The targets one line of the command may name: the TARGMAX value (0 for
    // no limit), or 1 when the server names no limit for the command, since
    // a server may ignore or cut a comma list it did not announce.
    int TargetsPerLine(std::string_view command) const;
    // Whether a message target names a channel rather than a nick.
    bool IsChannelName(std::string_view target) const;

private:
    bool ModeGroupsGiven() const;
    // The CHANMODES groups, or those of RFC 1459 while the server has not
    // given its own.
    std::array<std::string_view, 4> ModeGroups() const;
};
