// What the server and a second client say, shown as it is, against both
// real servers: the server's time, the statistics letter asked for, an
// invitation, a topic with formatting codes, and a history query that
// leaves the Who Is box's nick alone.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/BothServers.h"
#include "tests/e2e/PeerClient.h"
#include "tests/support/PaneTexts.h"

#include "app/Irc.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

using namespace e2e;

namespace {

template <typename Server>
class ServerTexts : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(opbot.Connect(server.Port()));
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
        // The login's last lines are in before a test's query.
        ASSERT_TRUE(app.WaitForTraffic(" 376 ann ", clBlue).has_value());
    }

    // Runs a menu entry with the prompt answered by OK and value.
    void choose(QAction* entry, const QString& value)
    {
        app.boxes.answers.push_back({true, value});
        entry->trigger();
    }
    std::vector<QString> informations() const { return app.boxes.messages(TMsgDlgType::mtInformation); }

    Server server;
    PeerClient opbot{"opbot"};
    AppSession app;
};

TYPED_TEST_SUITE(ServerTexts, BothServers);

// Both servers write the date with the year.
TYPED_TEST(ServerTexts, TimeShowsTheServersTimeText)
{
    this->choose(IRCForm->TIME1, "");

    ASSERT_TRUE(WaitUntil([this] { return !this->informations().empty(); }));
    const QString shown = this->informations().back();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("[%1] ").arg(QString::fromLatin1(TypeParam::Name))))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::number(QDate::currentDate().year()))) << shown.toStdString();
}

TYPED_TEST(ServerTexts, StatsAsksForTheUpTimeAndItsAnswerFillsTheServerBox)
{
    ServerBox->hide();
    this->choose(IRCForm->STATS1, "u");

    EXPECT_EQ(this->app.boxes.boxes.back().preset, "u");
    ASSERT_TRUE(this->app.WaitForTraffic("STATS u\r\n", clRed).has_value());
    ASSERT_TRUE(WaitUntil([] { return ServerBox->isVisible(); }));
    const QStringList shown = ShownTexts(ServerBox->BigText1);
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith(" Server ") && shown[0].contains(" days")) << shown[0].toStdString();
    EXPECT_TRUE(this->app.boxes.messages(TMsgDlgType::mtError).empty());
}

TYPED_TEST(ServerTexts, APeersInvitationShowsItsLineAndJoinTakesIt)
{
    ASSERT_TRUE(this->opbot.Join("#elsewhere"));

    this->opbot.Send("INVITE ann #elsewhere");

    ASSERT_TRUE(WaitUntil([] { return PaneHas(IRCForm->BigText2, "*** opbot invites you to #elsewhere"); }))
        << ShownTexts(IRCForm->BigText2).join('\n').toStdString();
    EXPECT_FALSE(PaneHasLineStarting(IRCForm->BigText2, "->[INVITE]"));
    EXPECT_FALSE(PaneHas(IRCForm->BigText2, "? *** -  #elsewhere"));
    EXPECT_EQ(IRCForm->Topic->currentText(), "#elsewhere");
    EXPECT_TRUE(this->app.JoinWithButton("#elsewhere"));
}

TYPED_TEST(ServerTexts, ATopicWithColourCodesReadsClean)
{
    ASSERT_TRUE(this->opbot.Join("#chat"));
    this->opbot.Send("TOPIC #chat :\x02" "Bold\x02 topic in \x03" "04red\x03");
    ASSERT_TRUE(this->opbot.WaitForLine(" TOPIC #chat ").has_value());

    // The topic of the joined channel comes with the join.
    ASSERT_TRUE(this->app.JoinWithButton("#chat"));
    EXPECT_TRUE(WaitUntil([] { return IRCForm->TopicLine->text() == "Bold topic in red"; }))
        << IRCForm->TopicLine->text().toStdString();

    this->opbot.Send("TOPIC #chat :now \x1fplain\x1f again");
    EXPECT_TRUE(WaitUntil([] { return IRCForm->TopicLine->text() == "now plain again"; }))
        << IRCForm->TopicLine->text().toStdString();
}

// InspIRCd keeps the history of a nick that has just left (ngircd only of
// those that stayed for half a minute): its WHOWAS answer for carl, whose
// server line looks like a WHOIS one, leaves the box showing opbot alone.
TEST(ServerTextsOnInspircd, AHistoryQueryLeavesTheWhoIsBoxOfAnotherNickAlone)
{
    TestInspircd server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    AppSession app;
    app.SetNickNames("ann", "ann2");
    PeerClient opbot("opbot"), carl("carl");
    ASSERT_TRUE(opbot.Connect(server.Port()));
    ASSERT_TRUE(carl.Connect(server.Port()));
    carl.Send("QUIT");
    ASSERT_TRUE(carl.WaitForLine("ERROR").has_value());
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));

    app.boxes.answers.push_back({true, "opbot"});
    IRCForm->Whois1->trigger();
    ASSERT_TRUE(app.WaitForTraffic(" 318 ", clBlue).has_value());
    const QString serverField = WhoisBox->Edit6->text();
    ASSERT_TRUE(serverField.startsWith(QString::fromLatin1(TestInspircd::Name))) << serverField.toStdString();

    app.boxes.answers.push_back({true, "carl"});
    IRCForm->Whowas1->trigger();
    ASSERT_TRUE(app.WaitForTraffic(" 312 ann carl ", clBlue).has_value());
    ASSERT_TRUE(app.WaitForTraffic(" 369 ", clBlue).has_value());

    EXPECT_EQ(WhoisBox->Edit1->text(), "opbot");
    EXPECT_EQ(WhoisBox->Edit6->text(), serverField);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtInformation).size(), 1u); // carl's history line
}

} // namespace
