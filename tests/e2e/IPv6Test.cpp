// IPv6 against a real server: ngircd listening on ::1 alone, reached
// through the connect dialog by its address in brackets, alone, with a
// port of the host field's own, and by the name localhost; over TLS, its
// certificate proves the address or the attempt is refused.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/net/NetTest.h"
#include "tests/net/TlsTestSupport.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>

using namespace e2e;

namespace {

// Tries a real bind instead of reading settings: listen() succeeds only where ::1 can be used.
// Port 0 lets the system pick a free port, so the probe can't clash with a running server, and the
// port is released when probe goes out of scope.
bool MachineHasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

class IPv6Server : public testing::Test {
protected:
    // The skip returns from SetUp at once and the test body doesn't run. Otherwise the address is
    // only set here; a test that uses this server still has to start it.
    void SetUp() override
    {
        if (!MachineHasIPv6Loopback())
            GTEST_SKIP() << "this machine has no IPv6 loopback (::1 on lo)";
        server.ListenOn(QHostAddress(QHostAddress::LocalHostIPv6));
    }
    // Connect, then the host and the port field as the user types them.
    static void ConnectTo(const QString& host, const QString& portField)
    {
        IRCForm->Connect1->trigger();
        ConnectDlg->HostNameEdit->setEditText(host);
        ConnectDlg->PortEdit->setText(portField);
        QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    }
    // The log keeps the lines of earlier rounds, so from must be its size before connecting;
    // otherwise an old 001 would pass for the new login.
    bool LoggedInSince(int from)
    {
        return app.WaitForTraffic(QStringLiteral(" 001 NickName1 :"), clBlue, from, 4000).has_value();
    }

    TestIrcServer server;
    AppSession app;
};

} // namespace

TEST_F(IPv6Server, TheAddressInBracketsAloneOrWithAPortAndLocalhostLogIn)
{
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    const QString port = QString::number(server.Port());
    struct Case {
        QString host;
        QString portField;
        QString userHost; // the host parameter of USER
    };
    // A bare ::1 must go out in brackets in USER. In the third case port 1 in the port field is a
    // decoy: the login works only if the port written after the brackets wins.
    const Case cases[] = {
        {QStringLiteral("[::1]"), port, QStringLiteral("[::1]")},
        {QStringLiteral("::1"), port, QStringLiteral("[::1]")},
        {QStringLiteral("[::1]:") + port, QStringLiteral("1"), QStringLiteral("[::1]:") + port},
        {QStringLiteral("localhost"), port, QStringLiteral("localhost")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.host.toStdString());
        const int from = int(app.TrafficLog().size());
        ConnectTo(test.host, test.portField);
        ASSERT_TRUE(LoggedInSince(from)) << server.Log().toStdString();
        EXPECT_TRUE(app.FindTraffic(QStringLiteral("USER NickName1 %1 127.0.0.1 :Your Name\r\n").arg(test.userHost),
                                    clRed, from)
                        .has_value());
        // Holds for localhost too: the name has to end up at ::1, the one address the server
        // listens on.
        EXPECT_EQ(IRCForm->ClientSocket1->Address(), "::1");
        ASSERT_TRUE(WaitUntil([] { return !CommonDlg->isVisible(); }));
        // The window shows the host as typed, so the second case expects ::1 here although USER
        // carried [::1].
        EXPECT_EQ(IRCForm->ServerName->text(), test.host);
        IRCForm->Disconnect1->trigger();
    }
    EXPECT_TRUE(app.boxes.messages(TMsgDlgType::mtError).empty());
}

TEST_F(IPv6Server, OverTlsTheCertificateMustHoldTheAddress)
{
    tlstest::TestAuthority authority;
    // Stays in force for both cases, so the refusal in the second comes from the address and not
    // from an unknown issuer.
    tlstest::TrustOnly trust(authority);
    struct Case {
        const char* altNames;
        QString error; // empty: logged in
    };
    // "IP:::1" is the prefix "IP:" followed by the address ::1.
    const Case cases[] = {
        {"IP:::1", ""},
        {"IP:2001:db8::1", "TLS: certificate is for 2001:db8::1, not ::1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.altNames);
        const tlstest::Credentials credentials = authority.IssueFor(test.altNames);
        TestIrcServer tlsServer;
        tlsServer.ListenOn(QHostAddress(QHostAddress::LocalHostIPv6));
        tlsServer.UseTls(QString::fromStdString(credentials.CertFile), QString::fromStdString(credentials.KeyFile));
        ASSERT_TRUE(tlsServer.Start()) << tlsServer.Error().toStdString();
        // Both cases share one app, and the checks below depend on whether any box has opened in
        // this round.
        app.boxes.boxes.clear();
        const int from = int(app.TrafficLog().size());
        // The "+" of the port field's rule, written in the host field.
        ConnectTo(QStringLiteral("[::1]:+%1").arg(tlsServer.TlsPort()), QStringLiteral("6667"));
        if (test.error.isEmpty()) {
            ASSERT_TRUE(LoggedInSince(from)) << tlsServer.Log().toStdString();
            EXPECT_TRUE(ServerSocket->Secure());
            EXPECT_TRUE(app.boxes.boxes.empty());
            IRCForm->Disconnect1->trigger();
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }));
            EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{test.error});
            // The refusal must come before the login starts, so no nick goes out.
            EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed, from).has_value());
            EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        }
    }
}
