// A nick asked for once logged in, against both real servers with a second
// client holding the nick: the server's refusal leaves the nick as it is
// and says which nick was taken; only the server's echo changes the nick.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/BothServers.h"
#include "tests/e2e/PeerClient.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace e2e;

namespace {

template <typename Server>
class NickChange : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(bob.Connect(server.Port()));
        IRCForm->show();
    }

    static void typeAndEnter(const QString& text)
    {
        IRCForm->Edit2->setText(text);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    static bool systemPaneShows(const QString& line)
    {
        return WaitUntil([&] { return PaneHas(IRCForm->BigText2, line); });
    }
    // The nick the server knows the program by: a message to bob comes
    // from it.
    QByteArray nickSeenByBob()
    {
        IRCForm->SendMsgToServer("PRIVMSG bob :who am I");
        const auto line = bob.WaitForLine("PRIVMSG bob :who am I");
        return line ? line->mid(1, line->indexOf('!') - 1) : QByteArray();
    }

    Server server;
    PeerClient bob{"bob"};
    AppSession app;
};

TYPED_TEST_SUITE(NickChange, BothServers);

TYPED_TEST(NickChange, SlashNickToATakenNickKeepsTheNick)
{
    ASSERT_TRUE(this->app.ConnectAndLogIn(this->server.Port()));

    this->typeAndEnter("/nick bob");

    EXPECT_TRUE(this->systemPaneShows("*** Nick Name bob is in use, the nick stays ann"))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_EQ(CurrentNick, "ann");
    EXPECT_EQ(IRCForm->PNickName->text(), "ann");
    EXPECT_TRUE(this->app.boxes.boxes.empty());
    EXPECT_EQ(this->nickSeenByBob(), "ann");
}

TYPED_TEST(NickChange, ChangeNicknameToATakenNickKeepsTheNick)
{
    ASSERT_TRUE(this->app.ConnectAndLogIn(this->server.Port()));

    this->app.boxes.answers.push_back({true, "bob"});
    IRCForm->ChangeNickname1->trigger();

    EXPECT_TRUE(this->systemPaneShows("*** Nick Name bob is in use, the nick stays ann"))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_EQ(CurrentNick, "ann");
    EXPECT_EQ(IRCForm->PNickName->text(), "ann");
    ASSERT_EQ(this->app.boxes.boxes.size(), 1u); // the prompt itself
    EXPECT_EQ(this->nickSeenByBob(), "ann");
}

// The login fell back to the second nick; asking for the first one later
// raises no "Both Nick Names Used" box, and once it is free the server's
// echo makes it the nick in use.
TYPED_TEST(NickChange, AfterTheLoginsFallbackTheFirstNickIsAskedForWithoutABox)
{
    PeerClient holder("ann");
    ASSERT_TRUE(holder.Connect(this->server.Port()));
    ASSERT_TRUE(this->app.ConnectAndLogIn(this->server.Port()));
    ASSERT_TRUE(WaitUntil([] { return CurrentNick == "ann2"; }));
    const size_t boxesOfTheLogin = this->app.boxes.boxes.size();

    this->typeAndEnter("/nick ann");

    EXPECT_TRUE(this->systemPaneShows("*** Nick Name ann is in use, the nick stays ann2"))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_EQ(this->app.boxes.boxes.size(), boxesOfTheLogin);
    EXPECT_EQ(CurrentNick, "ann2");
    EXPECT_EQ(this->nickSeenByBob(), "ann2");

    holder.Send("QUIT");
    ASSERT_TRUE(holder.WaitForLine("ERROR").has_value());
    this->typeAndEnter("/nick ann");

    EXPECT_TRUE(WaitUntil([] { return CurrentNick == "ann"; }));
    EXPECT_EQ(IRCForm->PNickName->text(), "ann");
    EXPECT_EQ(this->nickSeenByBob(), "ann");
}

} // namespace
