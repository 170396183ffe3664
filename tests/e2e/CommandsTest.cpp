// What the server says, as the program shows it: the login replies, a
// WHOIS answer, a taken nick, another client's talk and channel events, a
// refused nick change, and a server that refuses the login with ERROR.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"
#include "irc/Conversations.h"
#include "net/Sockets.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace e2e;

namespace {

// A raw command line typed into the debug box and sent with Enter.
void typeInDebugBox(const QString& line)
{
    // setText replaces whatever the edit held, so the line sent is exactly this one. No caller
    // opens the debug box first; the key event goes straight to the edit.
    DebugBox->Edit1->setText(line);
    QTest::keyClick(DebugBox->Edit1, Qt::Key_Return);
}

// Fixture for the tests that need a real login. Each test gets its own server and program session,
// and connects peers before or after logIn() depending on who must be there first.
class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        // The first name is the one the login asks for, the second is the fallback when it is
        // taken. They must be set before app.Connect() starts a login.
        app.SetNickNames("ann", "ann2");
    }

    // Connects and waits until the main window names the server, which happens only once the login
    // is through. Returns false when the wait runs out, so callers wrap it in ASSERT_TRUE. The
    // limit has to leave room for the half-second pauses before NICK and before USER.
    bool logIn()
    {
        app.Connect(server.Port());
        return WaitUntil([] { return IRCForm->ServerName->text() == "127.0.0.1"; }, 4000);
    }

    // Members are destroyed in reverse order, so the program's session goes down while the server
    // still exists. Swapping the two would pull the server away from a live session.
    TestIrcServer server;
    AppSession app;
};

TEST_F(Commands, LoginRepliesShowTheInformationBoxAndTheConnectedLook)
{
    app.Connect(server.Port());
    // Shows that the status box was really open, so that finding it hidden after the login means
    // something.
    ASSERT_TRUE(CommonDlg->isVisible());

    ASSERT_TRUE(WaitUntil([] { return ServerBox->isVisible(); }, 4000));
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_EQ(IRCForm->ServerName->text(), "127.0.0.1");
    EXPECT_FALSE(IRCForm->Connect1->isEnabled());
    EXPECT_TRUE(IRCForm->Disconnect1->isEnabled());
    EXPECT_TRUE(PaneHasLineStarting(ServerBox->BigText1, " Welcome to the Internet Relay Network ann!"))
        << ShownTexts(ServerBox->BigText1).join('\n').toStdString();
    EXPECT_TRUE(PaneHasLineStarting(ServerBox->BigText1, " Your host is irc.chatova.test"));
    // The message of the day follows the box into view.
    EXPECT_TRUE(WaitUntil([] {
        return PaneHasLineStarting(ServerBox->BigText1, QStringLiteral(" - \"") + TestIrcServer::Motd);
    })) << ShownTexts(ServerBox->BigText1).join('\n').toStdString();
    EXPECT_TRUE(app.boxes.boxes.empty());
}

TEST_F(Commands, WhoisTypedInTheDebugBoxFillsTheWhoIsBox)
{
    // bob has to be registered before the WHOIS goes out, otherwise the server has no such user to
    // describe.
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));
    ASSERT_TRUE(logIn());

    typeInDebugBox("WHOIS bob");

    // Visibility alone is not enough: the box is ready for the checks only when Edit6, which takes
    // the server's name, has text too.
    ASSERT_TRUE(WaitUntil([] { return WhoisBox->isVisible() && !WhoisBox->Edit6->text().isEmpty(); }));
    EXPECT_EQ(WhoisBox->Edit1->text(), "bob");
    EXPECT_EQ(WhoisBox->Edit2->text(), "Test peer bob");
    EXPECT_TRUE(WhoisBox->Edit3->text().endsWith("@127.0.0.1")) << WhoisBox->Edit3->text().toStdString();
    EXPECT_TRUE(WhoisBox->Edit6->text().startsWith("irc.chatova.test (")) << WhoisBox->Edit6->text().toStdString();
    EXPECT_FALSE(WhoisBox->CheckBox1->isChecked());
}

