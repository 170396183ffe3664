// Every line the program sends passes through here: framed with CR LF,
// copied to the traffic log, and handed to the socket when the connection
// is up. Lines carry no prefix: a client's prefix would have to be its
// registered nick, and servers close the connection on any other.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "net/Sockets.h"

#include <QByteArrayView>

namespace {

bool isContinuationByte(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

bool startsWithOper(std::string_view text)
{
    // Command words are case-insensitive to the server, so any spelling
    // of OPER carries a password.
    return text.size() >= 5 && QByteArrayView(text.data(), 5).compare("OPER ", Qt::CaseInsensitive) == 0;
}

// The copy for the traffic log: after the second blank of an operator
// login (the password) every character reads '*'.
ShortString forLog(std::string_view text)
{
    if (!startsWithOper(text))
        return ShortString(text);
    const size_t secondBlank = text.find(' ', 5);
    if (secondBlank == std::string_view::npos)
        return ShortString(text);
    ShortString masked(text.substr(0, secondBlank + 1));
    for (char c : text.substr(secondBlank + 1))
        if (!isContinuationByte(c))
            masked += '*';
    return masked;
}

} // namespace

void TIRCForm::SendMsgToServer(const ShortString& Text)
{
    // A text too long for the wire line is cut so that its line end survives.
    const std::string_view text = Utf8Cut(OneCommand(Text.view()), MaxCommandText);
    ShortString wire(text);
    wire += LineEnd;

    // The key a channel is joined with is what joins it again after a reconnect.
    Reconnection.Channels.Sending(text);

    // The log shows every line, also those that are never sent.
    AddDebugList(forLog(text) + LineEnd, DirSent);

    if (ClientSocket1->Connected() && ServerSocket)
        ServerSocket->SendText(wire);
}

void TIRCForm::AnalystUserInput(const ShortString& Text)
{
    AddDebugList(forLog(Text.view()), DirSent);
    SendMsgToServer(Text);
}
