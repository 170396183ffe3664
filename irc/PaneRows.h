#pragma once

#include "irc/FormattingCodes.h"
#include "irc/PaneLook.h"
#include "platform/Color.h"
#include "platform/ShortString.h"
#include "widgets/TextRun.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TBigText;

// What the panes and the traffic log make of a text, apart from any window.

// Appends text to view on white, in as many lines as it needs: a line of
// the view holds 255 bytes, and each further line continues where the one
// before it was cut, never inside a UTF-8 character. An empty text is one
// empty line.
void AddLineRows(TBigText& view, std::string_view text, TColor foreground);
// The same for a received text with the formatting codes other clients put
// in it (irc/FormattingCodes.h): the rows hold the text without them, and
// when `drawn` their looks are the rows' runs.
void AddFormattedRows(TBigText& view, std::string_view text, TColor foreground, bool drawn);
// The runs of the part of a formatted text from byte `from`, `length`
// bytes long, in a row that holds that part at byte `at`; a run is left out
// where the row's 255 bytes end.
std::vector<TTextRun> RowRuns(const TFormattedText& text, size_t from, size_t length, size_t at);
// Text without the formatting codes: the panes show it so when drawing
// them is turned off, and the server box, the fields and notifications
// always; the traffic log keeps what was received.
LineString WithoutFormatting(std::string_view text);

// The dialog pane's nick column in characters: "[" + nick padded to 9 +
// "] ". The pane's wrapped rows start beneath the text beside it.
constexpr int NickColumnWidth = 12;
// The time column before it, "HH:MM ", when the panes show times.
constexpr int TimeColumnWidth = 6;
// Where the dialog pane's wrapped rows start: beneath the text beside the
// columns.
constexpr int DialogWrapIndent(const TPaneLook& look)
{
    return NickColumnWidth + (look.Times ? TimeColumnWidth : 0);
}
// The system pane's wrapped rows start this many characters in, so that
// each event's first row stands out.
constexpr int SystemWrapIndent = 4;

// The ground of the dialog pane's rows of another user's line that names
// the user, the same for every such line; other rows are on white.
constexpr TColor MentionBackground = RGB(255, 236, 150);

// The directions of the traffic log: received lines blue, sent lines red.
constexpr int16_t DirReceived = 1;
constexpr int16_t DirSent = 2;
