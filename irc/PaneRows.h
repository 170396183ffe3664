#pragma once

#include "platform/Color.h"
#include "platform/ShortString.h"

#include <cstdint>
#include <string_view>

class TBigText;

// What the panes and the traffic log make of a text, apart from any window.

// Appends text to view on white, in as many lines as it needs: a line of
// the view holds 255 bytes, and each further line continues where the one
// before it was cut, never inside a UTF-8 character. An empty text is one
// empty line.
void AddLineRows(TBigText& view, std::string_view text, TColor foreground);
// Text without the formatting codes other clients put in it (bold 2,
// colour 3 with its digits, reset 15, monospace 17, reverse 22, italic 29,
// strike-out 30, underline 31): the panes and the server box show it so;
// the traffic log keeps what was received.
LineString WithoutFormatting(std::string_view text);

// The dialog pane's nick column in characters: "[" + nick padded to 9 +
// "] ". The pane's wrapped rows start beneath the text beside it.
constexpr int NickColumnWidth = 12;
// The system pane's wrapped rows start this many characters in, so that
// each event's first row stands out.
constexpr int SystemWrapIndent = 4;

// The ground of the dialog pane's rows of another user's line that names
// the user, the same for every such line; other rows are on white.
constexpr TColor MentionBackground = RGB(255, 236, 150);

// The directions of the traffic log: received lines blue, sent lines red.
constexpr int16_t DirReceived = 1;
constexpr int16_t DirSent = 2;
