/*
 * Reads mode text into a set of letters, and writes lists of changes as MODE lines. ReadModes
 * walks the signs and letters while a second index moves through the parameters; ModeLines gathers
 * letters and arguments apart and joins them when a line is finished.
 */
#include "ModeChanges.h"

#include <algorithm>

std::string TModeSet::ParameterOf(char letter) const
{
    const auto found = parameters.find(letter);
    return found == parameters.end() ? std::string() : found->second;
}

TModeSet ReadModes(std::string_view modes, const std::vector<std::string_view>& parameters,
                   const std::function<bool(char)>& takesParameter)
{
    TModeSet set;
    bool setting = true;
    size_t next = 0;
    for (char letter : modes) {
        if (letter == '+' || letter == '-') {
            setting = letter == '+';
            continue;
        }
        std::string parameter;
        // Taken even for a letter that is then skipped, so later ones keep theirs: "-k+l" with
        // "key" and "5" gives l "5".
        if (takesParameter(letter) && next < parameters.size())
            parameter = parameters[next++];
        if (!setting || set.Has(letter))
            continue;
        set.letters += letter;
        if (takesParameter(letter))
            set.parameters[letter] = parameter;
    }
    return set;
}

std::vector<std::string> ModeLines(std::string_view target, const std::vector<TModeChange>& changes,
                                   std::optional<int> parametersPerLine)
{
    std::vector<std::string> lines;
    std::string letters, arguments;
    char sign = 0;
    int withParameter = 0;
    auto finish = [&] {
        if (!letters.empty())
            lines.push_back("MODE " + std::string(target) + " " + letters + arguments);
        letters.clear();
        arguments.clear();
        // The next line must begin with its own sign, even an unchanged one.
        sign = 0;
        withParameter = 0;
    };
    for (const TModeChange& change : changes) {
        // With a limit of 1, +o ann and +o bob make two lines; a limit below 1 counts as 1.
        if (change.parameter && parametersPerLine && withParameter >= std::max(*parametersPerLine, 1))
            finish();
        const char wanted = change.set ? '+' : '-';
        if (sign != wanted)
            letters += sign = wanted;
        letters += change.letter;
        if (change.parameter) {
            arguments += " " + *change.parameter;
            ++withParameter;
        }
    }
    finish();
    return lines;
}
