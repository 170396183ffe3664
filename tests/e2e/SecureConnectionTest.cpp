// Secure connections against a real server: ngircd with a TLS port and a
// certificate for "localhost" from an authority that the test makes and
// trusts for the run. The login over TLS, and the three ways it must
// fail: a name the certificate does not hold, a certificate nobody
// vouches for, and a server that does not speak TLS at all.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/net/NetTest.h"
#include "tests/net/TlsTestSupport.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <csignal>

using namespace e2e;

namespace {

class SecureConnection : public testing::Test {
protected:
    // Starts a server whose TLS port shows these credentials.
    static void StartTlsServer(TestIrcServer& server, const tlstest::Credentials& credentials)
    {
        server.UseTls(QString::fromStdString(credentials.CertFile), QString::fromStdString(credentials.KeyFile));
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    }
    // Connect, then the host and the port field as the user types them.
    static void ConnectTo(const QString& host, const QString& portField)
    {
        IRCForm->Connect1->trigger();
        ConnectDlg->HostNameEdit->setEditText(host);
        ConnectDlg->PortEdit->setText(portField);
        QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    }
    static QString SecurePortField(const TestIrcServer& server) { return "+" + QString::number(server.TlsPort()); }
    // How many connections the server has ended inside the TLS handshake:
    // those can have carried no IRC line.
    static int EndedInHandshake(TestIrcServer& server)
    {
        return int(server.Log().count("): SSL accept error"));
    }
    // The harness's probe of the TLS port at the start is one of them.
    static void ExpectOnlyTheProbeEndedInHandshake(TestIrcServer& server)
    {
        ASSERT_TRUE(WaitUntil([&] { return EndedInHandshake(server) == 1; })) << server.Log().toStdString();
    }

    // The attempt failed with exactly this error, and the program never
    // came to its login: no socket was handed over, no NICK or USER went
    // into the traffic log; the status box is gone, the window is back at
    // Connect, and no time-out is left to raise a second box.
    void ExpectRefused(const QString& error)
    {
        ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }));
        EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{error});
        RunEventsFor(300);
        EXPECT_EQ(ServerSocket, nullptr);
        EXPECT_EQ(LoginStep, 0);
        EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
        EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed).has_value());
        EXPECT_FALSE(app.FindTraffic(QStringLiteral("USER"), clRed).has_value());
        EXPECT_FALSE(CommonDlg->isVisible());
        EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
        EXPECT_FALSE(IRCForm->ClientSocket1->Timing());
    }

    tlstest::TestAuthority authority;
    tlstest::TrustOnly trust{authority};
    AppSession app;
};

} // namespace

TEST_F(SecureConnection, LogsInOverTlsOnAPlusPort)
{
    TestIrcServer server;
    server.SetPingTimeout(5);
    StartTlsServer(server, authority.Issue("localhost"));
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(peer.Join("#chat"));

    ConnectTo(QStringLiteral("localhost"), SecurePortField(server));
    EXPECT_EQ(CommonDlg->Label1->text(), QStringLiteral("Connecting ............."));
    ASSERT_TRUE(WaitUntil([] { return CommonDlg->Label1->text() == QStringLiteral("Secure connection (TLSv1.3)"); }));
    EXPECT_EQ(LoginStep, 1);
    EXPECT_TRUE(ServerSocket->Secure());

    // The log shows the plain lines; the server knows the nick and the
    // full name that went through TLS.
    auto user = app.WaitForTraffic(QStringLiteral("USER NickName1 localhost 127.0.0.1 :Your Name\r\n"), clRed);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(CommonDlg->Label1->text(), QStringLiteral("Secure connection (TLSv1.3)")) << "shown through the login";
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("NICK :NickName1\r\n"), clRed).has_value());
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, *user).has_value());
    peer.Send("WHOIS NickName1");
    auto whois = peer.WaitForLine(" 311 peer NickName1 ");
    ASSERT_TRUE(whois.has_value());
    EXPECT_TRUE(whois->endsWith(":Your Name")) << whois->toStdString();

    // A second client's message arrives through TLS.
    IRCForm->SendMsgToServer("JOIN #chat");
    ASSERT_TRUE(peer.WaitForLine(":NickName1!").has_value());
    peer.Say("#chat", "hello over TLS");
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral(":peer!"), clBlue).has_value());
    EXPECT_TRUE(app.WaitForTraffic(QStringLiteral("PRIVMSG #chat :hello over TLS"), clBlue).has_value());

    // The server's keep-alive probe, after five quiet seconds, is answered
    // at once, and the connection stays.
    const int quietFrom = int(app.TrafficLog().size());
    auto ping = app.WaitForTraffic(QStringLiteral("PING"), clBlue, quietFrom, 9000);
    ASSERT_TRUE(ping.has_value());
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("PONG "), clRed, *ping).has_value());
    peer.Send("WHOIS NickName1");
    EXPECT_TRUE(peer.WaitForLine(" 311 peer NickName1 ").has_value());
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
}

