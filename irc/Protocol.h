#pragma once

#include "platform/ShortString.h"

#include <array>
#include <cstdint>

// The protocol's rules for a server line, apart from any window: its split
// into tokens, the test for a numeric command word, and the parts of a
// prefix.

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

