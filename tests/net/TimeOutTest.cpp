/*
 * Checks the connect time-out that socket components count down on one shared ticker. StartTimeOut
 * puts a component in TimingOrder with its count loaded, each one-second tick lowers the counts,
 * and a component that reaches zero is disarmed and raises OnTimeOut. The ticker exists only while
 * some component is armed, so the tests watch SharedTickerExists as well as the expiries. That
 * state is shared by all components, so each test has to end with nothing armed.
 */
#include "NetTest.h"

#include <memory>

namespace {

// A component whose time-out expiries are written down with their time.
struct Armable {
    // The handler keeps references to the caller's list and clock and to this object, so both must
    // outlive it and it must stay where it was built. Binding the handler is also what lets
    // StartTimeOut arm the component.
    Armable(const char* name, int16_t seconds, std::vector<std::string>& expired, const QElapsedTimer& clock)
    {
        component.SetTimeOut(seconds);
        QObject::connect(&component, &TSockCtrl::OnTimeOut, [name, &expired, &clock, this](QObject*, TSocket*) {
            expired.push_back(name);
            expiredAt = clock.elapsed();
        });
    }
    TClientSocket component;
    qint64 expiredAt = -1;
};

// The list and clock live in the fixture because the handlers of components local to a test body
// refer to them; those components are destroyed first.
class SocketTimeOut : public SocketTest {
protected:
    void SetUp() override { clock.start(); }
    QElapsedTimer clock;
    std::vector<std::string> expired;
};

TEST_F(SocketTimeOut, ArmsOnlyWithACountAndAHandler)
{
    struct Case {
        int16_t seconds;
        bool handler;
        bool arms;
    };
    // Zero, a negative count and a missing handler each prevent arming on their own; only a count
    // of 5 with a handler arms. StopTimeOut then runs in the unarmed cases too, where it must
    // change nothing.
    for (const Case test : {Case{0, true, false}, Case{-5, true, false}, Case{5, false, false}, Case{5, true, true}}) {
        TClientSocket component;
        component.SetTimeOut(test.seconds);
        if (test.handler)
            QObject::connect(&component, &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
        component.StartTimeOut();
        EXPECT_EQ(component.Timing(), test.arms) << test.seconds << " " << test.handler;
        EXPECT_EQ(TSockCtrl::SharedTickerExists(), test.arms) << test.seconds << " " << test.handler;
        component.StopTimeOut();
        EXPECT_FALSE(TSockCtrl::SharedTickerExists());
    }
}

// The lookup is covered by the time-out: an Open that fails there leaves it
// armed, and it expires with the socket as the failure left it.
TEST_F(SocketTimeOut, ExpiresOnceAfterAFailedOpenAndLeavesTheSocketAlone)
{
    TClientSocket component;
    component.SetAddress("");
    component.SetTimeOut(1);
    EventLog log(component);
    TSocket* timedOut = nullptr;
    int expiries = 0;
    // Bound before Open, because a component without a handler would not be armed.
    QObject::connect(&component, &TSockCtrl::OnTimeOut, [&](QObject* sender, TSocket* socket) {
        EXPECT_EQ(sender, &component);
        timedOut = socket;
        ++expiries;
        log.events.push_back("timeout");
    });
    clock.restart();
    EXPECT_THROW(component.Open(), ESockError);
    ASSERT_TRUE(component.Socket());
    // Taken after the failed Open, to show that the expiry neither closes nor replaces this
    // descriptor.
    const int handle = component.Socket()->Handle();

    ASSERT_TRUE(WaitUntil([&] { return expiries > 0; }));
    EXPECT_LE(clock.elapsed(), 1300);
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 8", "timeout"}));
    EXPECT_EQ(timedOut, component.Socket());
    EXPECT_EQ(component.Socket()->Handle(), handle);
    EXPECT_TRUE(DescriptorOpen(handle));
    EXPECT_FALSE(component.Connected());
    // Disarmed and the ticker gone: nothing can expire a second time.
    EXPECT_FALSE(component.Timing());
    EXPECT_FALSE(TSockCtrl::SharedTickerExists());
    EXPECT_EQ(expiries, 1);
}

TEST_F(SocketTimeOut, ComponentsExpiringOnTheSameTickGoInArmingOrder)
{
    // Both arming orders are tried, so that the order of construction cannot pass for the order of
    // arming.
    for (bool firstArmedFirst : {true, false}) {
        expired.clear();
        Armable a("a", 1, expired, clock), b("b", 1, expired, clock);
        (firstArmedFirst ? a : b).component.StartTimeOut();
        (firstArmedFirst ? b : a).component.StartTimeOut();
        EXPECT_EQ(TSockCtrl::TimingOrder().size(), 2);
        ASSERT_TRUE(WaitUntil([&] { return expired.size() == 2; }));
        EXPECT_EQ(expired, (firstArmedFirst ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"b", "a"}));
        EXPECT_FALSE(TSockCtrl::SharedTickerExists());
    }
}

// Each component counts its own seconds; one armed while the ticker runs
// gets its first tick within the second, so it lasts between TimeOut - 1
// and TimeOut seconds.
TEST_F(SocketTimeOut, EachComponentCountsItsOwnSeconds)
{
    Armable slow("slow", 2, expired, clock), quick("quick", 1, expired, clock);
    slow.component.StartTimeOut();
    // With ticks near 1000 and 2000 ms, quick is armed at about 400 and expires at the first, some
    // 600 ms later; slow needs both.
    RunEventsFor(400);
    const qint64 quickArmed = clock.elapsed();
    quick.component.StartTimeOut();
    EXPECT_EQ(TSockCtrl::TimingOrder(), (QList<TSockCtrl*>{&slow.component, &quick.component}));

    ASSERT_TRUE(WaitUntil([&] { return expired.size() == 2; }));
    EXPECT_EQ(expired, (std::vector<std::string>{"quick", "slow"}));
    EXPECT_LE(quick.expiredAt - quickArmed, 1000 + 100);
    EXPECT_GE(slow.expiredAt, 2000 - 100);
    EXPECT_LE(slow.expiredAt, 2000 + 300);
    EXPECT_FALSE(TSockCtrl::SharedTickerExists());
}

TEST_F(SocketTimeOut, ArmingAgainReloadsTheCountInPlace)
{
    Armable a("a", 2, expired, clock), b("b", 2, expired, clock);
    a.component.StartTimeOut();
    b.component.StartTimeOut();
    // One tick has taken both counts from 2 to 1. Arming a again restores only its own count and
    // keeps it ahead of b.
    ASSERT_TRUE(WaitUntil([&] { return a.component.CountDown() == 1; }));
    a.component.StartTimeOut();
    EXPECT_EQ(a.component.CountDown(), 2);
    EXPECT_EQ(b.component.CountDown(), 1);
    EXPECT_EQ(TSockCtrl::TimingOrder(), (QList<TSockCtrl*>{&a.component, &b.component}));

    b.component.StopTimeOut();
    EXPECT_TRUE(TSockCtrl::SharedTickerExists());
    EXPECT_EQ(TSockCtrl::TimingOrder(), (QList<TSockCtrl*>{&a.component}));
    a.component.StopTimeOut();
    EXPECT_FALSE(TSockCtrl::SharedTickerExists());
    EXPECT_TRUE(expired.empty());
}

// A handler's exception ends the tick and reaches the default error box;
// components armed later are counted down on the next tick only.
TEST_F(SocketTimeOut, HandlerExceptionEndsTheTick)
{
    Armable first("first", 1, expired, clock), later("later", 1, expired, clock);
    // Qt calls handlers in the order they were connected, so "first" is recorded before this one
    // throws.
    QObject::connect(&first.component, &TSockCtrl::OnTimeOut,
                     [](QObject*, TSocket*) { throw ESockError(QStringLiteral("handler failed")); });
    first.component.StartTimeOut();
    later.component.StartTimeOut();

    ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); }));
    EXPECT_EQ(Errors(), std::vector<QString>{"handler failed"});
    EXPECT_EQ(expired, std::vector<std::string>{"first"});
    EXPECT_TRUE(later.component.Timing());
    // Still 1, as the tick ended before reaching it; the next tick, near 2000 ms, expires it.
    EXPECT_EQ(later.component.CountDown(), 1);

    ASSERT_TRUE(WaitUntil([&] { return expired.size() == 2; }));
    EXPECT_GE(later.expiredAt, 2000 - 100);
    EXPECT_FALSE(TSockCtrl::SharedTickerExists());
}

TEST_F(SocketTimeOut, DestroyingAnArmedComponentDisarmsIt)
{
    // Held by pointer so that it can be destroyed while armed. It must leave TimingOrder then, or
    // the next tick would reach a destroyed component.
    auto a = std::make_unique<Armable>("a", 1, expired, clock);
    Armable b("b", 1, expired, clock);
    a->component.StartTimeOut();
    b.component.StartTimeOut();
    a.reset();
    EXPECT_EQ(TSockCtrl::TimingOrder(), (QList<TSockCtrl*>{&b.component}));
    ASSERT_TRUE(WaitUntil([&] { return !expired.empty(); }));
    EXPECT_EQ(expired, std::vector<std::string>{"b"});
}

} // namespace
