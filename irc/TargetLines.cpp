/*
 * Gathers targets into one line until the next would break the count or length limit, sends it,
 * and starts afresh; no targets, no line.
 */
#include "TargetLines.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/Protocol.h"

int SendForTargets(TIRCForm& form, std::string_view command, const std::vector<ShortString>& targets)
{
    const size_t perLine = size_t(ServerSupport.TargetsPerLine(command));
    int lines = 0;
    std::string line;
    size_t onLine = 0;
    auto send = [&] {
        if (onLine == 0)
            return;
        form.SendMsgToServer(ShortString(line));
        ++lines;
        onLine = 0;
    };
    for (const ShortString& target : targets) {
        // The 1 is the comma. At four per line, nine targets go out as 4, 4 and 1. A first target
        // is taken whatever its length, so no empty line is sent.
        if (onLine > 0 && ((perLine > 0 && onLine >= perLine) || line.size() + 1 + target.view().size() > MaxCommandText))
            send();
        line = onLine == 0 ? std::string(command) + " " + std::string(target.view()) : line + "," + std::string(target.view());
        ++onLine;
    }
    send();
    return lines;
}
