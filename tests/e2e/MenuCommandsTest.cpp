// The menu commands against a real server: the server queries and their
// answers in the boxes, WHOIS and WHOWAS, INVITE and KICK as a second
// client sees them, the nick change, and another client's CTCP request
// answered. The mode dialogs have tests of their own (ModeDialogsTest).
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <algorithm>

using namespace e2e;

namespace {

class MenuCommands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port())) << trafficText().toStdString();
    }

    // Joins the channel as the user does (the commands act on the channel
    // field's text), and waits for its names.
    bool join(const QString& channel)
    {
        return app.JoinWithButton(channel) && WaitUntil([] { return IRCForm->ListBox1->count() > 0; });
    }

    // Runs a menu entry with the prompt answered by OK and value.
    void choose(QAction* entry, const QString& value)
    {
        app.boxes.answers.push_back({true, value});
        entry->trigger();
    }

    std::vector<QString> messages(TMsgDlgType type) const { return app.boxes.messages(type); }
    bool waitForMessage(TMsgDlgType type, size_t count) const
    {
        return WaitUntil([&] { return messages(type).size() >= count; });
    }

    QString trafficText() const
    {
        QStringList lines;
        for (const TrafficLine& line : app.TrafficLog())
            lines << line.text;
        return lines.join('\n');
    }

    TestIrcServer server;
    AppSession app;
};

TEST_F(MenuCommands, ServerQueriesAnswerInTheirBoxes)
{
    ASSERT_TRUE(join("#chat"));
    ServerBox->hide();

    choose(IRCForm->VERSION1, "");
    ASSERT_TRUE(waitForMessage(TMsgDlgType::mtInformation, 1)) << trafficText().toStdString();
    EXPECT_TRUE(messages(TMsgDlgType::mtInformation).back().startsWith("[irc.chatova.test] ngIRCd-"))
        << messages(TMsgDlgType::mtInformation).back().toStdString();

    choose(IRCForm->TIME1, "");
    ASSERT_TRUE(waitForMessage(TMsgDlgType::mtInformation, 2)) << trafficText().toStdString();
    EXPECT_TRUE(messages(TMsgDlgType::mtInformation).back().startsWith("[irc.chatova.test] "));

    // Each query's replies come into an emptied box, which its closing
    // reply shows. Statistics are asked for the up time, the prompt's
    // letter; this server has no administrator lines configured.
    struct Query {
        QAction* entry;
        const char* value;
        const char* closingReply;
        QStringList lines;
    };
    const Query queries[] = {
        {IRCForm->STATS1, "u", " 219 ann u ", {" Server Up "}},
        {IRCForm->LINKS1, "", " 365 ann ", {" irc.chatova.test irc.chatova.test"}},
        {IRCForm->DESCRIPTION1, "", " 374 ann ", {" ngIRCd 26.1-", " Birth Date: ", " On-line since "}},
        {IRCForm->Administrator1, "", " 259 ann ", {"", "", ""}},
    };
    for (const Query& query : queries) {
        SCOPED_TRACE(query.entry->text().toStdString());
        ServerBox->hide();
        const int from = int(app.TrafficLog().size());
        choose(query.entry, query.value);
        ASSERT_TRUE(app.WaitForTraffic(query.closingReply, clBlue, from).has_value()) << trafficText().toStdString();
        EXPECT_TRUE(ServerBox->isVisible());
        const QStringList shown = ShownTexts(ServerBox->BigText1);
        ASSERT_EQ(shown.size(), query.lines.size()) << shown.join('\n').toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(query.lines[i])) << shown[i].toStdString();
    }
    EXPECT_TRUE(messages(TMsgDlgType::mtError).empty());
}

TEST_F(MenuCommands, WhoisAndWhowasFillTheWhoIsBoxOrShowTheError)
{
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));

    choose(IRCForm->Whois1, "bob");
    ASSERT_TRUE(WaitUntil([] { return WhoisBox->isVisible() && !WhoisBox->Edit6->text().isEmpty(); }));
    EXPECT_EQ(WhoisBox->Edit1->text(), "bob");
    EXPECT_EQ(WhoisBox->Edit2->text(), "Test peer bob");

    choose(IRCForm->Whois1, "nobody");
    ASSERT_TRUE(waitForMessage(TMsgDlgType::mtError, 1));
    EXPECT_TRUE(messages(TMsgDlgType::mtError).back().startsWith("ann nobody ")) << messages(TMsgDlgType::mtError).back().toStdString();

    // This server keeps no history of clients that were on for less than
    // half a minute, so a nick that just left is unknown to WHOWAS too.
    choose(IRCForm->Whowas1, "bob");
    ASSERT_TRUE(waitForMessage(TMsgDlgType::mtError, 2)) << trafficText().toStdString();
    EXPECT_EQ(messages(TMsgDlgType::mtError).back(), "ann bob There was no such nickname  ");
    EXPECT_TRUE(PaneHasLineStarting(IRCForm->BigText2, "*** ERROR : ann bob There was no such nickname"));
}

