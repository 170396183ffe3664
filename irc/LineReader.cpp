// The only way server data enters the program: the socket's read event
// cuts the byte stream into lines at carriage returns and line feeds, and
// the lines are interpreted one at a time, in arrival order. A line whose
// handling shows a modal box lets the event loop run; the reads that come
// meanwhile still take the server's data, answer its keep-alive probes at
// once and add their lines to the waiting ones, which are interpreted once
// the box has closed, so the connection stays served however long the box
// stays open.
#include "ServerInput.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/PaneRows.h"
#include "net/Sockets.h"
#include "platform/Exception.h"

void TIRCForm::ClientSocket1Read(QObject* /*Sender*/, TSocket* /*Socket*/)
{
    // The socket of the current connection, whatever the event names.
    if (!ServerSocket)
        return;
    TServerInput& input = *serverInput;
    if (input.waiting.Bytes() >= MaxWaitingBytes) {
        // The next notification follows only the next receive, which the
        // interpretation makes once the waiting lines have shrunk.
        input.readHeld = true;
        return;
    }
    ShortString chunk;
    try {
        chunk = ServerSocket->ReceiveText();
    } catch (const ESockError& failure) {
        // The receive failed (a reset connection) and closed the socket.
        ConnectionLost(failure.Message);
        return;
    }
    ReceiveChunk(chunk);
}

void TIRCForm::ReceiveChunk(const ShortString& Chunk)
{
    TServerInput& input = *serverInput;
    auto arrived = [&](const LineString& line) {
        input.lastLine.start();
        // Behind a line that is being interpreted (an open box), the
        // server's probe cannot wait for its turn.
        const bool answered = input.interpreting && AnswerKeepAlive(line);
        input.waiting.Push(line.view(), answered ? TWaitingLines::TKind::Answered : TWaitingLines::TKind::Line);
        ++input.lastSerial;
    };

    // A line ends at a carriage return, at a line feed, or at both in
    // that order (the usual pair, which ends one line). The remainder is
    // the start of a line whose end has not arrived, or a lone carriage
    // return when the last read ended inside a pair: a line feed that
    // comes first in this read completes it.
    std::string_view chunk = Chunk.view();
    const bool pairOpen = ReceiveRemainder == "\r";
    if (pairOpen && chunk.starts_with('\n'))
        chunk.remove_prefix(1);
    LineString line = pairOpen ? LineString() : ReceiveRemainder;
    size_t start = 0;
    for (size_t at = 0; at < chunk.size(); ++at) {
        const char c = chunk[at];
        if (c != '\r' && c != '\n')
            continue;
        line += chunk.substr(start, at - start); // a full buffer drops the rest
        arrived(line);
        line.clear();
        if (c == '\r' && at + 1 < chunk.size() && chunk[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    line += chunk.substr(start);

    // Set before any of the lines is interpreted, so that a disconnect in
    // their handling, which empties it, has the last word.
    ReceiveRemainder = chunk.ends_with('\r') || (pairOpen && Chunk.view().empty()) ? LineString("\r") : line;

    InterpretWaitingLines();
}

void TIRCForm::InterpretWaitingLines()
{
    TServerInput& input = *serverInput;
    // The running interpretation takes the new lines in their turn.
    if (input.interpreting)
        return;
    struct Interpreting {
        TServerInput& input;
        explicit Interpreting(TServerInput& input) : input(input) { input.interpreting = true; }
        ~Interpreting() { input.interpreting = false; }
    } running(input);

    // The front is taken off before it is interpreted: its handling may
    // disconnect, which drops every line still waiting.
    while (!input.waiting.Empty()) {
        input.interpretedSerial = input.lastSerial - input.waiting.Count() + 1;
        const TWaitingLines::TRecord next = input.waiting.Pop();
        if (input.readHeld && input.waiting.Bytes() < MaxWaitingBytes / 2) {
            input.readHeld = false;
            ClientSocket1Read(ClientSocket1, ServerSocket);
        }

        if (next.kind == TWaitingLines::TKind::Lost) {
            ReportConnectionLost();
            continue;
        }
        const LineString line(next.line);
        if (next.kind == TWaitingLines::TKind::Answered) {
            AddDebugList(line, DirReceived);
            continue;
        }
        // A line whose handling fails ends there; the lines after it are
        // interpreted as usual.
        int16_t tokenCount = 0;
        try {
            AnalystServerInput(line, TokenTable, tokenCount);
        } catch (const Exception& error) {
            ServerLineMessage(error.Message, TMsgDlgType::mtError);
        } catch (const std::exception& error) {
            ServerLineMessage(QString::fromUtf8(error.what()), TMsgDlgType::mtError);
        }
    }
}

void TIRCForm::AnswerWaitingProbes()
{
    TWaitingLines& waiting = serverInput->waiting;
    waiting.AnswerFront(waiting.Count(), [this](std::string_view line) { return AnswerKeepAlive(LineString(line)); });
}

void TIRCForm::DropWaitingLines()
{
    TServerInput& input = *serverInput;
    input.waiting.Clear();
    input.readHeld = false;
    // A run of boxes ends with its connection.
    input.boxesInRun = 0;
    input.sinceRunStep.invalidate();
}

bool TIRCForm::InterpretingServerLine() const
{
    return serverInput->interpreting;
}

void TIRCForm::QueueConnectionLost()
{
    serverInput->waiting.Push({}, TWaitingLines::TKind::Lost);
    ++serverInput->lastSerial;
}
