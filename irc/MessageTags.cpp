/*
 * Drops a line's leading tags even when they span pieces: "@a=1" and then "2 :x" leave ":x".
 */
#include "MessageTags.h"

void AppendLinePart(LineString& line, std::string_view part)
{
    if (line.isEmpty() && part.starts_with('@')) {
        line = "@";
        part.remove_prefix(1);
    }
    if (line == "@") {
        const size_t blank = part.find(' ');
        if (blank == std::string_view::npos)
            return;
        line.clear();
        part.remove_prefix(blank + 1);
    }
    line += part; // a full line drops the rest
}
