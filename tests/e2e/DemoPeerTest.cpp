// The demo peer that tools/run --local starts: it sits in #chat, greets
// whoever joins and answers what is said there, the program included.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/Irc.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace e2e;

namespace {

class DemoPeerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        demo.start(QStringLiteral(CHATOVA_DEMO_PEER),
                   {QStringLiteral("127.0.0.1"), QString::number(server.Port()), QStringLiteral("#chat")});
        ASSERT_TRUE(demo.waitForStarted(3000));
        ASSERT_TRUE(ann.Connect(server.Port()));
    }
    void TearDown() override
    {
        demo.kill();
        demo.waitForFinished(3000);
    }

    // Joins #chat once the demo peer is there (it may still be logging in).
    void joinWithDemo()
    {
        ASSERT_TRUE(WaitUntil(
            [&] {
                ann.Send("NAMES #chat");
                return ann.WaitForLine(
                           [](const QByteArray& line) { return line.contains(" 353 ") && line.contains("Chatty"); },
                           100)
                    .has_value();
            },
            3000));
        ASSERT_TRUE(ann.Join("#chat"));
    }

    TestIrcServer server;
    QProcess demo;
    PeerClient ann{"ann"};
};

} // namespace

TEST_F(DemoPeerTest, GreetsJoinerThenAnswersInTheChannel)
{
    joinWithDemo();
    ASSERT_TRUE(ann.WaitForLine("PRIVMSG #chat :Welcome to #chat, ann!").has_value());
    ann.Say("#chat", "how are you?");
    auto answer = ann.WaitForLine("PRIVMSG #chat :Good question, ann.");
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->contains("how are you?")) << answer->constData();
}

TEST_F(DemoPeerTest, AnswersPrivatelyToAPrivateMessage)
{
    joinWithDemo();
    ann.Say("Chatty", "hello there");
    EXPECT_TRUE(ann.WaitForLine("PRIVMSG ann :Hello ann!").has_value());
}

namespace {

// The texts of the main window's dialog pane.
QStringList dialogPane()
{
    return ShownTexts(IRCForm->BigText1);
}

bool paneHolds(const QString& text)
{
    return dialogPane().join('\n').contains(text);
}

} // namespace

// The program itself in #chat with the demo peer, as tools/run --local
// sets it up: the greeting and the answer show in the dialog pane.
// With CHATOVA_SCREENSHOT set, a picture of the window is saved there.
TEST_F(DemoPeerTest, TheProgramTalksWithTheDemoPeer)
{
    AppSession app;
    joinWithDemo(); // the demo peer is in the channel
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));

    // The channel typed on the Chat page and joined, then a line typed.
    ASSERT_TRUE(app.JoinWithButton(QStringLiteral("#chat")));
    EXPECT_TRUE(WaitUntil([] { return paneHolds(QStringLiteral("Welcome to #chat, NickName1!")); }))
        << dialogPane().join('\n').toStdString();
    // The names reply lists the demo peer and the test's own client beside
    // the program's nick.
    const QStringList everyone{"Chatty", "NickName1", "ann"};
    EXPECT_TRUE(WaitUntil([&] { return ShownUsers() == everyone; })) << ShownUsers().join(' ').toStdString();
    IRCForm->Edit2->setText(QStringLiteral("hello Chatty"));
    QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([] { return paneHolds(QStringLiteral("Hello NickName1! Nice to meet you")); }))
        << dialogPane().join('\n').toStdString();
    EXPECT_TRUE(paneHolds(QStringLiteral("[***SAY***] hello Chatty")));
    EXPECT_TRUE(dialogPane().filter(QStringLiteral("Hello NickName1!")).value(0).startsWith(QStringLiteral("[Chatty   ] ")));

    if (const QString file = qEnvironmentVariable("CHATOVA_SCREENSHOT"); !file.isEmpty()) {
        IRCForm->TabbedNotebook1->setCurrentWidget(IRCForm->ChatPage);
        IRCForm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
        EXPECT_TRUE(IRCForm->grab().save(file));
    }
}
