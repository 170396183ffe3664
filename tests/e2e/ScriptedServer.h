#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <optional>

namespace e2e {

// A server of the test's own on 127.0.0.1, for what a real server never
// does on request: it takes the program's connection and then sends,
// stays silent, closes or resets exactly as the test says. What the
// program sends is kept as it arrived. All waits run the event loop.
class ScriptedServer {
public:
    ScriptedServer();

    bool Listening() const { return server.isListening(); }
    quint16 Port() const { return server.serverPort(); }

    // Waits for the program's connection.
    bool Accept(int timeoutMs = 3000);
    bool ClientConnected() const;

    // Queues bytes; they go out while the event loop runs.
    void Send(const QByteArray& bytes);
    // Waits until everything queued has gone into the network.
    bool Flush(int timeoutMs = 10000);

    // Everything the program has sent so far.
    const QByteArray& Received() const { return received; }
    // Waits until the bytes from `from` on hold the text; its end.
    std::optional<qsizetype> WaitForReceived(const QByteArray& text, qsizetype from = 0, int timeoutMs = 3000);

    // Closes the connection in order, as a server that quits.
    void Close();
    // Drops the connection with a reset, as a server that crashed.
    void Reset();

private:
    QTcpServer server;
    std::unique_ptr<QTcpSocket> client;
    QByteArray received;
};

} // namespace e2e
