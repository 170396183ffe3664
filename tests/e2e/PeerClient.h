#pragma once

#include "tests/support/Wait.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <optional>

namespace e2e {


// A second IRC client on the test server, driven by the test: it joins
// channels, talks, and records every line it receives, so a test sees what
// the program sent and can make the server send something to it. All
// waits run the event loop and end after a time-out.
class PeerClient {
public:
    explicit PeerClient(QByteArray nick);

    // Connects and registers; true once the server's welcome has arrived.
    bool Connect(quint16 port, int timeoutMs = 3000);
    // Sends one line; the line end is added here.
    void Send(const QByteArray& line);
    // Joins a channel; true once the server has listed its names.
    bool Join(const QByteArray& channel, int timeoutMs = 3000);
    // Sends a message to a channel or a nick.
    void Say(const QByteArray& target, const QByteArray& text);
    void Close();

    // The first line not yet matched that satisfies the test, waiting for
    // it when needed. Later waits only look after the line found, so a
    // test can expect lines in order. Nothing on a time-out.
    std::optional<QByteArray> WaitForLine(const std::function<bool(const QByteArray&)>& test,
                                          int timeoutMs = 3000);
    // Same, for a line holding the given text.
    std::optional<QByteArray> WaitForLine(const QByteArray& contains, int timeoutMs = 3000);

    bool Connected() const { return socket.state() == QTcpSocket::ConnectedState; }
    const QByteArray& Nick() const { return nick; }
    // Every line received so far, without line ends.
    const QList<QByteArray>& Lines() const { return lines; }

private:
    void readLines();

    QByteArray nick;
    QTcpSocket socket;
    QByteArray pending;
    QList<QByteArray> lines;
    qsizetype nextUnmatched = 0;
};

} // namespace e2e
