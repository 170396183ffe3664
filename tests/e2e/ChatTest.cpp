// Talking in a channel against a real server, with a second client in it:
// joining with the Join button, the three kinds typed into the message
// field, the other client's talk, the topic, a user looked up with a double
// click, leaving, and the slash commands.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Whois.h"
#include "net/Sockets.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <poll.h>

using namespace e2e;

namespace {

class Chat : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(bob.Connect(server.Port()));
        app.Connect(server.Port());
        ASSERT_TRUE(WaitUntil([] { return IRCForm->ServerName->text() == "127.0.0.1"; }, 4000));
        IRCForm->show();
    }

    static void typeAndEnter(const QString& text)
    {
        IRCForm->Edit2->setText(text);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    static bool listHolds(const QStringList& users)
    {
        return WaitUntil([&] { return ShownUsers() == users; });
    }
    // The program in #chat with bob, as the user list shows.
    void joinWithBob()
    {
        ASSERT_TRUE(app.JoinWithButton("#chat"));
        ASSERT_TRUE(bob.Join("#chat"));
        ASSERT_TRUE(listHolds({"ann", "bob"}));
    }

    TestIrcServer server;
    PeerClient bob{"bob"};
    AppSession app;
};

// The other client opened the channel, so the server lists it as its
// operator; its rename, kick and quit are followed by the list.
TEST_F(Chat, JoinButtonJoinsAndTheListFollowsTheOtherClient)
{
    ASSERT_TRUE(bob.Join("#chat"));

    ASSERT_TRUE(app.JoinWithButton("#chat"));

    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 JOIN :#chat").has_value());
    EXPECT_TRUE(app.WaitForTraffic(" 353 ann = #chat :ann @bob", clBlue).has_value());
    EXPECT_TRUE(listHolds({"ann", "bob"})) << ShownUsers().join(' ').toStdString();
    EXPECT_EQ(IRCForm->PChannel->text(), "#chat");
    EXPECT_EQ(IRCForm->UserName->text(), "#chat");

    bob.Send("NICK rob");
    EXPECT_TRUE(listHolds({"ann", "rob"}));
    bob.Send("MODE #chat +o ann");
    ASSERT_TRUE(app.WaitForTraffic("MODE #chat +o ann", clBlue).has_value());
    typeAndEnter("/quote KICK #chat rob :bye rob");
    EXPECT_TRUE(listHolds({"ann"}));
    bob.Send("JOIN #chat");
    EXPECT_TRUE(listHolds({"ann", "rob"}));
    bob.Send("QUIT :gone");
    EXPECT_TRUE(listHolds({"ann"}));
}

TEST_F(Chat, TheThreeKindsReachTheOtherClientAndItsTalkShows)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());

    IRCForm->SayRB->setChecked(true);
    typeAndEnter("hello bob");
    IRCForm->NoticeRB->setChecked(true);
    typeAndEnter("a notice");
    IRCForm->ActionRB->setChecked(true);
    typeAndEnter("waves");

    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 PRIVMSG #chat :hello bob").has_value());
    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 NOTICE #chat :a notice").has_value());
    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 PRIVMSG #chat :\x01" "ACTION waves\x01").has_value());

    bob.Say("#chat", "hi ann");
    const TBigText* pane = IRCForm->BigText1;
    ASSERT_TRUE(WaitUntil([pane] { return pane->Count() >= 4; })) << ShownTexts(pane).join('\n').toStdString();
    EXPECT_EQ(ShownTexts(pane), (QStringList{"[***SAY***] hello bob", "[**NOTICE*] a notice", "[**ACTION*] waves",
                                          "[bob      ] hi ann"}));
}

TEST_F(Chat, TopicSetThroughTheMenuComesBackIntoTheTopicLine)
{
    ASSERT_TRUE(app.JoinWithButton("#chat"));
    ASSERT_TRUE(bob.Join("#chat"));

    app.boxes.answers.push_back({true, "plans for today"});
    IRCForm->Topic1->trigger();

    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 TOPIC #chat :plans for today").has_value());
    EXPECT_TRUE(WaitUntil([] { return IRCForm->TopicLine->text() == "plans for today"; }));
    // The second line asks for the topic; the server's answer holds it too.
    EXPECT_TRUE(app.WaitForTraffic(" 332 ann #chat :plans for today", clBlue).has_value());
}

TEST_F(Chat, DoubleClickOnANickFillsTheWhoIsBox)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());
    WhoisBox->Edit1->clear();

    // A double click begins with the press of a click, which selects.
    QListWidget* list = IRCForm->ListBox1;
    const QPoint bob = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bob);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, bob);

    EXPECT_TRUE(app.WaitForTraffic("WHOIS bob", clRed).has_value());
    ASSERT_TRUE(WaitUntil([] { return WhoisBox->isVisible() && WhoisBox->Edit1->text() == "bob"; }));
    EXPECT_EQ(WhoisBox->Edit2->text(), "Test peer bob");
    EXPECT_FALSE(WhoisBox->CheckBox1->isChecked());
}

