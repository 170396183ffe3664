/*
 * Walks the mode letters once, with a sign that holds until the next one and an index that moves
 * through the parameters beside them.
 */
#include "RankChanges.h"

std::vector<TRankChange> RankChanges(std::string_view modes, const std::vector<std::string_view>& parameters,
                                     const TServerSupport& support)
{
    std::vector<TRankChange> changes;
    bool setting = true;
    size_t next = 0;
    for (const char letter : modes) {
        if (letter == '+' || letter == '-') {
            setting = letter == '+';
            continue;
        }
        const bool takesParameter =
            setting ? support.TakesParameterWhenSet(letter) : support.TakesParameterWhenUnset(letter);
        if (!takesParameter)
            continue;
        if (next >= parameters.size())
            break;
        // Taken before the rank test: where b takes a parameter, "+bo mask nick" must use up the
        // mask for o to get nick.
        const std::string_view parameter = parameters[next++];
        const size_t rank = support.prefixModes.find(letter);
        // Modes and marks are paired by their position in the two strings.
        if (rank != std::string::npos && rank < support.prefixMarks.size() && !parameter.empty())
            changes.push_back({setting, support.prefixMarks[rank], std::string(parameter)});
    }
    return changes;
}
