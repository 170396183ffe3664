/*
 * Runs a private bus and can answer on it as the desktop's notification service, so that a test
 * can read what the program sent. Start brings up the daemon, then the service if asked for, then
 * the program's connection, and sets TAttention::NotificationBus only when all of that has worked.
 * Both connections live under names in Qt's process-wide table, so the destructor has to drop them
 * by name.
 */
#include "TestNotifications.h"

#include "irc/Attention.h"
#include "tests/support/Wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace e2e {

namespace {

// Two names give two separate connections to the same bus, so the program and the service talk as
// two clients do.
const QString ServiceConnection = QStringLiteral("chatova-test-notification-service");
const QString ProgramConnection = QStringLiteral("chatova-test-program");

} // namespace

TestNotifications::~TestNotifications()
{
    // Cleared first, so that the program no longer names a connection that is about to be dropped.
    TAttention::NotificationBus.clear();
    if (programConnected)
        QDBusConnection::disconnectFromBus(ProgramConnection);
    if (serviceConnected)
        QDBusConnection::disconnectFromBus(ServiceConnection);
    daemon.Kill();
}

bool TestNotifications::Start(bool withService)
{
    // No ports to wait for: the bus says its address on its first line.
    if (!daemon.Start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")}, {},
                      3000)) {
        error = daemon.Error();
        return false;
    }
    // The wait also ends when the daemon dies, and the second Running check makes that a failure
    // even if it printed a line first.
    if (!WaitUntil([this] { return daemon.Log().contains('\n') || !daemon.Running(); }, 3000) ||
        !daemon.Running()) {
        error = QStringLiteral("the bus did not start: ") + QString::fromLocal8Bit(daemon.Log());
        return false;
    }
    const QString address = QString::fromLocal8Bit(daemon.Log().split('\n').first().trimmed());

    if (withService) {
        QDBusConnection service = QDBusConnection::connectToBus(address, ServiceConnection);
        // Set before the check, so that the destructor drops the named connection after a failed
        // Start too.
        serviceConnected = true;
        // The object is registered before the service name, so a caller that sees the name finds
        // the object behind it.
        if (!service.isConnected() ||
            !service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) ||
            !service.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
            error = QStringLiteral("no notification service on ") + address + QStringLiteral(": ") +
                    service.lastError().message();
            return false;
        }
    }
    programConnected = true;
    if (!QDBusConnection::connectToBus(address, ProgramConnection).isConnected()) {
        error = QStringLiteral("the program cannot reach ") + address;
        return false;
    }
    TAttention::NotificationBus = ProgramConnection;
    return true;
}

uint TestNotifications::Notify(const QString& application, uint, const QString&, const QString& summary,
                               const QString& body, const QStringList&, const QVariantMap&, int)
{
    // The size after the push is the id: 1 for the first, 2 for the second. A replacement is
    // recorded as one more entry, since the replaced id is ignored.
    received.push_back({application, summary, body});
    return uint(received.size());
}

} // namespace e2e
