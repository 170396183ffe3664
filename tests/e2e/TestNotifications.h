#pragma once

#include "ServerProcess.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace e2e {

// A session bus of one test's own (dbus-daemon run as a ServerProcess)
// with a desktop notification service on it that records what it is
// sent; the program's notifications go to that bus while it lives. The
// destructor sends them back to the session bus and ends the bus.
class TestNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString application;
        QString summary;
        QString body;
    };

    TestNotifications() = default;
    ~TestNotifications() override;

    // Starts the bus and, with `withService`, the notification service on
    // it; Error() says why when it fails.
    bool Start(bool withService = true);
    QString Error() const { return error; }
    const std::vector<Notification>& Received() const { return received; }

public slots:
    // org.freedesktop.Notifications.Notify: recorded; its id is its number.
    uint Notify(const QString& application, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    ServerProcess daemon;
    QString error;
    std::vector<Notification> received;
    bool serviceConnected = false;
    bool programConnected = false;
};

} // namespace e2e
