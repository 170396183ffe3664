#pragma once

#include <QString>

// Whole-number conversion with the program's error text:
// "'" + text + "' is not a valid integer value". Accepts an optional sign
// and decimal digits (or a '$' hexadecimal number) in the 32-bit range.
int StrToInt(const QString& text);
