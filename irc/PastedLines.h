#pragma once

#include <string_view>
#include <vector>

// Whether a typed line holds something to send: a character other than
// blanks and control characters. A line of nothing else is not a message
// (servers refuse an empty one, and formatting codes alone show nothing).
bool HoldsText(std::string_view line);

// The lines of what the message field holds, which a paste can make
// several: cut at CR LF, LF, CR or NUL, in order, without the lines that
// hold nothing to send. A trailing line break adds no line.
std::vector<std::string_view> MessageLines(std::string_view text);
