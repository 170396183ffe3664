#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace e2e {

// A private ZNC on 127.0.0.1 for one test, as a bouncer in front of an IRC
// server of the test: one user with one network and the channels it
// keeps, its configuration written into a folder of its own (--datadir),
// run in the foreground as a ServerProcess, which the destructor kills.
// ZNC makes a root user wait half a minute; run as root, the bouncer runs
// as nobody.
class TestZnc {
public:
    static constexpr const char* User = "ann";
    static constexpr const char* Network = "test";
    static constexpr const char* Password = "bouncer:pass";

    TestZnc() = default;
    TestZnc(const TestZnc&) = delete;
    TestZnc& operator=(const TestZnc&) = delete;

    // Before Start: a channel the network keeps joined.
    void KeepChannel(const QByteArray& channel) { channels += channel; }
    // Starts the bouncer for the IRC server on ircPort and waits until it
    // accepts clients (it connects to the server by itself, soon after).
    bool Start(quint16 ircPort, int timeoutMs = 5000);
    void Kill() { process.Kill(); }
    // After Kill: the bouncer again on the same port.
    bool Restart(int timeoutMs = 5000) { return startOnce(port, timeoutMs); }

    quint16 Port() const { return port; }
    QString Error() const { return error; }
    QByteArray Log() { return process.Log(); }
    // What a client sends as PASS to reach the user's network:
    // user/network:password.
    static QByteArray ServerPassword();

private:
    bool startOnce(quint16 candidate, int timeoutMs);
    bool writeConfig(quint16 candidate);

    QTemporaryDir dir;
    ServerProcess process;
    QList<QByteArray> channels;
    quint16 ircPort = 0;
    quint16 port = 0;
    QString error;
};

} // namespace e2e
