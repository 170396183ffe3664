#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace e2e {

// A server program run in the foreground for one test, in its own process
// group under a watcher shell. Kill (and the destructor) ends the whole
// group; should the test process die first, the server goes with it (the
// watcher sees the test's end of a pipe close).
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Runs program with arguments and waits until every one of ports on
    // host (127.0.0.1 unless said) accepts connections. Gives up after
    // timeoutMs, or as soon as the program ends; Error() then says why.
    bool Start(const QString& program, const QStringList& arguments, const QList<quint16>& ports, int timeoutMs,
               const QHostAddress& host = QHostAddress(QHostAddress::LocalHost));
    // Kills the server at once (its clients see the connection drop).
    void Kill();

    bool Running() const { return process.state() == QProcess::Running; }
    // The process group of the server and its watcher (0 when not started).
    qint64 ProcessGroup() const { return process.processId(); }
    QString Error() const { return error; }
    // What the server has written so far, for failure messages.
    QByteArray Log();

private:
    QProcess process;
    QByteArray output;
    QString error;
};

// Writes a server's configuration file whole, replacing what it held.
bool WriteConfigFile(const QString& name, const QByteArray& text);

// A port on host (127.0.0.1 unless said) that nothing listens on right now.
quint16 FreeLocalPort(const QHostAddress& host = QHostAddress(QHostAddress::LocalHost));

// Starts a server on a free port of host (127.0.0.1 unless said):
// launch(port) writes its configuration for that port and starts it, and
// gets up to five ports, since another test may take a port between the
// probe and the server's bind.
template <typename Launch>
bool StartOnFreePort(Launch&& launch, const QHostAddress& host = QHostAddress(QHostAddress::LocalHost))
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const quint16 candidate = FreeLocalPort(host);
        if (candidate != 0 && launch(candidate))
            return true;
    }
    return false;
}

} // namespace e2e
