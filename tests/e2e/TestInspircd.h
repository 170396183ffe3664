#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace e2e {

// A private InspIRCd on 127.0.0.1 for one test, beside the ngircd of
// TestIrcServer: generated configuration, a free port, no name or ident
// lookups (nothing leaves the machine), run in the foreground as a
// ServerProcess, which the destructor kills.
class TestInspircd {
public:
    static constexpr const char* Name = "irc.inspircd.test";
    static constexpr const char* Motd = "Welcome to the Chatova InspIRCd test server";

    TestInspircd() = default;
    TestInspircd(const TestInspircd&) = delete;
    TestInspircd& operator=(const TestInspircd&) = delete;

    // Before Start: more configuration (a module to load, say
    // <module name="m_botmode.so">), added after the generated tags.
    void AddConfig(const QByteArray& tags) { extraConfig += tags + "\n"; }
    // Before Start: the connect class keeps the server's own limits on how
    // fast a client may send (the other tests' class takes any pace).
    void UseDefaultFloodLimits() { defaultFloodLimits = true; }

    // Starts the server and waits until it accepts connections. Gives up
    // after timeoutMs; Error() then says why.
    bool Start(int timeoutMs = 5000);
    void Kill() { process.Kill(); }

    bool Running() const { return process.Running(); }
    quint16 Port() const { return port; }
    qint64 ProcessGroup() const { return process.ProcessGroup(); }
    QString Error() const { return error; }
    // What the server has written so far (its output and its log file).
    QByteArray Log();

private:
    bool startOnce(quint16 candidate, int timeoutMs);
    bool writeConfig(quint16 candidate);
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    ServerProcess process;
    QByteArray extraConfig;
    bool defaultFloodLimits = false;
    quint16 port = 0;
    QString error;
};

} // namespace e2e
