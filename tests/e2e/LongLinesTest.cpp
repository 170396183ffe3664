// Lines as long as the protocol allows, from a real server: the names
// reply of a channel of 81 users and a message of 480 characters arrive
// whole in the user list, the dialog pane and the traffic log; messages
// typed longer than a line reach the other client whole, in pieces.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"
#include "tests/e2e/TypedLongMessages.h"
#include "tests/support/PaneTexts.h"

#include "app/Irc.h"
#include "tests/support/QtPrinters.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <vector>

using namespace e2e;

namespace {

class LongLines : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    }

    // The traffic log's rows from the one that starts the line, joined
    // for as long as they make up its start.
    QString loggedLine(const QString& start, int rows)
    {
        const std::optional<int> first = app.WaitForTraffic(start, clBlue);
        if (!first)
            return {};
        const std::vector<TrafficLine> log = app.TrafficLog();
        QString text;
        for (int i = *first; i < *first + rows && i < int(log.size()); ++i)
            text += log[size_t(i)].text;
        return text;
    }

    TestIrcServer server;
    AppSession app;
};

TEST_F(LongLines, NamesOfEightyOneUsersFillTheUserListWhole)
{
    // Eighty members of nine characters each make the server's names
    // reply one line of about 500 bytes and a second one.
    std::vector<std::unique_ptr<PeerClient>> members;
    QStringList expected{"ann"};
    for (int i = 0; i < 80; ++i) {
        const QByteArray nick = "member" + QByteArray::number(100 + i);
        members.push_back(std::make_unique<PeerClient>(nick));
        ASSERT_TRUE(members.back()->Connect(server.Port())) << nick.toStdString();
        ASSERT_TRUE(members.back()->Join("#big")) << nick.toStdString();
        expected << QString::fromLatin1(nick);
    }
    expected.sort();

    ASSERT_TRUE(app.JoinWithButton("#big"));

    ASSERT_TRUE(app.WaitForTraffic(" 366 ann #big ", clBlue).has_value());
    const std::optional<int> names = app.FindTraffic(" 353 ann ", clBlue);
    ASSERT_TRUE(names.has_value());
    // The first names line goes on beyond a row of the log.
    EXPECT_EQ(app.TrafficLog()[size_t(*names)].text.size(), 255);
    EXPECT_EQ(ShownUsers(), expected);
}

TEST_F(LongLines, MessageOfFourHundredEightyCharactersShowsWhole)
{
    // A one-letter nick leaves the relayed line room for all of it.
    PeerClient b("b");
    ASSERT_TRUE(b.Connect(server.Port()));
    QByteArray message;
    for (int word = 0; message.size() < 480; ++word)
        message += "word" + QByteArray::number(word) + " ";
    message.truncate(479);
    message += "!";
    IRCForm->BigText1->resize(517, 225);

    b.Say("ann", message);

    // The server relays it as a line of more than 500 bytes.
    const QString wire = ":b!~b@127.0.0.1 PRIVMSG ann :" + QString::fromLatin1(message);
    ASSERT_GT(wire.size(), 500);
    EXPECT_EQ(loggedLine(":b!", 2), wire);

    // It waits in the private talk with b, marked as private.
    ASSERT_TRUE(WaitUntil([] { return !TalkTexts("b").isEmpty() && TalkTexts("b").back().endsWith("!"); }));
    QString shown;
    for (const QString& row : TalkTexts("b"))
        shown += row.mid(12);
    EXPECT_EQ(shown, "(private) " + QString::fromLatin1(message));
    EXPECT_TRUE(TalkTexts("b").front().startsWith("[b        ] "));
}

TEST_F(LongLines, TypedMessagesLongerThanALineArriveWhole)
{
    PeerClient b("b");
    ASSERT_TRUE(b.Connect(server.Port()));
    IRCForm->UserName->setText("b");
    for (const TTypedLongMessage& t : TypedLongMessages("b")) {
        t.kind->setChecked(true);
        IRCForm->Edit2->setText(t.text);
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);

        int pieces = 0;
        ExpectArrivesWhole(b, t, 3000, pieces);
        EXPECT_GE(pieces, 2);
    }
}

} // namespace
