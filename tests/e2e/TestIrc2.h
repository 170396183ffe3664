#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace e2e {

// A private ircd-irc2 on 127.0.0.1 for one test: a server of the old kind,
// without capability negotiation. Debian's package is fetched into the
// build tree (tests/e2e/fetch-ircd-irc2), never installed; the server
// runs in the foreground in a folder of its own with a minimal
// configuration, as a ServerProcess, which the destructor kills.
class TestIrc2 {
public:
    static constexpr const char* Name = "irc2.chatova.test";

    TestIrc2() = default;
    TestIrc2(const TestIrc2&) = delete;
    TestIrc2& operator=(const TestIrc2&) = delete;

    // Whether the server could be had; Error() then says why not (the
    // package cannot be downloaded without a network, say).
    bool Fetch();
    // Starts the fetched server and waits until it accepts connections.
    bool Start(int timeoutMs = 5000);

    quint16 Port() const { return port; }
    QString Error() const { return error; }
    QByteArray Log() { return process.Log(); }

private:
    bool startOnce(quint16 candidate, int timeoutMs);

    QTemporaryDir dir;
    ServerProcess process;
    QString server;
    quint16 port = 0;
    QString error;
};

} // namespace e2e
