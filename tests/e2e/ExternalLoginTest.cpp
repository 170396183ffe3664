// Logging into an account by the client certificate (SASL EXTERNAL),
// against InspIRCd over TLS, which asks every client for a certificate and
// hands its fingerprint to Atheme: a certificate whose fingerprint the
// account holder registered through NickServ logs in; any other fails with
// the failure box, which gives the fingerprint to register; a certificate
// file that cannot be used ends the attempt with a box that says why. One
// network serves the suite: it takes a few seconds to start.
#include "AppSession.h"
#include "PeerClient.h"
#include "TestServices.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "net/ClientCertificate.h"
#include "tests/net/TlsTestSupport.h"
#include "tests/support/PaneTexts.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace e2e;

namespace {

// Looks in one row at a time, so a text spread over two rows is not found; the match may start
// anywhere in the row.
bool systemPaneHas(const QString& part)
{
    const QStringList rows = ShownTexts(IRCForm->BigText2);
    return std::any_of(rows.begin(), rows.end(), [&](const QString& row) { return row.contains(part); });
}

// The network and the certificates the suite shares.
struct Network {
    // Declared first because `trust` and both certificates are built from it: members are
    // constructed in this order and destroyed in the reverse one.
    tlstest::TestAuthority authority;
    tlstest::TrustOnly trust{authority};
    tlstest::Credentials registered = authority.ClientCertificate("ann");
    tlstest::Credentials stranger = authority.ClientCertificate("someone");
    // Chosen on construction, so Start can write it into the server's configuration and the tests
    // can connect to it later. The services' own Port() is a different one, which the account
    // holder uses.
    quint16 tlsPort = FreeLocalPort();
    TestServices services;
    QString failure;

    // The TLS part of the configuration has to be added before the services start; the account is
    // made afterwards, through the running NickServ.
    bool Start()
    {
        // Issued for "localhost", the host name the tests give when they connect.
        const tlstest::Credentials server = authority.Issue("localhost");
        // InspIRCd asks every client on the TLS port for a certificate and
        // knows it by its SHA-256 fingerprint, as the services register it.
        services.AddServerConfig(
            "<module name=\"ssl_gnutls\">\n"
            "<sslprofile name=\"clients\" provider=\"gnutls\" certfile=\"" + QByteArray::fromStdString(server.CertFile) +
            "\" keyfile=\"" + QByteArray::fromStdString(server.KeyFile) +
            "\" hash=\"sha256\" requestclientcert=\"yes\">\n"
            "<bind address=\"127.0.0.1\" port=\"" + QByteArray::number(tlsPort) + "\" type=\"clients\" ssl=\"clients\">");
        if (!services.Start()) {
            failure = services.Error() + QString::fromUtf8(services.Log());
            return false;
        }
        // The account holder registers the certificate while logged in.
        PeerClient owner("ann");
        if (!owner.Connect(services.Port())) {
            failure = QStringLiteral("the account holder could not connect");
            return false;
        }
        // Both commands go out before either answer is awaited. The server takes one client's
        // lines in order, so the account exists by the time CERT ADD asks to attach a fingerprint
        // to it.
        owner.Send("PRIVMSG NickServ :REGISTER annpass ann@chatova.test");
        owner.Send("PRIVMSG NickServ :CERT ADD " + QByteArray::fromStdString(CertificateFingerprint(registered.CertFile)));
        if (!owner.WaitForLine("is now registered", 5000) || !owner.WaitForLine("Added fingerprint", 5000)) {
            failure = QStringLiteral("NickServ did not register the certificate: ") + owner.Lines().join('\n');
            return false;
        }
        // The tests log in with the nick ann, which this client still holds. It has to be gone
        // first, or the welcome to "ann" that they look for would not come.
        owner.Send("QUIT");
        return WaitUntil([&] { return !owner.Connected(); });
    }
};

class ExternalLogin : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built here, not with the static pointer, so that no certificate is made and no port
        // taken before the suite runs.
        network = std::make_unique<Network>();
        // The reason is kept as text for SetUp, which fails each test with it.
        if (!network->Start())
            startFailure = network->failure;
    }
    static void TearDownTestSuite() { network.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(startFailure.isEmpty()) << startFailure.toStdString();
        app.SetNickNames(QStringLiteral("ann"), QStringLiteral("ann_"));
        // The row with the fingerprint is long, and systemPaneHas needs it whole in one row.
        IRCForm->BigText2->resize(4000, 300);
    }

    // Adds the account section after the settings already there. Certificate and key are separate
    // arguments so that a test can pair files that do not belong together.
    void useCertificate(const std::string& certificate, const std::string& key)
    {
        app.writeSettings(app.settingsBytes() + "\n[Account]\nMechanism=EXTERNAL\nCertificate=" +
                          QByteArray::fromStdString(certificate) + "\nKey=" + QByteArray::fromStdString(key) + "\n");
    }
    // True once the program is logged in and the welcome (001) has arrived. Each of the two waits
    // has the full timeout, so 8000 can take up to 16 seconds.
    bool connectSecurely(int timeoutMs)
    {
        // Only traffic logged from here on counts, so a welcome from an earlier connection would
        // not pass for this one.
        const int from = int(app.TrafficLog().size());
        app.Connect(QStringLiteral("+") + QString::number(network->tlsPort), QStringLiteral("localhost"));
        return WaitUntil([] { return LoggedIn; }, timeoutMs) &&
               app.WaitForTraffic(QStringLiteral(" 001 "), clBlue, from, timeoutMs).has_value();
    }
    // Computed by the same function whose result Start gave to NickServ, so the texts can be
    // compared directly.
    static QString fingerprintOf(const tlstest::Credentials& credentials)
    {
        return QString::fromStdString(CertificateFingerprint(credentials.CertFile));
    }

    static inline std::unique_ptr<Network> network;
    static inline QString startFailure;
    AppSession app;
};

