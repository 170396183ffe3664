// Lines as long as the protocol allows, from a real server: a message of
// 480 characters arrives whole in the dialog pane and the traffic log.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/TestIrcServer.h"

#include "app/Irc.h"
#include "app/Setup.h"
#include "tests/support/QtPrinters.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

using namespace e2e;

namespace {

class LongLines : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        TIniFile settings = SettingsFile();
        settings.WriteString("Personal", "NickName", "ann");
        SetupDlg->tNickName->setText("ann");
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

    const TBigText* pane = IRCForm->BigText1;
    ASSERT_TRUE(WaitUntil([pane] { return pane->Count() > 0 && pane->LineText(pane->Count() - 1).view().ends_with("!"); }));
    QString shown;
    for (int32_t i = 0; i < pane->Count(); ++i)
        shown += pane->LineText(i).toQString().mid(12);
    EXPECT_EQ(shown, QString::fromLatin1(message));
    EXPECT_TRUE(pane->LineText(0).toQString().startsWith("[b        ] "));
}

} // namespace
