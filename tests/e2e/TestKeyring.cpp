/*
 * Runs a private D-Bus session bus with a GNOME keyring on it, and points this process's session
 * bus variable at that bus. Start goes in steps that each need the one before: the bus, its
 * address, the keyring, then the wait for the Secret Service name. Lookup reads a stored secret
 * through a separate program, and the destructor takes everything down and puts the variable back.
 */
#include "TestKeyring.h"

#include "tests/support/Wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>

namespace e2e {

namespace {

const QString BusConnection = QStringLiteral("chatova-test-keyring");
const QString SecretService = QStringLiteral("org.freedesktop.secrets");
constexpr const char* AddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// A null value means the variable was not set, so it is removed again; an empty but set value is
// put back as empty.
void restore(const QByteArray& previous)
{
    if (previous.isNull())
        qunsetenv(AddressVariable);
    else
        qputenv(AddressVariable, previous);
}

} // namespace

TestKeyring::TestKeyring() : previousAddress(qgetenv(AddressVariable)) {}

// The named connection is dropped while its bus still runs, and the keyring ends before the bus it
// is connected to. The variable is restored even if Start failed or was not called.
TestKeyring::~TestKeyring()
{
    QDBusConnection::disconnectFromBus(BusConnection);
    keyring.Kill();
    bus.Kill();
    restore(previousAddress);
}

bool TestKeyring::Start()
{
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("runtime"))) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    // No ports to wait for: the bus says its address on its first line.
    if (!bus.Start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")}, {},
                   3000) ||
        !WaitUntil([this] { return bus.Log().contains('\n') || !bus.Running(); }, 3000) || !bus.Running()) {
        error = QStringLiteral("the bus did not start: ") + bus.Error() + QString::fromLocal8Bit(bus.Log());
        return false;
    }
    // The wait above was for a newline, not just for output, so that the address is complete here
    // and not cut off halfway.
    address = QString::fromLocal8Bit(bus.Log().split('\n').first().trimmed());

    // The keyring's files and its control socket stay in the test's folder;
    // --unlock reads the login keyring's password on standard input.
    const QString script = QStringLiteral("printf %s chatova-test | exec gnome-keyring-daemon --foreground "
                                          "--unlock --components=secrets");
    // env sets these variables for the keyring alone; this process still has its old bus address
    // at this point.
    if (!keyring.Start(QStringLiteral("env"),
                       {QStringLiteral("XDG_DATA_HOME=") + home.path() + QStringLiteral("/data"),
                        QStringLiteral("XDG_RUNTIME_DIR=") + home.path() + QStringLiteral("/runtime"),
                        QStringLiteral("HOME=") + home.path(), QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address,
                        QStringLiteral("/bin/sh"), QStringLiteral("-c"), script},
                       {}, 3000)) {
        error = QStringLiteral("the keyring did not start: ") + keyring.Error();
        return false;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(address, BusConnection);
    // A running daemon is not enough: it must have claimed its name on the bus. The wait also ends
    // when the keyring exits, hence the second look at Running afterwards.
    const bool serving = WaitUntil(
        [&] {
            return !keyring.Running() ||
                   (connection.isConnected() && connection.interface()->isServiceRegistered(SecretService));
        },
        5000);
    if (!serving || !keyring.Running()) {
        error = QStringLiteral("no Secret Service on the bus: ") + QString::fromLocal8Bit(keyring.Log());
        return false;
    }
    // Done last, so a failed Start leaves the environment as it was.
    qputenv(AddressVariable, address.toLocal8Bit());
    return true;
}

// Gives nothing when the program runs past five seconds or exits with an error, as secret-tool
// does when no secret matches. Otherwise the output is returned as it came, untrimmed.
std::optional<QByteArray> TestKeyring::Lookup(const QString& key)
{
    // QtKeychain files a secret under the attributes "server" (the
    // program's name) and "user" (the key).
    QProcess lookup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(AddressVariable), address);
    lookup.setProcessEnvironment(environment);
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("chatova"), QStringLiteral("user"),
                  key});
    // The lookup's answer comes through this process's event loop as well.
    if (!WaitUntil([&] { return lookup.state() == QProcess::NotRunning; }, 5000) || lookup.exitCode() != 0)
        return std::nullopt;
    return lookup.readAllStandardOutput();
}

} // namespace e2e