TEST_F(ExternalLogin, ARegisteredCertificateLogsInBeforeTheWelcome)
{
    useCertificate(network->registered.CertFile, network->registered.KeyFile);
    ASSERT_TRUE(connectSecurely(8000));
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("AUTHENTICATE EXTERNAL"), clRed).has_value());
    const std::optional<int> loggedIn = app.FindTraffic(QStringLiteral(" 900 ann "), clBlue);
    ASSERT_TRUE(loggedIn.has_value());
    // FindTraffic gives positions in the log, so a smaller one came earlier: the account login
    // (900) is finished before the welcome. The 001 is known to be there, as connectSecurely has
    // waited for it.
    EXPECT_LT(*loggedIn, *app.FindTraffic(QStringLiteral(" 001 ann "), clBlue));
    EXPECT_TRUE(systemPaneHas(QStringLiteral("*** You are now logged in as ann")));
    EXPECT_TRUE(systemPaneHas(fingerprintOf(network->registered))) << "the fingerprint is told as the login starts";
    // The services write their log in a process of their own, so the entry may come later than the
    // program's login.
    EXPECT_TRUE(WaitUntil([&] { return network->services.ServicesLog().contains("LOGIN (EXTERNAL)"); }, 3000))
        << network->services.ServicesLog().toStdString();
    EXPECT_TRUE(app.boxes.boxes.empty());
}

TEST_F(ExternalLogin, AnUnregisteredCertificateGivesTheFailureBoxWithItsFingerprint)
{
    useCertificate(network->stranger.CertFile, network->stranger.KeyFile);
    // A refused certificate does not end the connection: the welcome still comes, only without an
    // account.
    ASSERT_TRUE(connectSecurely(8000));
    // An account login would have come before the welcome, which is already here, so there is
    // nothing more to wait for.
    EXPECT_FALSE(app.FindTraffic(QStringLiteral(" 900 "), clBlue).has_value());
    const std::vector<QString> errors = app.boxes.messages(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 1u);
    const QString& box = errors.front();
    EXPECT_TRUE(box.contains(QStringLiteral("Logging in to the account of the client certificate failed"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("/msg NickServ CERT ADD ") + fingerprintOf(network->stranger))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("The connection goes on without the account"))) << box.toStdString();
}

TEST_F(ExternalLogin, AnUnusableKeyEndsTheAttemptWithABox)
{
    // Each file is good by itself, but the key belongs to the other certificate.
    useCertificate(network->registered.CertFile, network->stranger.KeyFile);
    // connectSecurely is of no use here, since it waits for a login that never comes; the box is
    // the sign that the attempt is over.
    app.Connect(QStringLiteral("+") + QString::number(network->tlsPort), QStringLiteral("localhost"));
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 5000));
    const std::vector<QString> errors = app.boxes.messages(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("TLS: the client certificate cannot be used: the key in ")))
        << errors.front().toStdString();
    EXPECT_FALSE(LoggedIn);
    // The attempt ended before the program sent the server its nick.
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("NICK"), clRed).has_value());
}

} // namespace
