#pragma once

#include "platform/ShortString.h"

#include <string_view>

// Message tags ("@time=...;account=ann :nick!u@h PRIVMSG ...") go before a
// line's prefix, up to the first blank. The program asks for no capability
// that reads them, so they are left out as the line arrives: what follows
// them is the line as an untagged server would have sent it, with its own
// 512 bytes, however long the tags were.
//
// Appends the next received piece of a line (part, without line end) to
// the line gathered so far. While a line's tags have not ended, the line
// holds only their '@'; the blank that ends them empties it again.
void AppendLinePart(LineString& line, std::string_view part);
