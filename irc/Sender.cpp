// Every line the program sends passes through here: framed with CR LF,
// copied to the traffic log, and handed to the socket when the connection
// is up, at the pace of the send queue (irc/SendQueue.h). Lines carry no prefix: a client's prefix would have to be its
// registered nick, and servers close the connection on any other.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "irc/WaitingEchoes.h"
#include "net/Sockets.h"

#include <QByteArrayView>
#include <QTimer>
#include <algorithm>
#include <array>

namespace {

bool isContinuationByte(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// The commands that carry a secret, and the blanks after which it begins:
// the operator login's password, the server password, the account's
// credentials. Command words are case-insensitive to the server, so any
// spelling carries one.
struct TSecretCommand {
    std::string_view word; // with its blank
    int blanks;
};
constexpr TSecretCommand secretCommands[] = {{"OPER ", 2}, {"PASS ", 1}, {"AUTHENTICATE ", 1}};

// What AUTHENTICATE also carries besides credentials: the mechanism, the
// empty answer, the abort.
bool isAuthenticateWord(std::string_view argument)
{
    return argument == "PLAIN" || argument == "EXTERNAL" || argument == "+" || argument == "*";
}

// Where the secret of a line begins; npos for a line without one.
size_t secretStart(std::string_view text)
{
    for (const TSecretCommand& command : secretCommands) {
        const size_t length = command.word.size();
        if (text.size() < length ||
            QByteArrayView(text.data(), qsizetype(length)).compare(command.word, Qt::CaseInsensitive) != 0)
            continue;
        size_t start = length;
        for (int blank = 1; blank < command.blanks; ++blank) {
            const size_t next = text.find(' ', start);
            if (next == std::string_view::npos)
                return std::string_view::npos;
            start = next + 1;
        }
        if (command.word == "AUTHENTICATE " && isAuthenticateWord(text.substr(start)))
            return std::string_view::npos;
        return start;
    }
    return std::string_view::npos;
}

// The copy for the traffic log: every character of a secret reads '*'.
LineString forLog(std::string_view text)
{
    const size_t start = secretStart(text);
    if (start == std::string_view::npos || start >= text.size())
        return LineString(text);
    LineString masked(text.substr(0, start));
    for (char c : text.substr(start))
        if (!isContinuationByte(c))
            masked += '*';
    return masked;
}

// Lines that never wait for the pace: the whole login up to the server's
// welcome, the answer to the server's keep-alive probe and the program's
// own probe (either late would look like a lost connection), and QUIT,
// which ends the connection whatever waits.
bool goesFirst(std::string_view text)
{
    if (!Welcomed)
        return true;
    const std::string_view word = text.substr(0, text.find(' '));
    static constexpr std::array<const char*, 3> first{"PONG", "PING", "QUIT"};
    return std::any_of(first.begin(), first.end(), [&](const char* command) {
        return QByteArrayView(word.data(), qsizetype(word.size())).compare(command, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool TIRCForm::SendMsgToServer(const ShortString& Text)
{
    // A text too long for the wire line is cut so that its line end survives.
    const std::string_view text = Utf8Cut(OneCommand(Text.view()), MaxCommandText);
    ShortString wire(text);
    wire += LineEnd;

    // The key a channel is joined with is what joins it again after a reconnect.
    Reconnection.Channels.Sending(text);

    // The log shows every line, also those that are never sent.
    AddDebugList(forLog(text) + LineEnd, DirSent);

    if (!ConnectedToServer())
        return true;
    const TSendQueue::Clock::time_point now = TSendQueue::Clock::now();
    if (goesFirst(text)) {
        SendQueue.SendingFirst(now);
        ServerSocket->SendText(wire);
        return true;
    }
    switch (SendQueue.Add(wire.view(), now)) {
    case TSendQueue::Outcome::SendNow:
        ServerSocket->SendText(wire);
        return true;
    case TSendQueue::Outcome::Queued:
        if (!SendQueueTimer->isActive())
            scheduleWaitingSends();
        return true;
    case TSendQueue::Outcome::Refused:
        // One system line for a run of refused lines, once they are all done.
        if (refusedSends++ == 0)
            QTimer::singleShot(0, this, &TIRCForm::reportRefusedSends);
        return false;
    }
    return false;
}

void TIRCForm::SendWaitingLines()
{
    if (ConnectedToServer()) {
        const std::vector<TSendQueue::Line> due = SendQueue.TakeDue(TSendQueue::Clock::now());
        for (const TSendQueue::Line& line : due)
            ServerSocket->SendText(ShortString(line.wire));
        if (!due.empty())
            WaitingEchoes().SentUpTo(due.back().number);
    }
    scheduleWaitingSends();
}

void TIRCForm::scheduleWaitingSends()
{
    const std::optional<TSendQueue::Clock::time_point> due = SendQueue.NextDue();
    if (!due) {
        SendQueueTimer->stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - TSendQueue::Clock::now());
    SendQueueTimer->start(int(std::max<int64_t>(wait.count(), 0)));
}

void TIRCForm::DropWaitingSends()
{
    SendQueueTimer->stop();
    WaitingEchoes().Dropped();
    if (const size_t dropped = SendQueue.Clear())
        AddSystemMsg(LineString::fromQString(
            QStringLiteral("*** %1 lines waiting to be sent were dropped: the connection ended").arg(dropped)));
}

void TIRCForm::reportRefusedSends()
{
    if (refusedSends == 0)
        return;
    AddSystemMsg(LineString::fromQString(
        QStringLiteral("*** The send queue is full: %1 lines were not sent").arg(refusedSends)));
    refusedSends = 0;
}

void TIRCForm::SendLoginLine(std::string_view Text)
{
    const std::string_view text = OneCommand(Text).substr(0, MaxProtocolCommand);
    AddDebugList(forLog(text) + LineEnd, DirSent);
    if (!ConnectedToServer())
        return;
    std::string wire(text);
    wire += LineEnd;
    ServerSocket->Send(wire.data(), int16_t(wire.size()));
}

bool TIRCForm::ConnectedToServer() const
{
    return ClientSocket1->Connected() && ServerSocket;
}

void TIRCForm::AnalystUserInput(const ShortString& Text)
{
    AddDebugList(forLog(Text.view()), DirSent);
    SendMsgToServer(Text);
}
