#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <utility>

// The part of a text view's lines the user selected. Lines are named by
// serial numbers that count from the first line the view ever held, so
// lines added after it or dropped before it do not move the selection.
class TTextSelection {
public:
    struct Place {
        int64_t Line = 0;  // serial number
        int Offset = 0;    // characters (UTF-16 units) into the line's shown text
        auto operator<=>(const Place&) const = default;
    };

    bool Empty() const { return anchor == active; }
    // The ends in text order.
    Place From() const { return std::min(anchor, active); }
    Place To() const { return std::max(anchor, active); }

    void Set(Place from, Place to)
    {
        anchor = from;
        active = to;
    }
    // Moves the end the user drags, keeping the other.
    void Extend(Place to) { active = to; }
    void Clear() { anchor = active = {}; }

    // The lines before `firstLine` are gone: the part of them leaves the
    // selection, and a selection within them is no more.
    void DropBefore(int64_t firstLine)
    {
        for (Place* end : {&anchor, &active})
            if (end->Line < firstLine)
                *end = {firstLine, 0};
    }

    // The selected characters [first, second) of a line of `length`
    // characters, or nothing when none of it is selected.
    std::optional<std::pair<int, int>> Within(int64_t line, int length) const
    {
        const Place from = From();
        const Place to = To();
        if (Empty() || line < from.Line || line > to.Line)
            return std::nullopt;
        const int first = line == from.Line ? std::min(from.Offset, length) : 0;
        const int second = line == to.Line ? std::min(to.Offset, length) : length;
        if (first >= second)
            return std::nullopt;
        return std::pair{first, second};
    }

private:
    Place anchor;
    Place active;
};
