#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace e2e {

// A private ngircd on 127.0.0.1 (or ::1) for one test: generated
// configuration, a free port, run in the foreground as a ServerProcess,
// which the destructor kills.
class TestIrcServer {
public:
    static constexpr const char* Name = "irc.chatova.test";
    static constexpr const char* Motd = "Welcome to the Chatova test server";

    TestIrcServer() = default;
    TestIrcServer(const TestIrcServer&) = delete;
    TestIrcServer& operator=(const TestIrcServer&) = delete;

    // Before Start: the server also speaks TLS, on a port of its own
    // (TlsPort), with this certificate (chain) and key.
    void UseTls(const QString& certFile, const QString& keyFile);
    // Before Start: the server listens on this address of the loopback
    // alone (QHostAddress::LocalHostIPv6 for ::1) instead of 127.0.0.1.
    void ListenOn(const QHostAddress& address) { listen = address; }
    // Before Start: the server probes a client that has been quiet for
    // this many seconds (5 at the least) with a PING.
    void SetPingTimeout(int seconds) { pingTimeout = seconds; }
    // Before Start: the server keeps its own limits on how fast a client
    // may send (the other tests' servers take any pace).
    void UseDefaultFloodLimits() { defaultFloodLimits = true; }
    // Before Start: the server speaks first, greeting each new connection
    // with notices while it looks up the client's name.
    void TalkFirst() { talkFirst = true; }
    // Before Start: OPER with this name and password makes a client an
    // IRC operator (who may send WALLOPS and KILL).
    void AddOperator(const QByteArray& name, const QByteArray& password)
    {
        operatorName = name;
        operatorPassword = password;
    }

    // Starts the server and waits until it accepts connections. Gives up
    // after timeoutMs; error() then says why.
    bool Start(int timeoutMs = 5000);
    // Kills the server at once (its clients see the connection drop).
    void Kill() { process.Kill(); }
    // After Kill: the server again on the same ports, as a server that was
    // restarted (its clients and channels are gone), with the certificate
    // UseTls gave last.
    bool Restart(int timeoutMs = 5000) { return startOnce(port, timeoutMs, tlsPort); }

    bool Running() const { return process.Running(); }
    quint16 Port() const { return port; }
    quint16 TlsPort() const { return tlsPort; }
    // The process group of the server and its watcher (0 when not started).
    qint64 ProcessGroup() const { return process.ProcessGroup(); }
    QString Error() const { return error; }
    // What the server has written so far, for failure messages.
    QByteArray Log() { return process.Log(); }

private:
    // tlsCandidate: the TLS port to use again; 0 for a free one.
    bool startOnce(quint16 candidate, int timeoutMs, quint16 tlsCandidate = 0);
    bool writeConfig(quint16 candidate);
    QByteArray operatorSection() const;
    QByteArray tlsSection() const;

    QTemporaryDir dir;
    ServerProcess process;
    quint16 port = 0;
    QString error;
    QHostAddress listen{QHostAddress::LocalHost};
    QString tlsCertFile, tlsKeyFile;
    quint16 tlsPort = 0;
    int pingTimeout = 0;
    bool talkFirst = false;
    bool defaultFloodLimits = false;
    QByteArray operatorName, operatorPassword;
};

} // namespace e2e
