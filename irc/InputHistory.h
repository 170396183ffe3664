#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

// The lines sent from the message field, for Up and Down to bring back.
// While the user steps through them, each line may be edited: the edit
// stays in its place until a line is sent, and the field's unsent text
// waits below the newest line. What was sent is never changed: an edited
// line that is sent becomes the newest line, the old one stays as it was.
class TInputHistory {
public:
    static constexpr size_t MaxLines = 100;

    // A line was sent: it becomes the newest (once, when it repeats the
    // newest), the oldest beyond MaxLines goes, and the stepping ends.
    void Add(const QString& line);
    // Up, with the field holding current: the line before the one shown,
    // or nothing at the oldest line or with no line.
    std::optional<QString> Older(const QString& current);
    // Down: the line after the one shown, below the newest the text the
    // field held when the stepping began; nothing there.
    std::optional<QString> Newer(const QString& current);
    void Clear();

    size_t Size() const { return lines.size(); }

private:
    std::deque<QString> lines;
    // While stepping: a copy of the lines with the unsent text below them,
    // taking the edits, and the place shown.
    std::vector<QString> working;
    size_t shown = 0;
};
