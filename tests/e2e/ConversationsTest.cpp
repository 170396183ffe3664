// Two channels at once against a real server, with a peer in each: what is
// said in one is kept for it while the other is shown, leaving or being
// kicked from one leaves the other as it was, and a line that names the
// user reaches them where they do not look.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/e2e/TestNotifications.h"
#include "tests/support/PaneTexts.h"

#include "app/Irc.h"
#include "irc/Attention.h"
#include "irc/Conversations.h"
#include "irc/PaneRows.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <string_view>
#include <vector>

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

// --- lines that name the user ---
//
// They are highlighted, and where the user may not see them their
// conversation is marked, the window asks for attention and a desktop
// notification reaches the notification service of a session bus of the
// test's own.

// The windows whose urgency hint the program set, in order.
std::vector<QWidget*> urgent;

// The two channels, with the window's urgency hint read here and every
// notification sent, however close to the one before.
class Mentions : public Conversations {
protected:
    void SetUp() override
    {
        TAttention::RaiseUrgency = [](QWidget* window) { urgent.push_back(window); };
        TAttention::NotificationGap = 0;
        urgent.clear();
        Conversations::SetUp();
        activate(IRCForm);
    }
    void TearDown() override
    {
        TAttention::RaiseUrgency = defaultUrgency;
        TAttention::NotificationGap = defaultGap;
    }

    static TConversation& channel(const char* name) { return *all().Find(name); }
    static void activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(WaitUntil([window] { return window->isActiveWindow(); }));
    }
    // The ground of the row of a channel's pane (or store) that ends with text.
    static TColor groundOf(const char* name, std::string_view text)
    {
        const TBigText& pane = all().Pane(channel(name));
        for (int32_t i = 0; i < pane.Count(); ++i)
            if (pane.LineText(i).view().ends_with(text))
                return pane.LineAttributes(i).Background;
        ADD_FAILURE() << "no row of " << name << " ends with " << text;
        return clBlack;
    }
    // Bob says text in #a, and the program has read it.
    void bobSays(const QByteArray& text)
    {
        bob.Say("#a", text);
        ASSERT_TRUE(app.WaitForTraffic("PRIVMSG #a :" + QString::fromUtf8(text), clBlue).has_value());
    }
    // Whether the interface or one below it has the name.
    static bool hasAccessibleName(QAccessibleInterface* accessible, const QString& name, int depth = 4)
    {
        if (!accessible)
            return false;
        if (accessible->text(QAccessible::Name) == name)
            return true;
        for (int i = 0; depth > 0 && i < accessible->childCount(); ++i)
            if (hasAccessibleName(accessible->child(i), name, depth - 1))
                return true;
        return false;
    }
    bool notified(size_t count) const
    {
        return WaitUntil([&] { return notifications.Received().size() >= count; }, 3000);
    }

    const decltype(TAttention::RaiseUrgency) defaultUrgency = TAttention::RaiseUrgency;
    const int defaultGap = TAttention::NotificationGap;
    TestNotifications notifications;
};

TEST_F(Mentions, AMentionInAChannelNotShownIsMarkedHighlightedAndNotified)
{
    ASSERT_TRUE(notifications.Start()) << notifications.Error().toStdString();

    bobSays("lunch, Ann?");

    EXPECT_TRUE(WaitUntil([] { return entryOf("#a") == "#a (1!)"; })) << entryOf("#a").toStdString();
    EXPECT_EQ(groundOf("#a", "lunch, Ann?"), MentionBackground);
    EXPECT_EQ(urgent, std::vector<QWidget*>{IRCForm});
    ASSERT_TRUE(notified(1));
    EXPECT_EQ(notifications.Received()[0].application, "Chatova");
    EXPECT_EQ(notifications.Received()[0].summary, "bob in #a");
    EXPECT_EQ(notifications.Received()[0].body, "lunch, Ann?");
    EXPECT_TRUE(hasAccessibleName(QAccessible::queryAccessibleInterface(IRCForm->Topic),
                                  "#a, 1 unread, mentioned or written to privately"));

    // Shown, it is still highlighted; bob's other line is not.
    bobSays("joanna comes too");
    show("#a");
    EXPECT_EQ(entryOf("#a"), "#a");
    EXPECT_EQ(groundOf("#a", "lunch, Ann?"), MentionBackground);
    EXPECT_EQ(groundOf("#a", "joanna comes too"), clWhite);
    EXPECT_EQ(urgent.size(), 1u);

    // A screen reader reads the pane's lines, and the mention's colours.
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(IRCForm->BigText1);
    ASSERT_TRUE(pane && pane->textInterface());
    QAccessibleTextInterface& text = *pane->textInterface();
    const QString all = text.text(0, text.characterCount());
    const qsizetype at = all.indexOf("[bob      ] lunch, Ann?");
    ASSERT_GE(at, 0) << all.toStdString();
    int start = 0;
    int end = 0;
    EXPECT_EQ(text.textAtOffset(int(at) + 3, QAccessible::LineBoundary, &start, &end),
              "[bob      ] lunch, Ann?\n");
    EXPECT_TRUE(text.attributes(int(at), &start, &end).contains("bg-color:255,236,150;"));
    EXPECT_TRUE(all.endsWith("[bob      ] joanna comes too"));
}

