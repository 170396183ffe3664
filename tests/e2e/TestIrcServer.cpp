/*
 * Generates an ngircd configuration in a temporary folder and runs the server with it. Start tries
 * free ports through startOnce, which kills the previous process, settles the TLS port, writes the
 * configuration and waits for the ports to accept. The options set beforehand are only stored
 * fields; they take effect when writeConfig next reads them, so a change reaches a running server
 * only through another start.
 */
#include "TestIrcServer.h"

#include <QFile>

namespace e2e {

bool TestIrcServer::writeConfig(quint16 candidate)
{
    QFile config(dir.filePath(QStringLiteral("ngircd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // In ngircd a limit of 0 means no limit. A setting that is left out, as MaxPenaltyTime is with
    // the default flood limits, keeps the server's own value.
    const QByteArray text = "[Global]\n"
                            "Name = " + QByteArray(Name) + "\n"
                            "Info = Chatova test server\n"
                            "Listen = " + listen.toString().toLatin1() + "\n"
                            "Ports = " + QByteArray::number(candidate) + "\n"
                            "MotdPhrase = \"" + QByteArray(Motd) + "\"\n"
                            "[Limits]\n"
                            "MaxConnections = 0\n"
                            "MaxConnectionsIP = 0\n"
                            "MaxJoins = 0\n"
                            + (defaultFloodLimits ? QByteArray() : "MaxPenaltyTime = 0\n")
                            + (pingTimeout > 0 ? "PingTimeout = " + QByteArray::number(pingTimeout) + "\n" : QByteArray())
                            + "[Options]\n"
                            "DNS = " + QByteArray(talkFirst ? "yes" : "no") + "\n"
                            "NoticeBeforeRegistration = " + QByteArray(talkFirst ? "yes" : "no") + "\n"
                            "Ident = no\n"
                            "PAM = no\n"
                            + operatorSection()
                            + tlsSection();
    return config.write(text) == text.size();
}

void TestIrcServer::UseTls(const QString& certFile, const QString& keyFile)
{
    tlsCertFile = certFile;
    tlsKeyFile = keyFile;
}

QByteArray TestIrcServer::operatorSection() const
{
    if (operatorName.isEmpty())
        return {};
    return "[Operator]\n"
           "Name = " + operatorName + "\n"
           "Password = " + operatorPassword + "\n";
}

// A section header ends the section before it, so this text and the operator's must follow the
// last [Options] key.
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
    return StartOnFreePort([&](quint16 candidate) { return startOnce(candidate, timeoutMs); }, listen);
}

bool TestIrcServer::startOnce(quint16 candidate, int timeoutMs, quint16 tlsCandidate)
{
    Kill();
    // Chosen before writeConfig, because tlsSection writes tlsPort into the file. Without a
    // certificate it is 0; Restart hands in the old port, and a first start probes for a free one.
    tlsPort = tlsCertFile.isEmpty() ? 0 : tlsCandidate != 0 ? tlsCandidate : FreeLocalPort(listen);
    if (!writeConfig(candidate)) {
        error = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    QList<quint16> ports{candidate};
    if (tlsPort != 0)
        ports << tlsPort;
    if (!process.Start(QStringLiteral("ngircd"),
                       {QStringLiteral("-n"), QStringLiteral("-f"), dir.filePath(QStringLiteral("ngircd.conf"))}, ports,
                       timeoutMs, listen)) {
        error = process.Error();
        return false;
    }
    // Set only on success, so a failed attempt leaves the port of the last good start.
    port = candidate;
    error.clear();
    return true;
}

} // namespace e2e
