// Host names are looked up while the event loop runs: a slow resolver
// leaves the window alive, the time-out covers the lookup, an attempt given
// up drops the answer, and a name that names nothing fails as a connect
// that was refused.
#include "NetTest.h"

#include <QElapsedTimer>

#include <functional>

namespace {

const QList<QHostAddress> Loopback{QHostAddress(QHostAddress::LocalHost)};

class Lookup : public SocketTest {
protected:
    void Aim(TClientSocket& target)
    {
        target.SetHost("irc.example.test");
        target.SetPort(listener.port);
        target.SetTimeOut(5);
        QObject::connect(&target, &TSockCtrl::OnTimeOut, [this](QObject*, TSocket*) { log.events.push_back("timeout"); });
    }
    bool ConnectWaiting() const
    {
        pollfd waiting{listener.fd, POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 1;
    }

    Listener listener;
    TClientSocket component;
    EventLog log{component};
};

TEST_F(Lookup, SlowResolverLeavesTheEventLoopRunning)
{
    FakeResolver resolver(5000, Loopback);
    Aim(component);
    component.SetTimeOut(10); // longer than the resolver takes
    // A timer like the window's clock: the longest gap between its ticks
    // is how long the window could not paint or take a key.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer clockTick;
    QObject::connect(&clockTick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    QElapsedTimer clock;
    clock.start();
    component.Open();
    EXPECT_LT(clock.elapsed(), 100) << "Open waited for the resolver";
    sinceTick.start();
    clockTick.start(10);

    ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); }, 8000));
    EXPECT_GE(listener.Accept(), 0);
    EXPECT_GE(clock.elapsed(), 5000) << "the connect did not wait for the answer";
    EXPECT_LT(longestGap, 100);
    EXPECT_EQ(resolver.names, QStringList{"irc.example.test"});
    EXPECT_EQ(component.Address(), "127.0.0.1");
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect", "write"}));
}

// However the attempt is given up while the resolver works, its answer
// starts no connect.
TEST_F(Lookup, AnswerAfterTheAttemptWasGivenUpIsDropped)
{
    struct Case {
        const char* what;
        int16_t timeOut;
        std::function<void(TClientSocket&)> giveUp;
    };
    const Case cases[] = {
        {"Close", 5, [](TClientSocket& c) { c.Close(); }},
        {"another Open", 5, [](TClientSocket& c) { c.SetAddress(""); EXPECT_THROW(c.Open(), ESockError); }},
        {"the time-out", 1, [](TClientSocket& c) { ASSERT_TRUE(WaitUntil([&] { return !c.Timing(); })); }},
    };
    FakeResolver resolver(1500, Loopback);
    for (const Case& test : cases) {
        responder.boxes.clear();
        TClientSocket target;
        EventLog events(target);
        Aim(target);
        target.SetTimeOut(test.timeOut);
        target.Open();
        test.giveUp(target);
        // Past the time the answer would have come.
        RunEventsFor(1700);
        EXPECT_FALSE(ConnectWaiting()) << test.what;
        EXPECT_FALSE(target.Connected()) << test.what;
        EXPECT_FALSE(events.Has("connect")) << test.what;
        EXPECT_TRUE(Errors().empty()) << test.what;
    }
}

TEST_F(Lookup, TimeOutCoversTheLookup)
{
    FakeResolver resolver(3000, Loopback);
    Aim(component);
    component.SetTimeOut(1);
    QElapsedTimer clock;
    clock.start();
    component.Open();
    ASSERT_TRUE(WaitUntil([&] { return log.Has("timeout"); }));
    EXPECT_LE(clock.elapsed(), 1300);
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 8", "timeout"}));
}

// A name that names nothing fails as a refused connect does: in the error
// box while nothing takes the failure, the handle closed and the time-out
// left armed.
TEST_F(Lookup, NameThatResolvesToNothingReachesTheErrorBox)
{
    FakeResolver resolver(10, {});
    Aim(component);
    component.Open();
    ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); }));
    EXPECT_EQ(Errors(), std::vector<QString>{"Can't find host irc.example.test"});
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    EXPECT_TRUE(component.Timing());
    EXPECT_EQ(log.events, std::vector<std::string>{"info 1"});
}

// With a handler bound, the failure goes to it, with no box, as soon as the
// resolver has answered.
TEST_F(Lookup, NameThatResolvesToNothingIsAFailedConnect)
{
    FakeResolver resolver(10, {});
    Aim(component);
    std::vector<QString> failures;
    QObject::connect(&component, &TClientSocket::OnConnectFailed,
                     [&](QObject*, TSocket* socket, const QString& text) {
                         EXPECT_EQ(socket, component.Socket());
                         failures.push_back(text);
                     });
    QElapsedTimer clock;
    clock.start();
    component.Open();
    ASSERT_TRUE(WaitUntil([&] { return !failures.empty(); }));
    EXPECT_LT(clock.elapsed(), 1000);
    RunEventsFor(100);
    EXPECT_EQ(failures, std::vector<QString>{"Can't find host irc.example.test"});
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(component.Connected());
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    EXPECT_FALSE(ConnectWaiting());
}

} // namespace
