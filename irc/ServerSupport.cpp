/*
 * Turns the parameters of the 004 and 005 replies into fields, from which the queries about modes,
 * targets and channel names are answered. A 005 token replaces just the values it names, so
 * several replies add up, and a later token for the same name wins. Until CHANMODES gives a
 * letter, the mode offers rest on the 004 letters, while the questions about parameters use the
 * classic groups.
 */
#include "ServerSupport.h"

#include <QByteArray>
#include <QList>

#include <charconv>

namespace {

bool holds(std::string_view letters, char letter)
{
    return letters.find(letter) != std::string_view::npos;
}

// A number of the value, or nothing for an empty value (no limit) or one
// that is no number.
std::optional<int> limitOf(std::string_view value)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number has to fill the whole value: "4x", "-1" and a number too large for int all give
    // nothing, which counts as no limit.
    if (error != std::errc() || end != value.data() + value.size() || number < 0)
        return std::nullopt;
    return number;
}

// The RFC 1459 channel modes, for a server that does not say its own.
constexpr std::array<std::string_view, 4> ClassicModeGroups{"b", "k", "l", "imnpst"};

} // namespace

void TServerSupport::ReadMyInfo(const std::vector<std::string_view>& parameters)
{
    // A reply cut short leaves the fields it does not reach as they were.
    if (parameters.size() > 2)
        userModes = parameters[2];
    if (parameters.size() > 3)
        channelModes = parameters[3];
}

void TServerSupport::ReadISupport(const std::vector<std::string_view>& parameters)
{
    const TServerSupport defaults;
    for (std::string_view parameter : parameters) {
        if (parameter.empty() || holds(parameter, ' '))
            continue;
        const bool unset = parameter.front() == '-';
        if (unset)
            parameter.remove_prefix(1);
        const size_t equals = parameter.find('=');
        // Without "=" the whole token is the name and the value is empty, so "MODES" reads like
        // "MODES=": no limit.
        const std::string_view name = parameter.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
        if (name == "CHANMODES") {
            // Emptied first, so a shorter list keeps no letters of an earlier one: "b,k" leaves
            // the last two groups empty. Groups after the fourth are dropped.
            channelModeGroups = {};
            if (!unset) {
                const QList<QByteArray> groups = QByteArray(value.data(), qsizetype(value.size())).split(',');
                for (size_t i = 0; i < channelModeGroups.size() && i < size_t(groups.size()); ++i)
                    channelModeGroups[i] = groups[qsizetype(i)].toStdString();
            }
        } else if (name == "PREFIX") {
            // (modes)marks, the two of the same length.
            const size_t close = value.find(')');
            // For "(ov)@+" the bracket closes at 3 and the size is 6, so both lengths are 2. A
            // malformed or empty value clears modes and marks together, which keeps them paired by
            // position.
            if (unset || !value.starts_with('(') || close == std::string_view::npos || close - 1 != value.size() - close - 1) {
                prefixModes = unset ? defaults.prefixModes : std::string();
                prefixMarks = unset ? defaults.prefixMarks : std::string();
            } else {
                prefixModes = value.substr(1, close - 1);
                prefixMarks = value.substr(close + 1);
            }
        } else if (name == "CHANTYPES") {
            channelTypes = unset ? defaults.channelTypes : std::string(value);
        } else if (name == "NETWORK") {
            network = unset ? std::string() : std::string(value);
        } else if (name == "MODES") {
            modesPerLine = unset ? defaults.modesPerLine : limitOf(value);
        } else if (name == "TARGMAX") {
            targetsPerLine.clear();
            if (unset)
                continue;
            for (const QByteArray& entry : QByteArray(value.data(), qsizetype(value.size())).split(',')) {
                const qsizetype colon = entry.indexOf(':');
                // "PRIVMSG:4" stores 4 and "JOIN:" stores no limit; an entry without a colon, or
                // without a name before it, is skipped.
                if (colon > 0)
                    targetsPerLine[entry.left(colon).toUpper().toStdString()] = limitOf(entry.mid(colon + 1).toStdString());
            }
        }
    }
}

bool TServerSupport::ModeGroupsGiven() const
{
    for (const std::string& group : channelModeGroups)
        if (!group.empty())
            return true;
    return false;
}

// The views point into this object's own strings once groups are given, so they must not be kept
// across another ReadISupport.
std::array<std::string_view, 4> TServerSupport::ModeGroups() const
{
    if (!ModeGroupsGiven())
        return ClassicModeGroups;
    return {channelModeGroups[0], channelModeGroups[1], channelModeGroups[2], channelModeGroups[3]};
}

bool TServerSupport::OffersChannelMode(char letter) const
{
    if (!ModeGroupsGiven())
        return channelModes.empty() || holds(channelModes, letter);
    for (std::string_view group : ModeGroups())
        if (holds(group, letter))
            return true;
    // Status modes such as "o" are announced by PREFIX and need not appear in the CHANMODES
    // groups.
    return holds(prefixModes, letter);
}

bool TServerSupport::OffersUserMode(char letter) const
{
    return userModes.empty() || holds(userModes, letter);
}

bool TServerSupport::TakesParameterWhenSet(char letter) const
{
    // With the classic groups "k" takes a parameter both ways, "l" just when set.
    return TakesParameterWhenUnset(letter) || holds(ModeGroups()[2], letter);
}

bool TServerSupport::TakesParameterWhenUnset(char letter) const
{
    const auto groups = ModeGroups();
    return holds(prefixModes, letter) || holds(groups[0], letter) || holds(groups[1], letter);
}

int TServerSupport::TargetsPerLine(std::string_view command) const
{
    const auto entry = targetsPerLine.find(command);
    if (entry == targetsPerLine.end())
        return 1;
    // After "TARGMAX=PRIVMSG:4,JOIN:" this gives 4 for PRIVMSG, 0 for JOIN and 1 for NAMES. The
    // command must come in capitals, as the keys are stored.
    return entry->second.value_or(0);
}

bool TServerSupport::IsChannelName(std::string_view target) const
{
    return !target.empty() && holds(channelTypes, target.front());
}
