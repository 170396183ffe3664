#include "TestInspircd.h"

#include <QFile>

namespace e2e {

bool TestInspircd::writeConfig(quint16 candidate)
{
    // The connect class lets a test's clients send as fast as they like and
    // connect as often as they like from the one address; name lookups are
    // off and the resolver is this machine, so no query leaves it.
    const QByteArray text =
        "<server name=\"" + QByteArray(Name) + "\" description=\"Chatova test server\" network=\"ChatovaTest\">\n"
        "<admin name=\"Chatova\" nick=\"admin\" email=\"admin@chatova.test\">\n"
        "<bind address=\"127.0.0.1\" port=\"" + QByteArray::number(candidate) + "\" type=\"clients\">\n"
        "<connect allow=\"*\" timeout=\"60\" pingfreq=\"120\""
        + QByteArray(defaultFloodLimits ? "" : " threshold=\"1000\" commandrate=\"1000000\" fakelag=\"no\" recvq=\"65536\"")
        + " localmax=\"1000\" globalmax=\"1000\" maxchans=\"100\" resolvehostnames=\"no\""
          " useident=\"no\" hardsendq=\"1048576\" softsendq=\"65536\">\n"
        "<dns server=\"127.0.0.1\" timeout=\"1\">\n"
        "<files motd=\"" + path("motd.txt").toUtf8() + "\">\n"
        "<pid file=\"" + path("inspircd.pid").toUtf8() + "\">\n"
        "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\""
        + path("inspircd.log").toUtf8() + "\">\n"
        + extraConfig;
    return WriteConfigFile(path("motd.txt"), QByteArray(Motd) + "\n") && WriteConfigFile(path("inspircd.conf"), text);
}

bool TestInspircd::Start(int timeoutMs)
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder for the server's configuration");
        return false;
    }
    return StartOnFreePort([&](quint16 candidate) { return startOnce(candidate, timeoutMs); });
}

bool TestInspircd::startOnce(quint16 candidate, int timeoutMs)
{
    Kill();
    if (!writeConfig(candidate)) {
        error = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // The server refuses to run as root unless told that it may; tests and
    // CI run as root.
    if (!process.Start(QStringLiteral("inspircd"),
                       {QStringLiteral("--nofork"), QStringLiteral("--runasroot"),
                        QStringLiteral("--config=") + path("inspircd.conf")},
                       {candidate}, timeoutMs)) {
        error = process.Error();
        return false;
    }
    port = candidate;
    error.clear();
    return true;
}

QByteArray TestInspircd::Log()
{
    QFile log(path("inspircd.log"));
    return process.Log() + (log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray());
}

} // namespace e2e
