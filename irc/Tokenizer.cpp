// The front of the server line interpreter: every line is logged, the
// server's keep-alive probe is answered before tokenizing, and the line is
// split into the token table that the command and numeric handlers read by
// index.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "KeepAlive.h"
#include "dialogs/Ircconn.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "platform/Convert.h"

bool TIRCForm::AnswerKeepAlive(const LineString& Line)
{
    const std::optional<std::string_view> argument = KeepAliveArgument(Line.view());
    if (!argument)
        return false;
    // Servers that check the answer want their argument back ("PING :abc"
    // gets "PONG :abc"); a probe without one gets the server's name.
    if (argument->empty())
        SendMsgToServer("PONG " + ShortString::fromQString(ConnectDlg->HostNameEdit->currentText()));
    else
        SendMsgToServer("PONG " + ShortString(*argument));
    return true;
}

void TIRCForm::AnalystServerInput(const LineString& Line, std::array<LineString, 101>& Tokens, int16_t& Count)
{
    // A line the reader cut at its limit may end in a piece of a UTF-8
    // character; it goes, so that every pane shows whole characters.
    const LineString line = Line.length() == MaxLineLength ? LineString(WithoutCutCharacter(Line.view())) : Line;
    AddDebugList(line, DirReceived);
    if (AnswerKeepAlive(line))
        return;

    Count = SplitServerLine(line, Tokens);
    if (Count < 2) {
        // The server asks for the account's credentials with a line of one
        // uncounted parameter and no prefix ("AUTHENTICATE +").
        AccountLine();
        return;
    }

    if (IsNumeric(Tokens[1])) {
        // Digits with blanks inside (a trailing "12 34") raise the
        // conversion error, which ends the line here.
        NumericReply(StrToInt(Tokens[1].toQString()));
        return;
    }
    int replyCode = -2;
    ServerCommand(replyCode);
    if (replyCode == -1)
        NumericReply(-1);
}
