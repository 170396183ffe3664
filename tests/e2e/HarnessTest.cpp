// The harness itself: each server (ngircd and InspIRCd) comes up on its
// own port, two clients talk through it, killing it leaves no process
// behind, and the silent listener never completes a connect.
#include "tests/e2e/BothServers.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/SilentListener.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>

#include <csignal>
#include <cerrno>
#include <sys/types.h>

using namespace e2e;

namespace {

bool processGroupExists(qint64 group)
{
    return ::kill(-static_cast<pid_t>(group), 0) == 0 || errno == EPERM;
}

template <typename Server>
class Harness : public testing::Test {};

TYPED_TEST_SUITE(Harness, BothServers);

} // namespace

TYPED_TEST(Harness, TwoPeersTalkThroughTheServer)
{
    TypeParam server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();

    PeerClient ann("ann"), bob("bob");
    ASSERT_TRUE(ann.Connect(server.Port()));
    ASSERT_TRUE(bob.Connect(server.Port()));
    ASSERT_TRUE(ann.Join("#chat"));
    ASSERT_TRUE(bob.Join("#chat"));
    ann.Say("#chat", "hello bob");

    auto line = bob.WaitForLine("PRIVMSG #chat :hello bob");
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(line->startsWith(":ann!")) << line->constData();
}

TYPED_TEST(Harness, TwoServersGetTheirOwnPorts)
{
    TypeParam first, second;
    ASSERT_TRUE(first.Start()) << first.Error().toStdString();
    ASSERT_TRUE(second.Start()) << second.Error().toStdString();
    EXPECT_NE(first.Port(), second.Port());
}

TYPED_TEST(Harness, KillDropsClientsAndLeavesNoProcess)
{
    TypeParam server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    PeerClient ann("ann");
    ASSERT_TRUE(ann.Connect(server.Port()));

    const qint64 group = server.ProcessGroup();
    ASSERT_GT(group, 0);
    server.Kill();

    EXPECT_FALSE(server.Running());
    EXPECT_TRUE(WaitUntil([&] { return !ann.Connected(); }));
    EXPECT_TRUE(WaitUntil([&] { return !processGroupExists(group); }));
}

// A configuration the server refuses ends it at once, and Start says so
// instead of waiting for connections that never come.
TEST(InspircdHarness, AServerThatStopsByItselfIsReportedAsSuch)
{
    TestInspircd server;
    server.AddConfig("<include file=\"no-such-folder/no-such-file.conf\">");

    EXPECT_FALSE(server.Start());

    EXPECT_TRUE(server.Error().startsWith("the server ended at once")) << server.Error().toStdString();
    EXPECT_FALSE(server.Running());
}

TEST(SilentListenerHarness, LeavesConnectsPending)
{
    SilentListener silent;
    ASSERT_TRUE(silent.Ready());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, silent.Port());
    EXPECT_FALSE(client.waitForConnected(300));
}