TEST_F(Commands, TakenNickLogsInUnderTheSecondNick)
{
    // The holder must register first. The server then refuses "ann" to the program, which has to
    // go on with "ann2".
    PeerClient holder("ann");
    ASSERT_TRUE(holder.Connect(server.Port()));

    ASSERT_TRUE(logIn());

    // Comparing the whole list also fails if the refusal opened more than one information box.
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Nick Name ann is used, try ann2"});
    EXPECT_EQ(CurrentNick, "ann2");
    EXPECT_EQ(IRCForm->PNickName->text(), "ann2");
    EXPECT_TRUE(PaneHasLineStarting(ServerBox->BigText1, " Welcome to the Internet Relay Network ann2!"));
    // Asks the server itself which nick it registered, independent of what the window shows. In
    // the 311 reply the first name is the one asking (ann, the holder) and the second the one
    // asked about (ann2).
    holder.Send("WHOIS ann2");
    EXPECT_TRUE(holder.WaitForLine(" 311 ann ann2 ").has_value());
}

TEST_F(Commands, AnotherClientsMessageNoticeAndActionShowInBlue)
{
    ASSERT_TRUE(logIn());
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));

    bob.Say("ann", "hello ann");
    bob.Send("NOTICE ann :a notice");
    // The literal is split because a hex escape takes every hex digit that follows: "\x01ACTION"
    // would be read as \x01AC followed by "TION".
    bob.Say("ann", "\x01" "ACTION waves\x01");

    // They wait in the private talk with bob.
    ASSERT_TRUE(WaitUntil([] { return TalkTexts("bob").size() >= 3; })) << TalkTexts("bob").join('\n').toStdString();
    // The nick is padded to nine characters, so "bob" is followed by six spaces. The three lines
    // came over one connection, so their order is fixed.
    EXPECT_EQ(TalkTexts("bob"), (QStringList{"[bob      ] (private) hello ann", "[bob      ] (private) NOTICE [a notice]",
                                             "[bob      ] (private) ACTION [waves]"}));
    TConversations& all = IRCForm->Conversations();
    // FindTalk's result can be dereferenced here because the wait above has already seen three
    // lines in bob's talk.
    const TBigText& pane = all.Pane(*all.FindTalk("bob"));
    for (int32_t i = 0; i < pane.Count(); ++i)
        EXPECT_EQ(pane.LineAttributes(i).Foreground, clBlue) << i;
}

// One long scenario in which each step builds on the user list left by the one before. Every wait
// compares the complete list, so a missing, extra or misplaced name fails it.
TEST_F(Commands, AnotherClientsChannelEventsUpdateTheUserList)
{
    ASSERT_TRUE(logIn());
    const TBigText* system = IRCForm->BigText2;
    typeInDebugBox("JOIN #chat");
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann"}; }));
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_TRUE(PaneHas(system, "[ann] from ~ann@127.0.0.1 join #chat")) << ShownTexts(system).join('\n').toStdString();

    PeerClient bob("bob"), carl("carl");
    ASSERT_TRUE(bob.Connect(server.Port()));
    ASSERT_TRUE(carl.Connect(server.Port()));
    ASSERT_TRUE(bob.Join("#chat"));
    ASSERT_TRUE(carl.Join("#chat"));
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann", "bob", "carl"}; }));
    EXPECT_TRUE(PaneHas(system, "[bob] from ~bob@127.0.0.1 join #chat"));

    // The mode change the server confirms shows in the channel's
    // conversation only, not in the system pane.
    const int32_t beforeMode = system->Count();
    // ann created the channel by joining it first and so can make bob an operator, which he must
    // be for his KICK below to be accepted.
    typeInDebugBox("MODE #chat +o bob");
    // Blue marks received lines and red sent ones, so this waits for the server's confirmation and
    // not for the program's own command. Without it the count below could be compared before
    // anything had arrived.
    ASSERT_TRUE(app.WaitForTraffic("MODE #chat +o bob", clBlue).has_value());
    ASSERT_TRUE(bob.WaitForLine("MODE #chat +o bob").has_value());
    EXPECT_EQ(system->Count(), beforeMode);

    bob.Send("KICK #chat carl :bye carl");
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann", "bob"}; }));
    EXPECT_TRUE(PaneHas(system, "[carl] is being kicked by bob from #chat for bye carl"));

    bob.Send("NICK rob");
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann", "rob"}; }));
    EXPECT_TRUE(PaneHas(system, "bob!~bob@127.0.0.1 change nick name as rob"));

    bob.Send("PART #chat");
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann"}; }));
    // The NICK changed only the nick: the line names rob, but the user part is still ~bob.
    EXPECT_TRUE(PaneHas(system, "[rob] from ~bob@127.0.0.1 leave #chat"));

    // rob has to be back in the channel, since his QUIT is sent only to clients that share one
    // with him.
    bob.Send("JOIN #chat");
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann", "rob"}; }));
    bob.Send("QUIT :gone home");
    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann"}; }));
    // The server puts a client's own quit reason in quotes.
    EXPECT_TRUE(PaneHas(system, "[rob] QUIT [\"gone home\"]")) << ShownTexts(system).join('\n').toStdString();
    // The exact comparison also proves that the joins, the kick, the nick change, the part and the
    // quit left nothing in the channel's conversation.
    EXPECT_EQ(ShownTexts(IRCForm->BigText1), QStringList{"*** ann sets mode +o bob"});
}

