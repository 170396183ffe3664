#pragma once

#include "platform/ShortString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The protocol's rules for the lines on the wire, apart from any window:
// the room of a sent line, where a command ends, a server line's split into
// tokens, the test for a numeric command word, and the parts of a prefix.

// Every sent line ends so; the command text before it has the rest of the
// 255-byte wire line.
constexpr std::string_view LineEnd = "\r\n";
constexpr size_t MaxCommandText = ShortString::MaxLength - LineEnd.size();
// The protocol's own limit of a line, for the few lines that need more
// than the wire line (the login's passwords).
constexpr size_t MaxProtocolCommand = 512 - LineEnd.size();

// A line feed, carriage return or NUL inside a command would end it on the
// wire and start another: only the text before the first one is the command.
std::string_view OneCommand(std::string_view text);

// Empties Tokens and splits Line into it: CurrentLine := Line, the length of
// each closed token into TokenLengths. Returns the count of closed tokens,
// never above 100 (tokens past index 100 are dropped), which is also kept in
// CurrentTokenCount: the handlers read their token ranges up to it.
int16_t SplitServerLine(const LineString& Line, std::array<LineString, 101>& Tokens);
// Not empty, and only the digits 0 to 9 and blanks.
bool IsNumeric(const LineString& Text);
// The parts of a prefix nick!user@host around its first '!'; both give the
// whole text when it holds no '!'.
LineString NickOf(const LineString& Text);
LineString UserHostOf(const LineString& Text);

// The handlers' reading of the token table: the token at index of the line
// split last; past the table's end an empty text, like a missing token.
const LineString& token(int index);
// The line's parameters from token first on, the last one included also
// when it came without ':' and so stays uncounted.
std::vector<std::string_view> ParametersFrom(int first);

