// Kicked from the channel by a second client on a real server: the window
// says so and shows the channel as left, and one press of Join rejoins it.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/Irc.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace e2e;

namespace {

class Kick : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(alice.Connect(server.Port()));
        // The channel's opener is its operator.
        ASSERT_TRUE(alice.Join("#chat"));
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
        ASSERT_TRUE(app.JoinWithButton("#chat"));
        ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"alice", "ann"}; }));
    }

    TestIrcServer server;
    PeerClient alice{"alice"};
    AppSession app;
};

TEST_F(Kick, TheWindowShowsTheChannelLeftAndJoinRejoinsIt)
{
    alice.Send("KICK #chat ann :spam");

    ASSERT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText2, "*** You were kicked from #chat by alice (spam)"); }))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_TRUE(ShownUsers().isEmpty());
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(IRCForm->Topic->currentText(), "#chat");
    EXPECT_TRUE(IRCForm->UserName->text().isEmpty());
    EXPECT_TRUE(IRCForm->PChannel->text().isEmpty());
    // Nothing rejoined by itself: the server's answer to a probe comes
    // after anything the kick made the program send.
    const int probe = int(app.TrafficLog().size());
    IRCForm->SendMsgToServer("PING :after-kick");
    ASSERT_TRUE(app.WaitForTraffic("PONG", clBlue, probe).has_value());
    EXPECT_FALSE(app.FindTraffic("JOIN", clRed, probe).has_value());

    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);

    EXPECT_TRUE(alice.WaitForLine(":ann!~ann@127.0.0.1 JOIN :#chat").has_value());
    ASSERT_TRUE(WaitUntil([] { return IRCForm->LeaveButton->isEnabled(); }));
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"alice", "ann"}; }));
    EXPECT_EQ(IRCForm->UserName->text(), "#chat");
}

// A kick from a second channel, joined with a raw line beside the shown
// one, leaves the shown channel as it is.
TEST_F(Kick, AKickFromAnotherChannelLeavesTheShownOneAlone)
{
    ASSERT_TRUE(alice.Join("#other"));
    IRCForm->AnalystUserInput("JOIN #other");
    ASSERT_TRUE(alice.WaitForLine(":ann!~ann@127.0.0.1 JOIN :#other").has_value());

    alice.Send("KICK #other ann :not here");

    ASSERT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText2, "*** You were kicked from #other by alice (not here)"); }))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_EQ(ShownUsers(), (QStringList{"alice", "ann"}));
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(IRCForm->PChannel->text(), "#chat");
    EXPECT_EQ(IRCForm->UserName->text(), "#chat");

    // Still in the shown channel: Leave parts it without an error.
    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);
    EXPECT_TRUE(alice.WaitForLine(":ann!~ann@127.0.0.1 PART #chat").has_value());
    EXPECT_TRUE(app.boxes.messages(TMsgDlgType::mtError).empty());
}

} // namespace
