#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace e2e {

namespace {

// The watcher shell keeps the server in its process group and kills it as
// soon as its standard input reaches end of file, which happens when the
// test process ends in any way, even by a crash. It ends with the server,
// so a server that stops by itself (a bad configuration) is seen at once.
constexpr const char* Watcher =
    "exec 3<&0\n"
    "\"$@\" </dev/null 3<&- & server=$!\n"
    "(read -r ignored <&3; kill -9 \"$server\" 2>/dev/null) &\n"
    "wait \"$server\"\n";

bool acceptsConnections(const QHostAddress& host, quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(host, port);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

} // namespace

bool WriteConfigFile(const QString& name, const QByteArray& text)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

quint16 FreeLocalPort(const QHostAddress& host)
{
    QTcpServer listener;
    if (!listener.listen(host, 0))
        return 0;
    return listener.serverPort();
}

ServerProcess::~ServerProcess()
{
    Kill();
}

bool ServerProcess::Start(const QString& program, const QStringList& arguments, const QList<quint16>& ports,
                          int timeoutMs, const QHostAddress& host)
{
    Kill();
    output.clear();
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), QString::fromLatin1(Watcher), QStringLiteral("watcher"), program}
                      + arguments);
    if (!process.waitForStarted(timeoutMs)) {
        error = QStringLiteral("cannot start the server: ") + process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (std::all_of(ports.begin(), ports.end(), [&](quint16 port) { return acceptsConnections(host, port); })) {
            error.clear();
            return true;
        }
        if (process.waitForFinished(20)) {
            error = QStringLiteral("the server ended at once: ") + QString::fromLocal8Bit(Log());
            return false;
        }
    }
    error = QStringLiteral("the server did not accept connections in time: ") + QString::fromLocal8Bit(Log());
    Kill();
    return false;
}

void ServerProcess::Kill()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The watcher kills and reaps the server when its input closes; the
    // group is killed as well in case the watcher cannot.
    const qint64 group = process.processId();
    process.closeWriteChannel();
    if (!process.waitForFinished(2000) && group > 0) {
        ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(2000);
    }
    output += process.readAll();
}

QByteArray ServerProcess::Log()
{
    output += process.readAll();
    return output;
}

} // namespace e2e
