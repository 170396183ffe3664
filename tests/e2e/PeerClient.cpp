/*
 * Turns the bytes arriving on a socket into a growing list of lines and lets a test wait for them
 * in order. The socket's signal fills the list while the event loop runs, so new lines show up
 * during a wait and not between two plain calls. Connect, Join and direct waits share one search
 * that starts after the last match, so a successful Connect or Join also uses up the lines before
 * its reply.
 */
#include "PeerClient.h"

#include <QHostAddress>

namespace e2e {

PeerClient::PeerClient(QByteArray nick) : nick(std::move(nick))
{
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { readLines(); });
}

bool PeerClient::Connect(quint16 port, int timeoutMs)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!WaitUntil([this] { return Connected(); }, timeoutMs))
        return false;
    Send("NICK " + nick);
    Send("USER " + nick + " peer 127.0.0.1 :Test peer " + nick);
    // Registration ends with the message of the day (or its absence).
    return WaitForLine([](const QByteArray& line) { return line.contains(" 376 ") || line.contains(" 422 "); },
                       timeoutMs)
        .has_value();
}

void PeerClient::Send(const QByteArray& line)
{
    socket.write(line + "\r\n");
    socket.flush();
}

bool PeerClient::Join(const QByteArray& channel, int timeoutMs)
{
    Send("JOIN " + channel);
    return WaitForLine(" 366 " + nick + " " + channel + " ", timeoutMs).has_value();
}

void PeerClient::Say(const QByteArray& target, const QByteArray& text)
{
    Send("PRIVMSG " + target + " :" + text);
}

void PeerClient::Close()
{
    socket.abort();
}

std::optional<QByteArray> PeerClient::WaitForLine(const std::function<bool(const QByteArray&)>& test,
                                                  int timeoutMs)
{
    std::optional<QByteArray> found;
    WaitUntil(
        [&] {
            // A match moves the start past itself and past the lines skipped before it. A time-out
            // leaves it where it was, so the same lines can still satisfy a later wait.
            for (qsizetype i = nextUnmatched; i < lines.size(); ++i)
                if (test(lines[i])) {
                    found = lines[i];
                    nextUnmatched = i + 1;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<QByteArray> PeerClient::WaitForLine(const QByteArray& contains, int timeoutMs)
{
    return WaitForLine([&](const QByteArray& line) { return line.contains(contains); }, timeoutMs);
}

void PeerClient::readLines()
{
    // A read may end in the middle of a line; the rest stays in pending until its line feed
    // arrives.
    pending += socket.readAll();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // The server's keep-alive probe is answered here so that a slow
        // test never loses its peer.
        if (line.startsWith("PING "))
            Send("PONG " + line.mid(5));
        lines.append(line);
    }
}

} // namespace e2e
