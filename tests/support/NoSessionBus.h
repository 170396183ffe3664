#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// No session bus for as long as it lives: the program's secret store finds
// none to ask, and nothing reaches the user's own desktop. It must be made
// before the program first uses the store in the test's process.
class NoSessionBus {
public:
    NoSessionBus() : previous(qgetenv(Variable))
    {
        qputenv(Variable, "unix:path=" + QFile::encodeName(nowhere.path()) + "/no-bus");
    }
    ~NoSessionBus()
    {
        if (previous.isNull())
            qunsetenv(Variable);
        else
            qputenv(Variable, previous);
    }
    NoSessionBus(const NoSessionBus&) = delete;
    NoSessionBus& operator=(const NoSessionBus&) = delete;

private:
    static constexpr const char* Variable = "DBUS_SESSION_BUS_ADDRESS";
    QTemporaryDir nowhere;
    QByteArray previous;
};