TEST_F(MenuCommands, InviteKickAndNickChangeReachTheOtherClient)
{
    ASSERT_TRUE(join("#chat"));
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));

    choose(IRCForm->Invite1, "bob");
    const auto invite = bob.WaitForLine(" INVITE bob ");
    ASSERT_TRUE(invite.has_value());
    EXPECT_TRUE(invite->startsWith(":ann!")) << invite->toStdString();
    EXPECT_TRUE(invite->endsWith("#chat")) << invite->toStdString();

    ASSERT_TRUE(bob.Join("#chat"));
    choose(IRCForm->ChangeNickname1, "annie");
    EXPECT_EQ(app.boxes.boxes.back().preset, "ann");
    const auto nick = bob.WaitForLine(" NICK ");
    ASSERT_TRUE(nick.has_value());
    EXPECT_TRUE(nick->startsWith(":ann!")) << nick->toStdString();
    EXPECT_TRUE(nick->endsWith("annie")) << nick->toStdString();
    // The nick in use follows the server's echo of the change.
    EXPECT_TRUE(WaitUntil([] { return CurrentNick == "annie"; }));
    EXPECT_EQ(IRCForm->PNickName->text(), "annie");

    choose(IRCForm->Kick1, "bob");
    const auto kick = bob.WaitForLine(" KICK #chat bob");
    ASSERT_TRUE(kick.has_value());
    EXPECT_TRUE(kick->startsWith(":annie!")) << kick->toStdString();
    ASSERT_TRUE(WaitUntil([] { return IRCForm->ListBox1->findItems("bob", Qt::MatchExactly).isEmpty(); }));
    EXPECT_TRUE(messages(TMsgDlgType::mtError).empty());
}

TEST_F(MenuCommands, ALineBreakInAPromptIsNeverASecondCommand)
{
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));

    choose(IRCForm->Whois1, "bob\r\nQUIT :typed");
    choose(IRCForm->SUMMON1, "bob\nPRIVMSG bob :pasted");
    choose(IRCForm->Whowas1, QStringLiteral("bob") + QChar(0) + "PRIVMSG bob :after a NUL");

    ASSERT_TRUE(WaitUntil([] { return WhoisBox->isVisible() && WhoisBox->Edit1->text() == "bob"; }))
        << trafficText().toStdString();
    // Only the text before the line break went out: the server answered
    // each query, and the connection is still up.
    ASSERT_TRUE(app.WaitForTraffic(" 369 ann bob ", clBlue).has_value()) << trafficText().toStdString();
    EXPECT_TRUE(IRCForm->ClientSocket1->Connected());
    EXPECT_TRUE(app.FindTraffic(" 445 ann :SUMMON has been disabled", clBlue).has_value());
    bob.Say("ann", "still there?");
    ASSERT_TRUE(app.WaitForTraffic("PRIVMSG ann :still there?", clBlue).has_value());
    for (const QByteArray& line : bob.Lines())
        EXPECT_FALSE(line.contains("PRIVMSG bob")) << line.toStdString();
}

TEST_F(MenuCommands, AnotherClientsVersionRequestGetsOneNotice)
{
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));

    for (int i = 0; i < 5; ++i)
        bob.Say("ann", "\x01VERSION\x01");

    const auto answer = bob.WaitForLine(" NOTICE bob :");
    ASSERT_TRUE(answer.has_value()) << trafficText().toStdString();
    EXPECT_TRUE(answer->startsWith(":ann!")) << answer->toStdString();
    EXPECT_TRUE(answer->endsWith(" NOTICE bob :\x01VERSION Chatova 1.0\x01")) << answer->toStdString();
    ASSERT_TRUE(WaitUntil([] { return IRCForm->BigText2->Count() >= 5; }));
    // A line the program sends after the burst reaches bob after any
    // answer it gave to the burst.
    IRCForm->SendMsgToServer("PRIVMSG bob :sync");
    ASSERT_TRUE(bob.WaitForLine(" PRIVMSG bob :sync").has_value());
    EXPECT_EQ(std::count_if(bob.Lines().begin(), bob.Lines().end(),
                            [](const QByteArray& line) { return line.contains(" NOTICE bob :"); }),
              1)
        << "the burst is answered once";
    EXPECT_EQ(ShownTexts(IRCForm->BigText2).count("[bob] asks VERSION"), 5);
}

} // namespace
