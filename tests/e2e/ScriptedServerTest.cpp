// A small server of the test's own that behaves as stricter servers do:
// it probes with a cookie before the login and accepts only the cookie
// back, and its ISUPPORT line carries colons inside its parameters.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"

#include "app/Irc.h"
#include "tests/support/QtPrinters.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

using namespace e2e;

namespace {

constexpr const char* Cookie = "2768737177";
constexpr const char* Isupport = ":irc.strict.test 005 ann CHANLIMIT=#:25 MAXLIST=b:100 IDCHAN=!:5 :are supported by this server";

// Welcomes a client only once it has sent NICK, USER and "PONG :" + the
// cookie; any other answer to the probe ends the connection, as
// ircd-hybrid does with its ping cookies.
class CookieServer {
public:
    CookieServer()
    {
        listening = server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* client = server.nextPendingConnection();
            client->write(QByteArray("PING :") + Cookie + "\r\n");
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] { read(client); });
        });
    }

    bool Listening() const { return listening; }
    quint16 Port() const { return server.serverPort(); }
    QList<QByteArray> received;

private:
    void read(QTcpSocket* client)
    {
        pending += client->readAll();
        for (qsizetype end; (end = pending.indexOf("\r\n")) >= 0; pending.remove(0, end + 2)) {
            const QByteArray line = pending.left(end);
            received << line;
            if (line.startsWith("PONG")) {
                if (line != QByteArray("PONG :") + Cookie) {
                    client->write("ERROR :Closing Link: (Registration timed out)\r\n");
                    client->disconnectFromHost();
                    return;
                }
                cookieBack = true;
            }
            registered = registered || line.startsWith("USER ");
            if (cookieBack && registered && !welcomed) {
                welcomed = true;
                client->write(":irc.strict.test 001 ann :Welcome to the strict net ann\r\n");
                client->write(QByteArray(Isupport) + "\r\n");
                client->write(":irc.strict.test 422 ann :MOTD File is missing\r\n");
            }
        }
    }

    QTcpServer server;
    bool listening = false;
    QByteArray pending;
    bool cookieBack = false;
    bool registered = false;
    bool welcomed = false;
};

TEST(ScriptedServer, CookieProbeIsAnsweredAndTheLoginCompletes)
{
    CookieServer server;
    ASSERT_TRUE(server.Listening());
    AppSession app;
    app.SetNickNames("ann", "ann2");

    app.Connect(server.Port());

    ASSERT_TRUE(WaitUntil([] { return IRCForm->ServerName->text() == "127.0.0.1"; }, 4000))
        << server.received.join('\n').toStdString();
    EXPECT_EQ(server.received.front(), QByteArray("PONG :") + Cookie);
    EXPECT_TRUE(app.boxes.messages(TMsgDlgType::mtError).empty());

    // Colons inside ISUPPORT entries are ordinary characters: the line is
    // shown whole.
    QStringList system;
    for (int32_t i = 0; i < IRCForm->BigText2->Count(); ++i)
        system << IRCForm->BigText2->LineText(i).toQString();
    EXPECT_TRUE(system.contains("? *** -  CHANLIMIT=#:25 MAXLIST=b:100 IDCHAN=!:5 are supported by this server "))
        << system.join('\n').toStdString();
}

} // namespace
