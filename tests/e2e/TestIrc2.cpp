#include "TestIrc2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace e2e {

bool TestIrc2::Fetch()
{
    QProcess fetch;
    fetch.start(QStringLiteral(CHATOVA_FETCH_IRCD_IRC2), {QStringLiteral(CHATOVA_IRCD_IRC2_CACHE)});
    // A download takes a second or two; a network that does not answer
    // is given up on well before the test's own limit.
    if (!fetch.waitForFinished(60000) || fetch.exitStatus() != QProcess::NormalExit || fetch.exitCode() != 0) {
        fetch.kill();
        fetch.waitForFinished();
        const QByteArray reason = fetch.readAllStandardError().trimmed();
        error = reason.isEmpty() ? QStringLiteral("ircd-irc2 could not be fetched") : QString::fromUtf8(reason);
        return false;
    }
    server = QString::fromUtf8(fetch.readAllStandardOutput().trimmed());
    return true;
}

bool TestIrc2::Start(int timeoutMs)
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder for the server's configuration");
        return false;
    }
    // The server's configuration passes m4 with the package's macros.
    const QString macros = QFileInfo(server).dir().filePath(QStringLiteral("ircd.m4"));
    if (!QFile::copy(macros, dir.filePath(QStringLiteral("ircd.m4")))) {
        error = QStringLiteral("the fetched server has no ircd.m4");
        return false;
    }
    return StartOnFreePort([&](quint16 candidate) { return startOnce(candidate, timeoutMs); });
}

bool TestIrc2::startOnce(quint16 candidate, int timeoutMs)
{
    process.Kill();
    // The server (M), its administrator and network (A), one connection
    // class (Y), every client from the loopback (I) and the port (P).
    const QByteArray text = "M%" + QByteArray(Name) + "%%Chatova test server%%000A\n"
                            "A%Chatova test server%ircd-irc2%admin@chatova.test%%ChatovaTest\n"
                            "Y%1%90%%100%512000%5.5%100.100\n"
                            "I%127.0.0.1/32%%%0%1\n"
                            "P%127.0.0.1%%%" + QByteArray::number(candidate) + "%\n";
    if (!WriteConfigFile(dir.filePath(QStringLiteral("ircd.conf")), text)) {
        error = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // In its folder, in the foreground (-t), without its authentication
    // helper (-s), which would look up names and idents.
    if (!process.Start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("cd \"$0\" && exec \"$1\" -t -s"), dir.path(), server},
                       {candidate}, timeoutMs)) {
        error = process.Error();
        return false;
    }
    port = candidate;
    error.clear();
    return true;
}

} // namespace e2e
