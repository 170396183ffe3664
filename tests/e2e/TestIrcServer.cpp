#include "TestIrcServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace e2e {

namespace {

// The watcher shell keeps the server in its process group and kills it as
// soon as its standard input reaches end of file, which happens when the
// test process ends in any way, even by a crash.
constexpr const char* Watcher =
    "ngircd -n -f \"$1\" </dev/null & server=$!\n"
    "read -r ignored\n"
    "kill -9 \"$server\" 2>/dev/null\n"
    "wait \"$server\"\n";

bool acceptsConnections(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

} // namespace

quint16 FreeLocalPort()
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, 0))
        return 0;
    return listener.serverPort();
}

TestIrcServer::~TestIrcServer()
{
    Kill();
}

bool TestIrcServer::writeConfig(quint16 candidate)
{
    QFile config(dir.filePath(QStringLiteral("ngircd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = "[Global]\n"
                            "Name = " + QByteArray(Name) + "\n"
                            "Info = Chatova test server\n"
                            "Listen = 127.0.0.1\n"
                            "Ports = " + QByteArray::number(candidate) + "\n"
                            "MotdPhrase = \"" + QByteArray(Motd) + "\"\n"
                            "[Limits]\n"
                            "MaxConnections = 0\n"
                            "MaxConnectionsIP = 0\n"
                            "MaxJoins = 0\n"
                            "MaxPenaltyTime = 0\n"
                            + (pingTimeout > 0 ? "PingTimeout = " + QByteArray::number(pingTimeout) + "\n" : QByteArray())
                            + "[Options]\n"
                            "DNS = " + QByteArray(talkFirst ? "yes" : "no") + "\n"
                            "NoticeBeforeRegistration = " + QByteArray(talkFirst ? "yes" : "no") + "\n"
                            "Ident = no\n"
                            "PAM = no\n"
                            + tlsSection();
    return config.write(text) == text.size();
}

void TestIrcServer::UseTls(const QString& certFile, const QString& keyFile)
{
    tlsCertFile = certFile;
    tlsKeyFile = keyFile;
}

QByteArray TestIrcServer::tlsSection() const
{
    if (tlsCertFile.isEmpty())
        return {};
    return "[SSL]\n"
           "CertFile = " + tlsCertFile.toUtf8() + "\n"
           "KeyFile = " + tlsKeyFile.toUtf8() + "\n"
           "Ports = " + QByteArray::number(tlsPort) + "\n";
}

bool TestIrcServer::Start(int timeoutMs)
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder for the server's configuration");
        return false;
    }
    // Another test may take the port between the probe and the server's
    // bind; a fresh port then gets another chance.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const quint16 candidate = FreeLocalPort();
        if (candidate != 0 && startOnce(candidate, timeoutMs))
            return true;
    }
    return false;
}

bool TestIrcServer::startOnce(quint16 candidate, int timeoutMs)
{
    Kill();
    tlsPort = tlsCertFile.isEmpty() ? 0 : FreeLocalPort();
    if (!writeConfig(candidate)) {
        error = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    output.clear();
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QString::fromLatin1(Watcher), QStringLiteral("watcher"),
                   dir.filePath(QStringLiteral("ngircd.conf"))});
    if (!process.waitForStarted(timeoutMs)) {
        error = QStringLiteral("cannot start the server: ") + process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (acceptsConnections(candidate) && (tlsPort == 0 || acceptsConnections(tlsPort))) {
            port = candidate;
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

void TestIrcServer::Kill()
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

QByteArray TestIrcServer::Log()
{
    output += process.readAll();
    return output;
}

} // namespace e2e
