// Secure connections against a real server: ngircd with a TLS port and a
// certificate for "localhost" from an authority that the test makes and
// trusts for the run. The login over TLS and its "TLS" mark, and the ways
// it must fail: a name the certificate does not hold, a server that does
// not speak TLS at all. A certificate nobody vouches for is trusted only
// by the user's own choice, once, by its fingerprint.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/net/NetTest.h"
#include "tests/net/TlsTestSupport.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "irc/SecureMark.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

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
        ExpectNotLoggedIn();
    }
    // The attempt is over and left nothing behind: see ExpectRefused.
    void ExpectNotLoggedIn()
    {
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

    // The one box the attempt raised: the offer to trust the certificate.
    void ExpectTrustOffered(const tlstest::Credentials& credentials, quint16 port)
    {
        ASSERT_EQ(app.boxes.boxes.size(), 1u);
        const ScriptedResponder::Box& box = app.boxes.boxes.front();
        EXPECT_EQ(box.accept, QStringLiteral("Trust this certificate for localhost"));
        EXPECT_EQ(box.type, TMsgDlgType::mtWarning);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("TLS: certificate of localhost is not trusted (self-signed)\n")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("SHA-256 fingerprint:\n%1\n").arg(InTwoLines(credentials))))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("Issuer: CN=localhost"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("connect to localhost port %1.").arg(port)))
            << box.text.toStdString();
    }
    // The fingerprint as the boxes show it: 16 bytes a line.
    static QString InTwoLines(const tlstest::Credentials& credentials)
    {
        const QString fingerprint = QString::fromStdString(tlstest::PublishedFingerprint(credentials));
        return fingerprint.left(16 * 3 - 1) + u'\n' + fingerprint.mid(16 * 3);
    }
    QByteArray PinsFile() const
    {
        QFile file(app.configHome() + QStringLiteral("/chatova/CERTPINS.INI"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const tlstest::Credentials credentials = authority.Issue("localhost");
    StartTlsServer(server, credentials);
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

    // The mark names the protocol and the certificate; a click shows the
    // same in a box.
    TSecureMark* mark = IRCForm->SecureMark;
    EXPECT_FALSE(mark->isHidden());
    const QString details = QStringLiteral("TLS 1.3\nIssuer: %1\nSHA-256: %2\nVouched for by an authority the system trusts")
                                .arg(ServerSocket->ServerCertificate().Issuer.toQString(),
                                     QString::fromStdString(tlstest::PublishedFingerprint(credentials)));
    EXPECT_TRUE(details.contains(QStringLiteral("Issuer: CN=Chatova Test Authority "))) << details.toStdString();
    EXPECT_EQ(mark->toolTip(), details);
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtInformation),
              std::vector<QString>{QStringLiteral("The connection to localhost is encrypted.\n\n") + details});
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
// one typed, whoever vouches for it. No box offers to trust it. The server
// ends the connection inside the handshake, where no IRC line can have
// reached it.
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
        {"another host's self-signed certificate", authority.SelfSigned("other.test"), QStringLiteral("localhost"),
         QStringLiteral("TLS: certificate is for other.test, not localhost")},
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

// A self-signed certificate is put to the user while nothing has reached
// the server: the program has ended the handshake, so neither the
// server's end nor its IRC lines ever saw a byte of the login. Cancel
// refuses it as before, with no second box, and nothing is kept.
TEST_F(SecureConnection, ASelfSignedCertificateIsOfferedAndCancelRefusesIt)
{
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    Listener listener;
    const tlstest::Credentials selfSigned = authority.SelfSigned("localhost");
    std::unique_ptr<tlstest::TlsPeer> server;
    int peer = -1;
    bool handshakeOverWhileOpen = false;
    std::string receivedWhileOpen = "not asked";
    app.boxes.onOpen = [&] {
        handshakeOverWhileOpen = WaitUntil([&] { return server && server->HandshakeOver(); });
        receivedWhileOpen = server ? server->Receive(300) : "no server";
    };
    ConnectTo(QStringLiteral("localhost"), "+" + QString::number(listener.port));
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    server = std::make_unique<tlstest::TlsPeer>(peer, selfSigned);

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    ExpectTrustOffered(selfSigned, listener.port);
    EXPECT_TRUE(handshakeOverWhileOpen);
    EXPECT_FALSE(server->Accepted()) << "the program ended the handshake before it asked";
    EXPECT_EQ(receivedWhileOpen, "");
    ExpectNotLoggedIn();
    EXPECT_EQ(app.boxes.boxes.size(), 1u) << "no second box";
    EXPECT_FALSE(IRCForm->SecureMark->isVisible());
    EXPECT_EQ(PinsFile(), QByteArray());
    server.reset();
    std::signal(SIGPIPE, previousPipe);
}

// Trust on first use against a self-signed ngircd: the fingerprint box,
// answered before anything reached the server; trusted once, the login
// follows at once and the next connect passes without a box; once the
// server shows another certificate on the same port, it is refused with a
// box that names both fingerprints, and offers nothing.
TEST_F(SecureConnection, ASelfSignedServerIsTrustedOnceByItsFingerprint)
{
    TestIrcServer server;
    const tlstest::Credentials first = authority.SelfSigned("localhost");
    StartTlsServer(server, first);
    ExpectOnlyTheProbeEndedInHandshake(server);
    const std::string fingerprint = tlstest::PublishedFingerprint(first);

    bool nickBeforeAnswer = true;
    bool endedInHandshakeBeforeAnswer = false;
    app.boxes.onOpen = [&] {
        endedInHandshakeBeforeAnswer = WaitUntil([&] { return EndedInHandshake(server) == 2; });
        nickBeforeAnswer = app.FindTraffic(QStringLiteral("NICK"), clRed).has_value();
    };
    app.boxes.answers.push_back({true, {}});
    ConnectTo(QStringLiteral("localhost"), SecurePortField(server));
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, 0, 5000).has_value())
        << server.Log().toStdString();
    ExpectTrustOffered(first, server.TlsPort());
    EXPECT_TRUE(endedInHandshakeBeforeAnswer) << server.Log().toStdString();
    EXPECT_FALSE(nickBeforeAnswer) << "nothing is sent before the user has decided";
    EXPECT_EQ(EndedInHandshake(server), 2) << "the trusted connect passed";
    EXPECT_EQ(PinsFile(), "[Pinned]\nlocalhost:" + QByteArray::number(server.TlsPort()) + "="
                              + QByteArray::fromStdString(fingerprint) + "\n");

    // The mark says how the connection is protected, and by whose trust.
    TSecureMark* mark = IRCForm->SecureMark;
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->toolTip(), QStringLiteral("TLS 1.3\nIssuer: CN=localhost\nSHA-256: %1\n"
                                              "Trusted by you: no known authority vouches for it")
                                   .arg(QString::fromStdString(fingerprint)));
    IRCForm->Disconnect1->trigger();
    EXPECT_TRUE(mark->isHidden());

    // The next connect: no box, straight to the login.
    app.boxes.boxes.clear();
    const int from = int(app.TrafficLog().size());
    ConnectTo(QStringLiteral("localhost"), SecurePortField(server));
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, from, 5000).has_value());
    EXPECT_TRUE(app.boxes.boxes.empty());
    EXPECT_FALSE(mark->isHidden());
    IRCForm->Disconnect1->trigger();

    // Another certificate on the same host and port.
    const tlstest::Credentials second = authority.SelfSigned("localhost");
    server.Kill();
    server.UseTls(QString::fromStdString(second.CertFile), QString::fromStdString(second.KeyFile));
    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    app.boxes.boxes.clear();
    app.boxes.answers.push_back({true, {}}); // not asked for: nothing offers to trust it
    const int changedFrom = int(app.TrafficLog().size());
    ConnectTo(QStringLiteral("localhost"), SecurePortField(server));
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    RunEventsFor(300);
    ASSERT_EQ(app.boxes.boxes.size(), 1u);
    const ScriptedResponder::Box& box = app.boxes.boxes.front();
    EXPECT_EQ(box.type, TMsgDlgType::mtError);
    EXPECT_TRUE(box.accept.isEmpty());
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("TLS: certificate of localhost has changed since it was trusted\n\nTrusted:\n%1\nNow:\n%2\n")
            .arg(InTwoLines(first), InTwoLines(second))))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("remove the line of localhost:%1 from CERTPINS.INI").arg(server.TlsPort())))
        << box.text.toStdString();
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed, changedFrom).has_value());
    EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
    EXPECT_TRUE(mark->isHidden());
    EXPECT_TRUE(PinsFile().contains(QByteArray::fromStdString(fingerprint))) << "the first pin stays";

    // The plain port of the same server has no mark.
    app.boxes.answers.clear();
    const int plainFrom = int(app.TrafficLog().size());
    app.Connect(server.Port(), QStringLiteral("localhost"));
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, plainFrom, 5000).has_value());
    EXPECT_TRUE(mark->isHidden());
}