TEST_F(Chat, LeaveSendsPartAndEmptiesTheList)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());

    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);

    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 PART #chat").has_value());
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    EXPECT_TRUE(IRCForm->Topic->currentText().isEmpty());
    // The server's echo of the part changes nothing more.
    ASSERT_TRUE(app.WaitForTraffic(" PART #chat", clBlue).has_value());
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
}

TEST_F(Chat, SlashJoinJoinsAndSlashMeReachesTheOtherClientAsAnAction)
{
    ASSERT_TRUE(bob.Join("#chat"));

    typeAndEnter("/join #chat");

    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 JOIN :#chat").has_value());
    ASSERT_TRUE(WaitUntil([] { return IRCForm->LeaveButton->isEnabled(); }));
    EXPECT_EQ(IRCForm->UserName->text(), "#chat");
    EXPECT_EQ(IRCForm->PChannel->text(), "#chat");

    typeAndEnter("/me waves");
    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 PRIVMSG #chat :\x01" "ACTION waves\x01").has_value());

    typeAndEnter("/msg bob psst");
    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 PRIVMSG bob :psst").has_value());
    EXPECT_EQ(ShownTexts(IRCForm->BigText1), (QStringList{"[**ACTION*] waves", "[***SAY***] bob :psst"}));
}

// The reason goes out first; the bare QUIT of the disconnect that follows
// it comes too late to replace it.
TEST_F(Chat, SlashQuitWithAReasonReachesTheOtherClientWithIt)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());

    typeAndEnter("/quit see you tomorrow");

    // This server quotes a client's own reason.
    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 QUIT :\"see you tomorrow\"").has_value());
    EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
}

// After the connection has ended, what is typed is not shown as sent: the
// system pane says it was not, and the text waits in the field.
TEST_F(Chat, TypingAfterTheConnectionEndedEchoesNothingAndKeepsTheText)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());
    typeAndEnter("/quit");
    ASSERT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 QUIT").has_value());
    const QStringList before = ShownTexts(IRCForm->BigText1);

    typeAndEnter("anyone there?");
    IRCForm->NoticeRB->setChecked(true);
    QTest::mouseClick(IRCForm->SendButton, Qt::LeftButton);

    EXPECT_EQ(ShownTexts(IRCForm->BigText1), before);
    EXPECT_EQ(IRCForm->Edit2->text(), "anyone there?");
    const QStringList system = ShownTexts(IRCForm->BigText2);
    EXPECT_EQ(system.count("*** Not sent: there is no connection to a server"), 2) << system.join('\n').toStdString();
    EXPECT_FALSE(app.FindTraffic("anyone there?", clRed).has_value()) << "nothing went out";
}

// Exit says goodbye: the channel sees the program's reason, not a closed
// connection. Talk the program has not read yet when it exits does not
// turn the close into a reset that could cost the server the QUIT.
TEST_F(Chat, ExitQuitsWithTheProgramsNameAsTheReason)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());
    for (int i = 0; i < 20; ++i)
        bob.Say("#chat", "unread talk " + QByteArray::number(i));
    pollfd arrived{ServerSocket->Handle(), POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, 2000), 1) << "the talk has not come";

    IRCForm->Exit1->trigger();

    EXPECT_FALSE(IRCForm->isVisible());
    EXPECT_FALSE(IRCForm->ClientSocket1->Connected());
    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 QUIT :\"Chatova 1.0\"").has_value())
        << bob.Lines().join('\n').toStdString();
    EXPECT_TRUE(app.boxes.boxes.empty());
}

// Closed by the window manager, the window says goodbye as Exit does.
TEST_F(Chat, ClosingTheWindowQuitsAsExitDoes)
{
    ASSERT_NO_FATAL_FAILURE(joinWithBob());

    IRCForm->close();

    EXPECT_TRUE(bob.WaitForLine(":ann!~ann@127.0.0.1 QUIT :\"Chatova 1.0\"").has_value());
}

TEST_F(Chat, TheOwnNickFollowsTheServer)
{
    typeAndEnter("/nick annie");

    ASSERT_TRUE(WaitUntil([] { return CurrentNick == "annie"; }));
    EXPECT_EQ(IRCForm->PNickName->text(), "annie");
    // The server's echo of the next join is known as the own one.
    EXPECT_TRUE(app.JoinWithButton("#chat"));
    EXPECT_TRUE(listHolds({"annie"}));
}

} // namespace
