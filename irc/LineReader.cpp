// The only way server data enters the program: the socket's read event
// cuts the byte stream into lines at carriage returns and hands them, one
// at a time and in arrival order, to the line interpreter.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "net/Sockets.h"
#include "platform/Application.h"

#include <QMetaObject>

namespace {

// A line interpreter that shows a modal box runs the event loop, and with
// it the next read event of the same socket. That read waits until the
// running one is done, so ReceiveRemainder and the token table are never
// shared by two scans.
bool readRunning = false;
bool readWaiting = false;

class RunningRead {
public:
    explicit RunningRead(TIRCForm* form) : form(form) { readRunning = true; }
    ~RunningRead()
    {
        readRunning = false;
        // An error left the read early: the waiting read still has to run,
        // or its data would wait for a notification that never comes
        // (the next one follows only the next receive).
        if (readWaiting) {
            readWaiting = false;
            QMetaObject::invokeMethod(
                form, [form = form] { form->ClientSocket1Read(form->ClientSocket1, ServerSocket); },
                Qt::QueuedConnection);
        }
    }
    RunningRead(const RunningRead&) = delete;
    RunningRead& operator=(const RunningRead&) = delete;

private:
    TIRCForm* form;
};

} // namespace

void TIRCForm::ClientSocket1Read(QObject* /*Sender*/, TSocket* /*Socket*/)
{
    if (readRunning) {
        readWaiting = true;
        return;
    }
    // A failed receive or a line that fails ends the read; its error goes
    // to the default error box from here, so that it never unwinds through
    // the socket's signal code.
    try {
        RunningRead running(this);
        do {
            readWaiting = false;
            // The socket of the current connection, whatever the event names.
            if (!ServerSocket)
                return;
            ReceiveChunk(ServerSocket->ReceiveText());
        } while (readWaiting);
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

void TIRCForm::ReceiveChunk(const ShortString& Chunk)
{
    // The remainder is the start of a line whose end had not arrived; it
    // never holds a carriage return, and its line feed (if any) is dropped
    // like every other.
    const LineString remainder = ReceiveRemainder;
    LineString line;
    int16_t tokenCount = 0;

    auto scan = [&](std::string_view bytes, auto&& atLineEnd) {
        size_t start = 0;
        for (size_t at = 0; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (c != '\r' && c != '\n')
                continue;
            line += bytes.substr(start, at - start); // a full buffer drops the rest
            start = at + 1;
            if (c == '\r') {
                AnalystServerInput(line, TokenTable, tokenCount);
                line.clear();
                atLineEnd(at);
            }
        }
        line += bytes.substr(start);
    };

    scan(remainder.view(), [](size_t) {});
    size_t cut = 0;
    bool lineEnded = false;
    const std::string_view chunk = Chunk.view();
    scan(chunk, [&](size_t at) {
        lineEnded = true;
        cut = at + 1;
    });

    // Only when every line has been interpreted: an error on the way
    // leaves the old remainder, and the next read starts again from it.
    if (lineEnded)
        ReceiveRemainder = LineString(chunk.substr(cut));
    else
        ReceiveRemainder = remainder + Chunk;
}