TEST_F(Commands, RefusedNickChangeLeavesTheConnectionUp)
{
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));
    ASSERT_TRUE(logIn());

    typeInDebugBox("NICK bob");

    // Once logged in, the refusal only says that the nick stays.
    ASSERT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText2, "*** Nick Name bob is in use, the nick stays ann"); }))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_TRUE(app.boxes.messages(TMsgDlgType::mtInformation).empty());
    EXPECT_EQ(CurrentNick, "ann");

    // A message that reaches bob proves that the connection still carries traffic. The server
    // writes the sender's prefix, so ":ann!" confirms the nick on its side as well.
    typeInDebugBox("PRIVMSG bob :still here");
    const auto line = bob.WaitForLine("PRIVMSG bob :still here");
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(line->startsWith(":ann!")) << line->toStdString();
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
    EXPECT_EQ(IRCForm->ServerName->text(), "127.0.0.1");
    EXPECT_TRUE(app.boxes.messages(TMsgDlgType::mtError).empty());
}

// A server that turns the login down: it answers the first line it gets
// with ERROR and closes the connection, as servers do for a banned host.
TEST(CommandsWithoutServer, ErrorDuringLoginReturnsToTheConnectDialog)
{
    // Declared before app so that it outlives the session. The sockets it hands out are its
    // children and go with it.
    QTcpServer refuser;
    ASSERT_TRUE(refuser.listen(QHostAddress::LocalHost));
    QObject::connect(&refuser, &QTcpServer::newConnection, [&refuser] {
        QTcpSocket* client = refuser.nextPendingConnection();
        // Sent before the program has said anything, so it arrives while the login is still under
        // way. The last check looks for it in the system pane.
        client->write("NOTICE AUTH :*** Looking up your hostname\r\n");
        // The program's first bytes are its opening login lines, so the refusal comes before the
        // login is complete. Passing client as the context ends this handler together with the
        // socket.
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
            client->readAll();
            client->write("ERROR :Closing Link: ann[127.0.0.1] (You are banned)\r\n");
            // disconnectFromHost() closes only after the pending bytes are written, so the ERROR
            // line still goes out; abort() would drop it.
            client->disconnectFromHost();
        });
    });
    AppSession app;

    app.Connect(refuser.serverPort());

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.messages(TMsgDlgType::mtError).empty(); }, 3000));
    // The box shows the text after "ERROR :", without the command word.
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError),
              std::vector<QString>{"Closing Link: ann[127.0.0.1] (You are banned)"});
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_EQ(IRCForm->ServerName->text(), "Not Connected");
    EXPECT_TRUE(IRCForm->Connect1->isEnabled());
    EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
    EXPECT_TRUE(PaneHas(IRCForm->BigText2, "->[AUTH]NOTICE AUTH :*** Looking up your hostname"));
}

} // namespace