TEST_F(Mentions, AMentionSeenInTheActiveWindowIsOnlyHighlighted)
{
    ASSERT_TRUE(notifications.Start()) << notifications.Error().toStdString();
    show("#a");

    bobSays("ann: you see this");
    // A later mention where the user does not look is the first to be
    // notified: the one before it was not.
    carl.Say("#b", "ann, over here");
    ASSERT_TRUE(notified(1));

    EXPECT_EQ(groundOf("#a", "ann: you see this"), MentionBackground);
    EXPECT_EQ(entryOf("#a"), "#a");
    EXPECT_EQ(notifications.Received()[0].summary, "carl in #b");
    EXPECT_EQ(urgent.size(), 1u);
}

TEST_F(Mentions, AMentionWhileTheWindowIsNotActiveCallsForAttention)
{
    ASSERT_TRUE(notifications.Start()) << notifications.Error().toStdString();
    show("#a");
    QWidget elsewhere;
    activate(&elsewhere);

    bobSays("ann, are you there?");

    EXPECT_EQ(urgent, std::vector<QWidget*>{IRCForm});
    ASSERT_TRUE(notified(1));
    EXPECT_EQ(notifications.Received()[0].summary, "bob in #a");
    EXPECT_EQ(groundOf("#a", "ann, are you there?"), MentionBackground);
}

TEST_F(Mentions, APrivateMessageIsNotified)
{
    ASSERT_TRUE(notifications.Start()) << notifications.Error().toStdString();

    carl.Say("ann", "psst, a secret");

    ASSERT_TRUE(notified(1));
    EXPECT_EQ(notifications.Received()[0].summary, "Private message from carl");
    EXPECT_EQ(notifications.Received()[0].body, "psst, a secret");
    EXPECT_EQ(urgent, std::vector<QWidget*>{IRCForm});
    EXPECT_TRUE(WaitUntil([] { return entryOf("carl") == "carl (1!)"; }));
}

TEST_F(Mentions, ANotificationCarriesTheFirstHundredCharactersEscaped)
{
    ASSERT_TRUE(notifications.Start()) << notifications.Error().toStdString();
    const QByteArray text = "ann <b>&</b> " + QByteArray(120, 'x');

    bobSays(text);

    ASSERT_TRUE(notified(1));
    const QString expected = QString::fromUtf8(text.left(100)).toHtmlEscaped() + QChar(0x2026);
    EXPECT_EQ(notifications.Received()[0].body, expected);
}

TEST_F(Mentions, WithoutANotificationServiceNothingFails)
{
    ASSERT_TRUE(notifications.Start(false)) << notifications.Error().toStdString();

    bobSays("ann, nobody hears this");
    bobSays("ann, nor this");

    EXPECT_TRUE(WaitUntil([] { return entryOf("#a") == "#a (2!)"; })) << entryOf("#a").toStdString();
    EXPECT_EQ(urgent.size(), 2u);
    EXPECT_TRUE(app.boxes.boxes.empty());
}

TEST_F(Mentions, WithoutABusNothingFails)
{
    TAttention::NotificationBus = QStringLiteral("a bus never connected");

    bobSays("ann, no bus at all");

    EXPECT_TRUE(WaitUntil([] { return entryOf("#a") == "#a (1!)"; })) << entryOf("#a").toStdString();
    EXPECT_TRUE(app.boxes.boxes.empty());
    TAttention::NotificationBus.clear();
}

TEST_F(Conversations, EachChannelListsItsOwnUsersWithRanksAndAPeersModeMovesTheMark)
{
    // Each peer opened its channel and is its operator.
    EXPECT_EQ(ShownEntries(), (QStringList{"@carl", "ann"}));
    show("#a");
    EXPECT_EQ(ShownEntries(), (QStringList{"@bob", "ann"}));
    show("#b");

    carl.Send("MODE #b +o ann");
    EXPECT_TRUE(WaitUntil([] { return ShownEntries() == QStringList{"@ann", "@carl"}; }))
        << ShownEntries().join(' ').toStdString();
    EXPECT_TRUE(PaneHas(IRCForm->BigText1, "*** carl sets mode +o ann"));
    carl.Send("MODE #b -o+v ann ann");
    EXPECT_TRUE(WaitUntil([] { return ShownEntries() == QStringList{"@carl", "+ann"}; }))
        << ShownEntries().join(' ').toStdString();
    carl.Send("MODE #b -v ann");
    EXPECT_TRUE(WaitUntil([] { return ShownEntries() == QStringList{"@carl", "ann"}; }));

    show("#a");
    EXPECT_EQ(ShownEntries(), (QStringList{"@bob", "ann"})) << "#b's modes are #b's";
    EXPECT_FALSE(PaneHasLineStarting(IRCForm->BigText1, "*** carl"));
}

} // namespace
