// Two channels at once against a real server, with a peer in each: what is
// said in one is kept for it while the other is shown, and leaving or being
// kicked from one leaves the other as it was.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/Irc.h"
#include "irc/Conversations.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace e2e;

namespace {

class Conversations : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(bob.Connect(server.Port()));
        ASSERT_TRUE(carl.Connect(server.Port()));
        // Each peer opens its channel first and so is its operator.
        ASSERT_TRUE(bob.Join("#a"));
        ASSERT_TRUE(carl.Join("#b"));
        app.Connect(server.Port());
        ASSERT_TRUE(WaitUntil([] { return IRCForm->ServerName->text() == "127.0.0.1"; }, 4000));
        IRCForm->show();
        ASSERT_TRUE(app.JoinWithButton("#a"));
        ASSERT_TRUE(app.JoinWithButton("#b"));
        ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann", "carl"}; }));
    }

    static TConversations& all() { return IRCForm->Conversations(); }
    static QString shown() { return all().Shown() ? all().Shown()->Name.toQString() : QString(); }
    static void show(const char* name) { all().Show(*all().Find(name)); }
    static QString entryOf(const char* name) { return IRCForm->Topic->itemText(all().IndexOf(*all().Find(name))); }
    // Whether the peer has received a line holding the text, once the
    // server has answered the peer's probe sent after everything before.
    static bool received(PeerClient& peer, const QByteArray& text)
    {
        peer.Send("PING :sync");
        EXPECT_TRUE(peer.WaitForLine("PONG").has_value());
        for (const QByteArray& line : peer.Lines())
            if (line.contains(text))
                return true;
        return false;
    }

    TestIrcServer server;
    PeerClient bob{"bob"};
    PeerClient carl{"carl"};
    AppSession app;
};

TEST_F(Conversations, TalkInAChannelNotShownWaitsThereMarked)
{
    ASSERT_EQ(shown(), "#b");

    bob.Say("#a", "hello a");
    ASSERT_TRUE(app.WaitForTraffic("PRIVMSG #a :hello a", clBlue).has_value());

    EXPECT_FALSE(PaneHasLineStarting(IRCForm->BigText1, "[bob      ]"));
    EXPECT_TRUE(WaitUntil([] { return IRCForm->Topic->itemText(all().IndexOf(*all().Find("#a"))) == "#a (1)"; }));

    show("#a");
    EXPECT_TRUE(PaneHas(IRCForm->BigText1, "[bob      ] hello a"));
    EXPECT_EQ(IRCForm->Topic->itemText(all().IndexOf(*all().Find("#a"))), "#a");
    EXPECT_EQ(ShownUsers(), (QStringList{"ann", "bob"}));

    // What the user types there goes to #a only.
    IRCForm->Edit2->setText("hi bob");
    IRCForm->SendButtonClick();
    EXPECT_TRUE(bob.WaitForLine("PRIVMSG #a :hi bob").has_value());
    EXPECT_FALSE(received(carl, "hi bob"));
}

TEST_F(Conversations, LeaveOnOnePartsOnlyThatOne)
{
    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);

    EXPECT_TRUE(carl.WaitForLine(":ann!~ann@127.0.0.1 PART #b").has_value());
    EXPECT_EQ(shown(), "#a");
    EXPECT_EQ(IRCForm->Topic->count(), 1);
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());

    bob.Say("#a", "still here");
    EXPECT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText1, "[bob      ] still here"); }));
    EXPECT_FALSE(received(bob, "PART")) << "#a was not left";
}

TEST_F(Conversations, KickFromOneLeavesTheOtherUntouched)
{
    bob.Send("KICK #a ann :out");
    ASSERT_TRUE(app.WaitForTraffic("KICK #a ann :out", clBlue).has_value());

    EXPECT_EQ(shown(), "#b");
    EXPECT_TRUE(ShownUsers().contains("ann"));
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    carl.Say("#b", "after the kick");
    EXPECT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText1, "[carl     ] after the kick"); }));

    show("#a");
    EXPECT_TRUE(ShownUsers().isEmpty());
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
}

TEST_F(Conversations, APrivateMessageOpensAMarkedTalkAndTheReplyReachesItsSenderOnly)
{
    carl.Say("ann", "psst, ann");
    ASSERT_TRUE(WaitUntil([] { return TalkTexts("carl") == QStringList{"[carl     ] (private) psst, ann"}; }))
        << TalkTexts("carl").join('\n').toStdString();
    EXPECT_EQ(shown(), "#b");
    EXPECT_FALSE(PaneHasLineStarting(IRCForm->BigText1, "[carl     ]")) << "not in #b, where carl is too";
    EXPECT_TRUE(WaitUntil([] { return entryOf("carl") == "carl (1!)"; }));
    EXPECT_EQ(ShownTexts(IRCForm->BigText2).filter("privately"), QStringList{"*** carl writes to you privately"});

    show("carl");
    EXPECT_EQ(IRCForm->UserName->text(), "carl");
    IRCForm->Edit2->setText("for carl only");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

    EXPECT_TRUE(carl.WaitForLine(":ann!~ann@127.0.0.1 PRIVMSG carl :for carl only").has_value());
    EXPECT_FALSE(received(bob, "for carl only"));
    EXPECT_FALSE(received(carl, "PRIVMSG #b :for carl only")) << "not in the channel they share";
    EXPECT_EQ(TalkTexts("carl").back(), "[***SAY***] (private) for carl only");
}

} // namespace
