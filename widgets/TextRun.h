#pragma once

#include "platform/Color.h"

#include <cstdint>

// Bits of a font style: a line's own (the first four), and a run's within
// a line (all of them).
enum : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8, fsMonospace = 16, fsReverse = 32 };

// Which colours a run has of its own; the others are its line's.
enum : uint8_t { rcForeground = 1, rcBackground = 2 };

// A part of a line drawn in a style and colours of its own, by byte
// offsets in the line's stored text. Reverse swaps the run's two colours.
struct TTextRun {
    uint8_t Start = 0;
    uint8_t Length = 0;
    uint8_t Style = 0;
    uint8_t Colours = 0;
    TColor Foreground = clBlack;
    TColor Background = clWhite;
    bool operator==(const TTextRun&) const = default;
};
