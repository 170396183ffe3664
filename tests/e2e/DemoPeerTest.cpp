// The demo peer that tools/run --local starts: it sits in #chat, greets
// whoever joins and answers what is said there.
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"

#include <gtest/gtest.h>

#include <QProcess>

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
