#pragma once

#include "ServerProcess.h"
#include "TestInspircd.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace e2e {

// A network with services for one test: a TestInspircd with its account,
// SASL and capability modules, linked on a second free port to Atheme
// (NickServ and SaslServ, PLAIN and EXTERNAL), which keeps its accounts in
// a folder of its own. The network's operator "op" (password "oppw") can
// KILL; channel mode +R admits only users logged into an account.
class TestServices {
public:
    static constexpr const char* Name = "services.chatova.test";

    TestServices() = default;
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // Before Start: more configuration for InspIRCd.
    void AddServerConfig(const QByteArray& tags) { server.AddConfig(tags); }
    // Starts InspIRCd, then Atheme, and waits until Atheme has linked.
    bool Start(int timeoutMs = 10000);

    quint16 Port() const { return server.Port(); }
    QString Error() const { return error; }
    // The services' log: registrations and logins, never the raw traffic.
    QByteArray ServicesLog() const;
    QByteArray Log() { return server.Log() + services.Log(); }

private:
    bool writeServicesConfig(quint16 linkPort);
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    TestInspircd server;
    ServerProcess services;
    QTemporaryDir dir;
    QString error;
};

} // namespace e2e
