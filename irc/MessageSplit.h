#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The room the text of a message has in one line, given the bytes of its
// command around it (the head "PRIVMSG #chat :" and, for an action, the
// CTCP framing) and the sender's nick. Two limits hold: the wire line, and
// the 512 bytes of the line the server relays to others, which puts
// ":nick!user@host " before it. The user and host are not known for sure,
// so their longest common values are counted: a 10-character ident and a
// 63-byte host name.
size_t MessageTextRoom(size_t frameBytes, size_t nickBytes);

// The pieces of text, in order, each at most room bytes, that joined give
// text byte for byte. Each cut falls between whole UTF-8 characters, before
// the last blank that fits the room when that blank lies in its last fifth
// (the blank begins the next piece). A room below the 4 bytes of the
// longest character is taken as 4, so that every piece holds at least one
// character.
std::vector<std::string_view> SplitMessage(std::string_view text, size_t room);