// A certificate that does not prove the server: for another name than the
// one typed, or one that nobody trusted vouches for. The server ends the
// connection inside the handshake, where no IRC line can have reached it.
TEST_F(SecureConnection, ACertificateThatDoesNotProveTheServerIsRefused)
{
    struct Case {
        const char* what;
        tlstest::Credentials credentials;
        QString host;
        QString error;
    };
    const Case cases[] = {
        {"the server's address, not its name", authority.Issue("localhost"), QStringLiteral("127.0.0.1"),
         QStringLiteral("TLS: certificate is for localhost, not 127.0.0.1")},
        {"a self-signed certificate", authority.SelfSigned("localhost"), QStringLiteral("localhost"),
         QStringLiteral("TLS: certificate of localhost is not trusted (self-signed)")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        app.boxes.boxes.clear();
        TestIrcServer server;
        StartTlsServer(server, test.credentials);
        ExpectOnlyTheProbeEndedInHandshake(server);
        ConnectTo(test.host, SecurePortField(server));
        ExpectRefused(test.error);
        EXPECT_TRUE(WaitUntil([&] { return EndedInHandshake(server) == 2; })) << server.Log().toStdString();
    }
}

// A plain server that greets first answers the handshake with text; the
// handshake fails at once, long before the connect's time-out.
TEST_F(SecureConnection, APlainServerOnAPlusPortFailsTheHandshake)
{
    TestIrcServer server;
    server.TalkFirst();
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    QElapsedTimer clock;
    clock.start();
    ConnectTo(QStringLiteral("localhost"), "+" + QString::number(server.Port()));
    ExpectRefused(QStringLiteral("TLS: handshake failed: wrong version number"));
    EXPECT_LT(clock.elapsed(), IRCForm->ClientSocket1->TimeOut() * 1000 / 2);
}

// A server that finishes the handshake only after the connect's time-out
// (here while its box is still open) finds the program gone: the
// handshake fails, and no NICK, USER or JOIN is ever sent.
TEST_F(SecureConnection, AHandshakeFinishedAfterTheTimeOutLogsNothingIn)
{
    // The server's answer to a client that has gone must not end the test.
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    Listener listener;
    QString error;
    IRCForm->StartServer = ParseServerAddress(QStringLiteral("irc://localhost:%1/#chat").arg(listener.port), error);
    ASSERT_TRUE(IRCForm->StartServer.has_value()) << error.toStdString();
    IRCForm->ClientSocket1->SetTimeOut(1);
    std::unique_ptr<tlstest::TlsPeer> server;
    std::string received;
    int peer = -1;
    app.boxes.onOpen = [&] {
        if (app.boxes.boxes.size() != 1)
            return;
        server = std::make_unique<tlstest::TlsPeer>(peer, authority.Issue("localhost"));
        ASSERT_TRUE(WaitUntil([&] { return server->HandshakeOver(); }));
        if (!server->Accepted())
            return;
        // A program that went on would log in now: the server welcomes it.
        WaitUntil([&] { return (received += server->Receive(10)).find("USER ") != std::string::npos; });
        server->Send(":irc.test 001 NickName1 :Welcome\r\n:irc.test 422 NickName1 :No MOTD\r\n");
        WaitUntil([&] { return (received += server->Receive(10)).find("JOIN") != std::string::npos; });
    };
    ConnectTo(QStringLiteral("localhost"), "+" + QString::number(listener.port));
    peer = listener.Accept();
    ASSERT_GE(peer, 0);

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("Time Out for Connection !")});
    ASSERT_TRUE(server);
    EXPECT_FALSE(server->Accepted()) << "the program's end of the handshake was closed with the time-out";
    EXPECT_EQ(received, "");
    for (const char* line : {"NICK", "USER", "JOIN"})
        EXPECT_FALSE(app.FindTraffic(QString::fromLatin1(line), clRed).has_value()) << line;
    EXPECT_EQ(app.boxes.boxes.size(), 1u) << "no second box";
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    server.reset();
    std::signal(SIGPIPE, previousPipe);
}
