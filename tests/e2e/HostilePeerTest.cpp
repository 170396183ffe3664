// Other users on a real server whose nicks look like the server's ERROR
// line: what they send keeps its own rule and the user stays connected;
// only the server's own ERROR (no prefix) ends the connection.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using namespace e2e;

namespace {

class ErrorNamedPeer : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        server.AddOperator("warden", "secret");
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(peer.Connect(server.Port())) << "the server refused the nick " << GetParam();
        ASSERT_TRUE(peer.Join("#trap"));
        ASSERT_TRUE(peer.Join("#lair"));
        peer.Send("OPER warden secret");
        ASSERT_TRUE(peer.WaitForLine(" 381 ").has_value());
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
        ASSERT_TRUE(app.JoinWithButton("#trap"));
        // Wallops reach only the users who ask for them.
        typeAndEnter("/quote MODE ann +w");
        ASSERT_TRUE(app.WaitForTraffic("MODE ann :+w", clBlue).has_value());
    }

    static void typeAndEnter(const QString& text)
    {
        IRCForm->Edit2->setText(text);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    // A message from the peer that comes after everything it sent before.
    bool lastMessageShown()
    {
        peer.Say("ann", "last");
        return WaitUntil([this] { return talk().contains(bracketed(peer.Nick()) + " (private) last"); });
    }
    QStringList talk() const { return TalkTexts(QString::fromLatin1(peer.Nick())); }
    // The nick in the dialog pane's fixed column.
    static QString bracketed(const QByteArray& nick)
    {
        return QStringLiteral("[%1]").arg(QString::fromLatin1(nick), -9);
    }
    static void expectStillConnected()
    {
        EXPECT_TRUE(LoggedIn);
        EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
        EXPECT_FALSE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(ConnectDlg->isVisible());
    }

    TestIrcServer server;
    AppSession app;
    PeerClient peer{GetParam()};
};

TEST_P(ErrorNamedPeer, WhatItSendsKeepsItsOwnRuleAndTheUserStays)
{
    const QString from = QStringLiteral(":%1!~%1@127.0.0.1 ").arg(QString::fromLatin1(peer.Nick()));
    const QString nick = bracketed(peer.Nick());
    peer.Send("INVITE ann #lair");
    peer.Say("ann", "hello");
    peer.Send("NOTICE ann :psst");
    peer.Send("MODE #trap +v ann");
    peer.Send("WALLOPS :all hands");

    ASSERT_TRUE(lastMessageShown()) << talk().join('\n').toStdString();
    EXPECT_TRUE(app.boxes.boxes.empty()) << app.boxes.boxes.front().text.toStdString();
    expectStillConnected();
    EXPECT_EQ(talk(), (QStringList{nick + " (private) hello", nick + " (private) NOTICE [psst]", nick + " (private) last"}));
    // The invitation has its own line; the wallops are a command the
    // program does not know, shown raw, then with the default line.
    const QStringList system = ShownTexts(IRCForm->BigText2);
    EXPECT_TRUE(system.contains(QStringLiteral("*** %1 invites you to #lair").arg(QString::fromLatin1(peer.Nick()))))
        << system.join('\n').toStdString();
    EXPECT_TRUE(system.contains(QStringLiteral("->[WALLOPS]") + from + "WALLOPS :all hands"))
        << system.join('\n').toStdString();
    // The mode change arrived and, as every mode change, shows nothing.
    EXPECT_TRUE(app.FindTraffic(from + "MODE #trap +v ann", clBlue).has_value());
    EXPECT_FALSE(PaneHasLineStarting(IRCForm->BigText2, QStringLiteral("->[MODE]")));
}

// The operator throws the user out: the server closes with its own ERROR
// line, which ends the connection as it always did.
TEST_P(ErrorNamedPeer, TheServersOwnErrorStillEndsTheConnection)
{
    peer.Send("KILL ann :go away");

    ASSERT_TRUE(WaitUntil([this] { return !app.boxes.boxes.empty(); }));
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("ERROR :KILLed by "), clBlue).has_value());
    const QString text = app.boxes.boxes.front().text;
    EXPECT_EQ(app.boxes.boxes.front().type, TMsgDlgType::mtError);
    EXPECT_EQ(text, QStringLiteral("KILLed by %1: go away").arg(QString::fromLatin1(peer.Nick())));
    EXPECT_TRUE(WaitUntil([] { return ConnectDlg->isVisible() && IRCForm->Connect1->isEnabled(); }));
    EXPECT_FALSE(LoggedIn);
}

INSTANTIATE_TEST_SUITE_P(Nicks, ErrorNamedPeer, testing::Values("ERRORbot", "ERROR"),
                         [](const auto& info) { return TestNameFrom(info.param); });

} // namespace
