// Logging into an account while registering, against real servers: a
// network with services (InspIRCd linked to Atheme), where the account is
// registered through NickServ by a second client, ngircd, which has no
// account login, and ircd-irc2, which does not even know CAP; the program
// registers with each.
#include "AppSession.h"
#include "PeerClient.h"
#include "TestIrc2.h"
#include "TestIrcServer.h"
#include "TestServices.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "platform/IniFile.h"
#include "tests/support/PaneTexts.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Non-ASCII and a colon: the password reaches the services whole.
const QByteArray password = "p\xc3\xa4ss:w\xc3\xb6rd";

bool systemPaneHas(const QString& part)
{
    const QStringList rows = ShownTexts(IRCForm->BigText2);
    return std::any_of(rows.begin(), rows.end(), [&](const QString& row) { return row.contains(part); });
}

class ServicesLogin : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.Start()) << services.Error().toStdString() << services.Log().toStdString();
        // The account is registered by a client of its own, which then leaves.
        PeerClient owner("ann");
        ASSERT_TRUE(owner.Connect(services.Port()));
        owner.Send("PRIVMSG NickServ :REGISTER " + password + " ann@chatova.test");
        ASSERT_TRUE(owner.WaitForLine("is now registered", 5000)) << owner.Lines().join('\n').toStdString();
        owner.Send("QUIT");
        ASSERT_TRUE(WaitUntil([&] { return !owner.Connected(); }));
        app.SetNickNames(QStringLiteral("ann"), QStringLiteral("ann_"));
        IRCForm->BigText2->resize(4000, 300);
    }

    void setAccount(const QByteArray& accountPassword)
    {
        app.writeSettings(app.settingsBytes() + "\n[Account]\nName=ann\nPassword=" + accountPassword + "\n");
    }

    TestServices services;
    AppSession app;
};

// The account is logged in before the welcome, so a channel for
// registered users only admits the program, also after a reconnect.
TEST_F(ServicesLogin, PlainLoginComesBeforeEveryJoinAlsoAfterAReconnect)
{
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(services.Port()));
    peer.Send("PRIVMSG NickServ :REGISTER peerpass peer@chatova.test");
    ASSERT_TRUE(peer.WaitForLine("is now registered", 5000));
    ASSERT_TRUE(peer.Join("#members"));
    peer.Send("MODE #members +R");
    ASSERT_TRUE(peer.WaitForLine([](const QByteArray& line) { return line.contains("MODE #members") && line.contains("+R"); }))
        << peer.Lines().join('\n').toStdString();
    PeerClient guest("guest");
    ASSERT_TRUE(guest.Connect(services.Port()));
    guest.Send("JOIN #members");
    ASSERT_TRUE(guest.WaitForLine(" 477 ")) << "the channel refuses users without an account";
    setAccount(password);

    ASSERT_TRUE(app.ConnectAndLogIn(services.Port(), 8000));
    const std::optional<int> loggedIn = app.FindTraffic(QStringLiteral(" 900 ann "), clBlue);
    ASSERT_TRUE(loggedIn.has_value());
    const std::optional<int> welcome = app.FindTraffic(QStringLiteral(" 001 ann "), clBlue);
    EXPECT_LT(*loggedIn, *welcome);
    EXPECT_TRUE(systemPaneHas(QStringLiteral("*** You are now logged in as ann")));
    EXPECT_TRUE(WaitUntil([&] { return services.ServicesLog().contains("LOGIN (PLAIN)"); }, 3000))
        << services.ServicesLog().toStdString();
    EXPECT_FALSE(app.FindTraffic(QString::fromUtf8(password), clRed).has_value()) << "no password in the log";

    ASSERT_TRUE(app.JoinWithButton(QStringLiteral("#members")));
    ASSERT_TRUE(peer.WaitForLine(":ann!"));

    // The network ends the connection; the program comes back by itself.
    ReconnectTimes.FirstWaitMs = 300;
    IRCForm->Reconnect1->setChecked(true);
    peer.Send("OPER op oppw");
    ASSERT_TRUE(peer.WaitForLine(" 381 "));
    const int beforeKill = int(app.TrafficLog().size());
    peer.Send("KILL ann :come back");
    const std::optional<int> rejoin = app.WaitForTraffic(QStringLiteral("JOIN #members"), clRed, beforeKill, 10000);
    ASSERT_TRUE(rejoin.has_value());
    const std::optional<int> againLoggedIn = app.FindTraffic(QStringLiteral(" 900 ann "), clBlue, beforeKill);
    ASSERT_TRUE(againLoggedIn.has_value());
    EXPECT_LT(*againLoggedIn, *rejoin);
    EXPECT_LT(*app.FindTraffic(QStringLiteral("CAP END"), clRed, beforeKill), *rejoin);
    EXPECT_TRUE(peer.WaitForLine([](const QByteArray& line) {
        return line.startsWith(":ann!") && line.contains("JOIN") && line.contains("#members");
    }, 5000)) << "the channel for registered users admitted the program again";
    EXPECT_TRUE(app.boxes.boxes.empty());
}

TEST_F(ServicesLogin, AWrongPasswordGivesTheFailureBoxAndTheConnectionGoesOn)
{
    setAccount("not the password");
    ASSERT_TRUE(app.ConnectAndLogIn(services.Port(), 8000));
    const std::vector<QString> errors = app.boxes.messages(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().contains(
        QStringLiteral("Logging in to the account ann failed: the server did not accept the account name or the password")))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("The connection goes on without the account")));
    EXPECT_TRUE(systemPaneHas(QStringLiteral("*** Not logged in to the account ann")));
    EXPECT_FALSE(services.ServicesLog().contains("LOGIN (PLAIN)"));
}

// A server without the account login registers the program as it always
// did, and the user is told that the account was not used.
TEST(NoServicesLogin, NgircdRegistersAndSaysSaslIsNotAvailable)
{
    TestIrcServer server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    AppSession app;
    app.writeSettings("[Account]\nName=ann\nPassword=secret\n");
    IRCForm->BigText2->resize(4000, 300);
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("CAP END"), clRed).has_value());
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("AUTHENTICATE"), clRed).has_value());
    EXPECT_TRUE(systemPaneHas(
        QStringLiteral("*** Not logged in to the account ann (the server does not offer an account login (SASL))")));
    EXPECT_TRUE(app.boxes.boxes.empty());
}

// A server of the old kind ignores CAP and registers the program at once:
// the login goes on as it always did, and the user is told that the
// account was not used.
TEST(NoServicesLogin, IrcdIrc2WithoutCapRegistersAndSaysSaslIsNotAvailable)
{
    TestIrc2 server;
    if (!server.Fetch())
        GTEST_SKIP() << server.Error().toStdString();
    ASSERT_TRUE(server.Start()) << server.Error().toStdString() << server.Log().toStdString();
    AppSession app;
    app.writeSettings("[Account]\nName=ann\nPassword=secret\n");
    IRCForm->BigText2->resize(4000, 300);
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port())) << server.Log().toStdString();
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("CAP LS 302"), clRed).has_value());
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("CAP END"), clRed).has_value()) << "a welcomed connection is not held";
    EXPECT_FALSE(app.FindTraffic(QStringLiteral("AUTHENTICATE"), clRed).has_value());
    EXPECT_TRUE(systemPaneHas(QStringLiteral("*** Not logged in to the account ann (the server registered the "
                                             "connection without an account login (SASL))")));
    EXPECT_TRUE(app.boxes.boxes.empty());
    EXPECT_FALSE(IRCForm->CapTimer->isActive());
}

} // namespace
