/*
 * Writes a bouncer's configuration and runs the bouncer with it. Start keeps the server's port and
 * lets StartOnFreePort try startOnce with candidate ports; each try ends the process before it,
 * rewrites the configuration for its port and launches again. The port is kept only after a
 * success, and Restart repeats the same step with it. Under root, the files are handed to an
 * unprivileged user and the process is started as that user.
 */
#include "TestZnc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace e2e {

namespace {

// The user the bouncer runs as when the tests run as root.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

} // namespace

QByteArray TestZnc::ServerPassword()
{
    // Gives ann/test:bouncer:pass. The password holds a colon of its own, so only the first colon
    // separates.
    return QByteArray(User) + "/" + Network + ":" + Password;
}

bool TestZnc::writeConfig(quint16 candidate)
{
    // The password is kept as ZNC keeps it: salted and hashed.
    const QByteArray salt = "chatova-salt";
    // The salt follows the password in the hashed bytes, and the Pass line below names the hash in
    // hex, then the salt.
    const QByteArray hash = QCryptographicHash::hash(QByteArray(Password) + salt, QCryptographicHash::Sha256).toHex();
    QByteArray chans;
    for (const QByteArray& channel : channels)
        chans += "    <Chan " + channel + ">\n    </Chan>\n";
    // No delay before the bouncer connects to the server, nor between
    // connects of a restart.
    const QByteArray text =
        "Version = 1.8.2\n"
        "ConnectDelay = 1\n"
        "ServerThrottle = 1\n"
        "<Listener clients>\n"
        "  Host = 127.0.0.1\n  Port = " + QByteArray::number(candidate) + "\n  IPv4 = true\n  IPv6 = false\n  SSL = false\n"
        "</Listener>\n"
        "<User " + QByteArray(User) + ">\n"
        "  Pass = sha256#" + hash + "#" + salt + "#\n"
        "  Nick = " + QByteArray(User) + "\n  AltNick = " + QByteArray(User) + "_\n  Ident = " + QByteArray(User) + "\n"
        "  RealName = Chatova bouncer user\n"
        "  <Network " + QByteArray(Network) + ">\n"
        "    Server = 127.0.0.1 " + QByteArray::number(ircPort) + "\n"
        + chans +
        "  </Network>\n"
        "</User>\n";
    const QString configs = dir.filePath(QStringLiteral("configs"));
    if (!QDir().mkpath(configs) || !WriteConfigFile(configs + QStringLiteral("/znc.conf"), text))
        return false;
    // The bouncer writes its folder as the user it runs as.
    if (::geteuid() == 0) {
        // The temporary folder is open to its owner alone, so the folder itself must change hands
        // as well as what was written into it.
        for (const QString& path : {dir.path(), configs, configs + QStringLiteral("/znc.conf")}) {
            if (::chown(QFile::encodeName(path).constData(), Nobody, NoGroup) != 0)
                return false;
        }
    }
    return true;
}

bool TestZnc::Start(quint16 serverPort, int timeoutMs)
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder for the bouncer's configuration");
        return false;
    }
    // Kept in the object because writeConfig needs it again on Restart.
    ircPort = serverPort;
    return StartOnFreePort([&](quint16 candidate) { return startOnce(candidate, timeoutMs); });
}

bool TestZnc::startOnce(quint16 candidate, int timeoutMs)
{
    // A process from an earlier try or run must be gone before its configuration is replaced and
    // its port is used again.
    Kill();
    if (!writeConfig(candidate)) {
        error = QStringLiteral("cannot write the bouncer's configuration");
        return false;
    }
    QString program = QStringLiteral("znc");
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--no-color"), QStringLiteral("--datadir"),
                          dir.path()};
    if (::geteuid() == 0) {
        // Gives setpriv --reuid=65534 --regid=65534 --clear-groups -- znc --foreground and so on.
        // The list takes the name znc from program, so program may change only afterwards.
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(NoGroup),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"), program} + arguments;
        program = QStringLiteral("setpriv");
    }
    if (!process.Start(program, arguments, {candidate}, timeoutMs)) {
        error = process.Error();
        return false;
    }
    // Reached only on success. The error is cleared because a candidate tried before may have left
    // one.
    port = candidate;
    error.clear();
    return true;
}

} // namespace e2e
