// Several ranks of one user, against InspIRCd with multi-prefix offered:
// the program requests it without any account, the names reply lists
// every rank ("@+bob"), the list shows the highest, and once that is taken
// the next one shows.
#include "AppSession.h"
#include "PeerClient.h"
#include "TestInspircd.h"

#include "app/ConnectionState.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

TEST(MultiPrefix, EveryRankOfTheNamesReplyIsKept)
{
    TestInspircd server;
    server.AddConfig("<module name=\"cap\">\n<module name=\"namesx\">");
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(server.Port()));
    ASSERT_TRUE(bob.Join("#ranks"));
    bob.Send("MODE #ranks +v bob");
    ASSERT_TRUE(bob.WaitForLine([](const QByteArray& line) { return line.contains("MODE #ranks +v"); }));

    AppSession app;
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    EXPECT_TRUE(app.FindTraffic(QStringLiteral("CAP REQ :multi-prefix"), clRed).has_value());
    ASSERT_TRUE(app.JoinWithButton(QStringLiteral("#ranks")));
    ASSERT_TRUE(app.FindTraffic(QStringLiteral("@+bob"), clBlue).has_value()) << "the server lists both ranks";
    EXPECT_TRUE(WaitUntil([] { return ShownEntries().contains(QStringLiteral("@bob")); }))
        << ShownEntries().join(' ').toStdString();

    bob.Send("MODE #ranks -o bob");
    EXPECT_TRUE(WaitUntil([] { return ShownEntries().contains(QStringLiteral("+bob")); }))
        << ShownEntries().join(' ').toStdString();
}

} // namespace
