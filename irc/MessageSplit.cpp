// A message too long for one line goes out as several: here is where it is
// cut.
#include "MessageSplit.h"

#include "Protocol.h"

#include <algorithm>

namespace {

constexpr size_t RelayedLineRoom = 512 - 2;
// ":" nick "!" a 10-character ident "@" a 63-byte host " "
constexpr size_t RelayPrefixBeyondNick = 1 + 1 + 10 + 1 + 63 + 1;
constexpr size_t LongestCharacter = 4;

// Where the piece at the start of text ends. A blank found there begins
// the next piece: servers drop the blanks at the end of a line they read.
size_t pieceEnd(std::string_view text, size_t room)
{
    const size_t cut = Utf8Cut(text, room).size();
    const size_t blank = text.substr(0, cut).rfind(' ');
    if (blank != std::string_view::npos && blank >= room - room / 5)
        return blank;
    return cut;
}

} // namespace

size_t MessageTextRoom(size_t frameBytes, size_t nickBytes)
{
    const size_t relayRoom = RelayedLineRoom - std::min(RelayedLineRoom, nickBytes + RelayPrefixBeyondNick);
    const size_t lineRoom = std::min(MaxCommandText, relayRoom);
    return lineRoom - std::min(lineRoom, frameBytes);
}

std::vector<std::string_view> SplitMessage(std::string_view text, size_t room)
{
    room = std::max(room, LongestCharacter);
    std::vector<std::string_view> pieces;
    while (text.size() > room) {
        const size_t end = pieceEnd(text, room);
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    if (!text.empty() || pieces.empty())
        pieces.push_back(text);
    return pieces;
}
