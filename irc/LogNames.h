#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The file names of the conversation logs. A log lives at
// <network>/<conversation>.log inside the log folder, and both parts come
// from outside (the server names its network, other users name their
// channels and nicks), so each is made one plain file name that cannot
// reach outside its folder:
// - A to Z fold to a to z, as the servers fold channel names and nicks:
//   #Chat and #chat are one conversation and write one log;
// - '/', '\', '%', NUL and the other control bytes are written as %XX
//   (hexadecimal), so no name holds a folder step and two names that
//   differ stay apart; a leading '.' too, so no name is ".", "..", or a
//   hidden file; a name that is not UTF-8 has its bytes from 128 written
//   so as well, and an empty name is "%";
// - a name longer than MaxLogNameBytes (suffix included) is cut on a
//   character and ends in "~" and eight hexadecimal digits of a hash of
//   the whole name, which keeps long names with the same start apart.
constexpr size_t MaxLogNameBytes = 200;

// The file name for `name`, ending in `suffix` (".log" for a
// conversation, nothing for a network's folder).
std::string SafeLogName(std::string_view name, std::string_view suffix = {});
