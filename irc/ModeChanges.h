#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The modes a channel or a user has, as a mode reply (324, 221) gives
// them: the letters, and the parameter of each letter that comes with one.
struct TModeSet {
    std::string letters;
    std::map<char, std::string> parameters;

    bool Has(char letter) const { return letters.find(letter) != std::string::npos; }
    std::string ParameterOf(char letter) const;
};

// The modes of a reply's mode text and the parameters after it: a letter
// for which takesParameter holds takes the next parameter (an empty one
// when the reply has no more). Letters after a '-' are not set.
TModeSet ReadModes(std::string_view modes, const std::vector<std::string_view>& parameters,
                   const std::function<bool(char)>& takesParameter);

// One mode to set or take off, with its parameter when it has one.
struct TModeChange {
    bool set = true;
    char letter = 0;
    std::optional<std::string> parameter;
    friend bool operator==(const TModeChange&, const TModeChange&) = default;
};

// The MODE lines that make the changes, in their order: the signs of a
// line's letters together ("+m-t"), their parameters after them, and a
// new line only when one would carry more than parametersPerLine changes
// with a parameter (nothing: no limit). No changes, no line.
std::vector<std::string> ModeLines(std::string_view target, const std::vector<TModeChange>& changes,
                                   std::optional<int> parametersPerLine);
