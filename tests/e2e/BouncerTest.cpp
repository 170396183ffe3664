// ZNC as a bouncer in front of ngircd: the program logs in to the bouncer
// with the server password (user/network:password), is given the channels
// the bouncer keeps joined, talks in them, and after the bouncer went away
// and came back it logs in again by itself.
#include "AppSession.h"
#include "PeerClient.h"
#include "TestIrcServer.h"
#include "TestZnc.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/Conversations.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace e2e;

namespace {

bool keptChannelJoined()
{
    const TConversation* channel = IRCForm->Conversations().FindChannel("#keep");
    return channel && channel->Joined;
}

// A line typed into the message field, which the channel the bouncer
// joined for the user is the recipient of.
void say(const QString& text)
{
    EXPECT_EQ(IRCForm->UserName->text(), QStringLiteral("#keep"));
    IRCForm->Edit2->setText(text);
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
}

std::function<bool(const QByteArray&)> joinOfTheBouncer()
{
    return [](const QByteArray& line) { return line.startsWith(":ann!") && line.contains("JOIN") && line.contains("#keep"); };
}

TEST(Bouncer, LoginChannelsAndAReconnectThroughZnc)
{
    TestIrcServer server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    PeerClient peer("peer");
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(peer.Join("#keep"));
    TestZnc znc;
    znc.KeepChannel("#keep");
    ASSERT_TRUE(znc.Start(server.Port())) << znc.Error().toStdString();
    ASSERT_TRUE(peer.WaitForLine(joinOfTheBouncer(), 5000)) << znc.Log().toStdString();

    AppSession app;
    app.SetNickNames(QStringLiteral("ann"), QStringLiteral("ann_"));
    app.writeSettings(app.settingsBytes() + "\n[Account]\nServerPassword=" + TestZnc::ServerPassword() + "\n");
    ASSERT_TRUE(app.ConnectAndLogIn(znc.Port(), 5000)) << znc.Log().toStdString();
    const std::optional<int> pass = app.FindTraffic(QStringLiteral("PASS "), clRed);
    ASSERT_TRUE(pass.has_value());
    EXPECT_LT(*pass, *app.FindTraffic(QStringLiteral("NICK "), clRed));
    EXPECT_FALSE(app.FindTraffic(QString::fromLatin1(TestZnc::Password), clRed).has_value()) << "no password in the log";

    // The bouncer hands over the channel it keeps, with its users.
    ASSERT_TRUE(WaitUntil(keptChannelJoined));
    EXPECT_TRUE(WaitUntil([] { return ShownUsers().contains(QStringLiteral("peer")); }))
        << ShownUsers().join(' ').toStdString();
    say("hello through the bouncer");
    ASSERT_TRUE(peer.WaitForLine("PRIVMSG #keep :hello through the bouncer"));
    EXPECT_TRUE(app.boxes.boxes.empty());

    // The bouncer goes and comes back; the program logs in again.
    ReconnectTimes.FirstWaitMs = 300;
    IRCForm->Reconnect1->setChecked(true);
    const int beforeLoss = int(app.TrafficLog().size());
    znc.Kill();
    ASSERT_TRUE(znc.Restart()) << znc.Error().toStdString();
    const std::optional<int> passAgain = app.WaitForTraffic(QStringLiteral("PASS "), clRed, beforeLoss, 8000);
    ASSERT_TRUE(passAgain.has_value());
    const std::optional<int> welcome = app.WaitForTraffic(QStringLiteral(" 001 "), clBlue, *passAgain, 5000);
    ASSERT_TRUE(welcome.has_value()) << znc.Log().toStdString();
    ASSERT_TRUE(peer.WaitForLine(joinOfTheBouncer(), 8000));
    EXPECT_TRUE(WaitUntil(keptChannelJoined, 5000));
    say("back again");
    EXPECT_TRUE(peer.WaitForLine("PRIVMSG #keep :back again"));
    EXPECT_TRUE(app.boxes.boxes.empty());
}

} // namespace
