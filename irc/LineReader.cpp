// The only way server data enters the program: the socket's read event
// cuts the byte stream into lines at carriage returns and line feeds, and
// the lines are interpreted one at a time, in arrival order. A line whose
// handling shows a modal box lets the event loop run; the reads that come
// meanwhile still take the server's data, answer its keep-alive probes at
// once and add their lines to the waiting ones, which are interpreted once
// the box has closed, so the connection stays served however long the box
// stays open. The waiting lines are interpreted in slices of a few
// milliseconds, the window's paints and keys served between them; reads
// meanwhile add their lines behind them, the probes answered as they come.
// Message tags before a line are left out as it arrives
// (irc/MessageTags.h).
#include "ServerInput.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/MessageTags.h"
#include "irc/PaneRows.h"
#include "net/Sockets.h"
#include "platform/Exception.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// What one read event takes from the socket at most: reading keeps up with
// a server that floods, and the event stays short.
constexpr size_t ReadBytesPerEvent = size_t(256) << 10;

} // namespace

void TIRCForm::ClientSocket1Read(QObject* /*Sender*/, TSocket* /*Socket*/)
{
    TServerInput& input = *serverInput;
    QElapsedTimer event;
    event.start();
    for (size_t taken = 0; taken < ReadBytesPerEvent && !event.hasExpired(TServerInput::SliceMs);) {
        // The socket of the current connection, whatever the event names.
        if (!ServerSocket)
            return;
        if (input.waiting.Full()) {
            // The next notification follows only the next receive, which
            // the interpretation makes once the waiting lines have shrunk.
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
        if (chunk.isEmpty())
            return;
        taken += chunk.length();
        ReceiveChunk(chunk);
    }
}

void TIRCForm::ReceiveChunk(const ShortString& Chunk)
{
    TServerInput& input = *serverInput;
    input.waiting.SetLimits(MaxWaitingBytes, MaxSpooledBytes);
    // Behind a line that is being interpreted (an open box) or behind
    // other waiting lines, the server's probe cannot wait for its turn.
    const bool behind = input.interpreting || !input.waiting.Empty();
    auto arrived = [&](const LineString& line) {
        input.lastLine.start();
        const bool answered = behind && AnswerKeepAlive(line);
        input.waiting.Push(line.view(), answered ? TWaitingLines::TKind::Answered : TWaitingLines::TKind::Line);
        if (!behind)
            ++input.fromIdleRead;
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
        AppendLinePart(line, chunk.substr(start, at - start));
        arrived(line);
        line.clear();
        if (c == '\r' && at + 1 < chunk.size() && chunk[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    AppendLinePart(line, chunk.substr(start));

    // Set before any of the lines is interpreted, so that a disconnect in
    // their handling, which empties it, has the last word.
    ReceiveRemainder = chunk.ends_with('\r') || (pairOpen && Chunk.view().empty()) ? LineString("\r") : line;

    InterpretWaitingLines();
}

void TIRCForm::InterpretWaitingLines()
{
    TServerInput& input = *serverInput;
    // The running interpretation takes the new lines in their turn, and so
    // does the slice that is due; only a read that found nothing waiting
    // has its lines interpreted at once.
    if (input.interpreting || (input.sliceQueued && input.fromIdleRead == 0))
        return;
    struct Interpreting {
        TServerInput& input;
        explicit Interpreting(TServerInput& input) : input(input) { input.interpreting = true; }
        ~Interpreting() { input.interpreting = false; }
    } running(input);

    QElapsedTimer slice;
    slice.start();
    // The front is taken off before it is interpreted: its handling may
    // disconnect, which drops every line still waiting.
    while (!input.waiting.Empty()) {
        if (input.fromIdleRead == 0 && slice.hasExpired(TServerInput::SliceMs)) {
            QueueNextSlice();
            return;
        }
        input.interpretedSerial = input.lastSerial - input.waiting.Count() + 1;
        const TWaitingLines::TRecord next = input.waiting.Pop();
        if (input.fromIdleRead > 0)
            --input.fromIdleRead;
        if (const size_t lost = input.waiting.TakeUnreadable())
            AddSystemMsg(LineString::fromQString(
                QStringLiteral("*** %1 waiting lines lost: their spool file could not be read").arg(lost)));
        if (input.readHeld && !input.waiting.Full()) {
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

void TIRCForm::QueueNextSlice()
{
    serverInput->sliceQueued = true;
    QTimer::singleShot(0, this, [this] {
        serverInput->sliceQueued = false;
        InterpretWaitingLines();
    });
}

void TIRCForm::AnswerWaitingProbes()
{
    // Only the lines of a read that found nothing waiting were not looked
    // at when they came.
    serverInput->waiting.AnswerFront(serverInput->fromIdleRead,
                                     [this](std::string_view line) { return AnswerKeepAlive(LineString(line)); });
}

void TIRCForm::DropWaitingLines()
{
    TServerInput& input = *serverInput;
    input.waiting.Clear();
    input.fromIdleRead = 0;
    input.readHeld = false;
    // A run of boxes ends with its connection.
    input.boxesInRun = 0;
    input.sinceRunStep.invalidate();
}

bool TIRCForm::InterpretingServerLine() const
{
    // Lines that wait for a slice are still to be interpreted too.
    return serverInput->interpreting || !serverInput->waiting.Empty();
}

void TIRCForm::QueueConnectionLost()
{
    TServerInput& input = *serverInput;
    input.waiting.Push({}, TWaitingLines::TKind::Lost);
    ++input.lastSerial;
    if (!input.interpreting && !input.sliceQueued)
        QueueNextSlice();
}
