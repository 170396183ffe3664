/*
 * Keeps sent lines in a bounded queue and steps through an editable copy of it. The first Older
 * makes the copy, Add and Clear drop it, and an empty copy means no stepping is under way.
 */
#include "InputHistory.h"

void TInputHistory::Add(const QString& line)
{
    working.clear();
    if (line.isEmpty() || (!lines.empty() && lines.back() == line))
        return;
    lines.push_back(line);
    if (lines.size() > MaxLines)
        lines.pop_front();
}

std::optional<QString> TInputHistory::Older(const QString& current)
{
    if (working.empty()) {
        if (lines.empty())
            return std::nullopt;
        working.assign(lines.begin(), lines.end());
        working.push_back(current);
        shown = working.size() - 1;
    }
    if (shown == 0)
        return std::nullopt;
    // Saved before moving: with lines a and b, the first step stores the unsent text at index 2
    // and returns b.
    working[shown] = current;
    return working[--shown];
}

std::optional<QString> TInputHistory::Newer(const QString& current)
{
    if (working.empty() || shown + 1 >= working.size())
        return std::nullopt;
    working[shown] = current;
    return working[++shown];
}

void TInputHistory::Clear()
{
    lines.clear();
    working.clear();
}