// The program's own reconnects meet the same check: a server that comes
// back with another certificate is refused with the box, and the program
// stops trying (each attempt would meet it again).
TEST_F(SecureConnection, AReconnectToAnotherCertificateStopsReconnecting)
{
    TestIrcServer server;
    StartTlsServer(server, authority.SelfSigned("localhost"));
    app.boxes.answers.push_back({true, {}});
    ReconnectTimes.FirstWaitMs = 100;
    IRCForm->Reconnect1->setChecked(true);
    ConnectTo(QStringLiteral("localhost"), SecurePortField(server));
    ASSERT_TRUE(app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, 0, 5000).has_value());
    ASSERT_EQ(app.boxes.boxes.size(), 1u);

    EXPECT_FALSE(IRCForm->SecureMark->isHidden());

    app.boxes.boxes.clear();
    const int from = int(app.TrafficLog().size());
    const tlstest::Credentials second = authority.SelfSigned("localhost");
    server.Kill();
    EXPECT_TRUE(WaitUntil([] { return IRCForm->SecureMark->isHidden(); })) << "gone with the connection";
    server.UseTls(QString::fromStdString(second.CertFile), QString::fromStdString(second.KeyFile));
    ASSERT_TRUE(server.Restart()) << server.Error().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 10000));
    RunEventsFor(500);
    ASSERT_EQ(app.boxes.boxes.size(), 1u) << "one box, no attempt after it";
    EXPECT_EQ(app.boxes.boxes.front().type, TMsgDlgType::mtError);
    EXPECT_TRUE(app.boxes.boxes.front().text.startsWith(
        QStringLiteral("TLS: certificate of localhost has changed since it was trusted\n")))
        << app.boxes.boxes.front().text.toStdString();
    EXPECT_FALSE(IRCForm->ReconnectTimer->isActive());
    EXPECT_FALSE(Reconnection.Attempting);
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed, from).has_value());
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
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
