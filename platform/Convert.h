#pragma once

#include <QString>

// Whole-number conversion with the program's error text:
// "'" + text + "' is not a valid integer value". Accepts an optional sign
// and decimal digits (or a '$' hexadecimal number) in the 32-bit range.
int StrToInt(const QString& text);

// A text as an error message quotes it. Control, format and line-separator
// characters are written as escapes ("\r", "\x00", "\u{202e}"), so that a
// line break cannot start a line of its own, a zero byte cannot cut the
// message and a direction override cannot turn the rest around.
QString Printable(const QString& text);
