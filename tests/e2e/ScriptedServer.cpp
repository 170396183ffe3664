/*
 * Plays the server end of one TCP connection: Accept must succeed before Send, Close or Reset, and
 * arriving bytes gather in one buffer that WaitForReceived searches.
 */
#include "ScriptedServer.h"

#include "PeerClient.h"

#include <QHostAddress>

#include <sys/socket.h>

namespace e2e {

ScriptedServer::ScriptedServer()
{
    // Port 0 lets the system pick a free port, which Port() then reports.
    server.listen(QHostAddress::LocalHost, 0);
}

bool ScriptedServer::Accept(int timeoutMs)
{
    if (!WaitUntil([this] { return server.hasPendingConnections(); }, timeoutMs))
        return false;
    client.reset(server.nextPendingConnection());
    // Without this the listening server, as Qt parent, would delete the socket that the unique_ptr
    // owns.
    client->setParent(nullptr);
    QObject::connect(client.get(), &QTcpSocket::readyRead, client.get(), [this] { received += client->readAll(); });
    return true;
}

bool ScriptedServer::ClientConnected() const
{
    return client && client->state() == QAbstractSocket::ConnectedState;
}

void ScriptedServer::Send(const QByteArray& bytes)
{
    client->write(bytes);
}

bool ScriptedServer::Flush(int timeoutMs)
{
    // A lost connection also ends the wait with true, even with bytes unsent.
    return WaitUntil([this] { return !ClientConnected() || client->bytesToWrite() == 0; }, timeoutMs);
}

std::optional<qsizetype> ScriptedServer::WaitForReceived(const QByteArray& text, qsizetype from, int timeoutMs)
{
    qsizetype at = -1;
    WaitUntil([&] { return (at = received.indexOf(text, from)) >= 0; }, timeoutMs);
    if (at < 0)
        return std::nullopt;
    // Just past the match, fit as the next `from`: two bytes found at 3 give 5.
    return at + text.size();
}

void ScriptedServer::Close()
{
    client->disconnectFromHost();
}

void ScriptedServer::Reset()
{
    // A zero linger time makes the close send a reset.
    const linger now{1, 0};
    ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    // The option must be set first, while the descriptor is still open.
    client->abort();
}

} // namespace e2e
