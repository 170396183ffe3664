#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace e2e {

// A desktop's secret store of one test's own: a private session bus
// (dbus-daemon) with GNOME Keyring's Secret Service on it, its login
// keyring created and unlocked in a temporary folder. The test process
// reaches the bus through DBUS_SESSION_BUS_ADDRESS, which the program's
// store reads on its first use: start it before the program touches the
// store. The destructor ends both daemons and restores the variable.
class TestKeyring {
public:
    TestKeyring();
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    // Error() says why it failed.
    bool Start();
    QString Error() const { return error; }

    // The secret the store holds for the program under `key`, read through
    // the Secret Service by another client (secret-tool).
    std::optional<QByteArray> Lookup(const QString& key);

private:
    QTemporaryDir home;
    ServerProcess bus;
    ServerProcess keyring;
    QString address;
    QString error;
    QByteArray previousAddress;
};

} // namespace e2e
