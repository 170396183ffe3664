#pragma once

#include "widgets/BigList.h"

#include <QString>
#include <cstdint>
#include <optional>

// Finding a text in the lines of a text view (NUL-terminated texts, shown
// as UTF-8 or, when not valid UTF-8, as Latin-1).

struct TTextFound {
    int32_t Line = 0;
    qsizetype Offset = 0; // in the line's shown text (UTF-16 units)
    qsizetype Length = 0;
    bool operator==(const TTextFound&) const = default;
};

// The first line at `from` or after it (before it, with `backwards`),
// going round past the last line (the first), whose shown text holds
// `needle` with letter case ignored, and where in it; nothing for an
// empty needle or when no line holds it. A `from` outside the lines starts
// at the nearest end.
std::optional<TTextFound> FindInLines(const TBigList& lines, const QString& needle, int32_t from, bool backwards);
