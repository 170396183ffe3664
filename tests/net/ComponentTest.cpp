/*
 * Checks a TClientSocket without connecting it to a server: the settings it starts with, how one
 * setter changes what another setter wrote, and what its construction and destruction do to state
 * outside it. That outside state is the library's started flag, read through SocketsStarted(), and
 * the process's open descriptors. Both are shared by the whole process, so a component left alive
 * by one test would change the result of another. The module tests therefore end component
 * lifetimes on purpose and look at the shared state after each step.
 */
#include "NetTest.h"

#include "net/Module.h"

#include <functional>
#include <memory>

namespace {

TEST(ClientSocketComponent, StartsWithTheDefaultSettings)
{
    TClientSocket component;
    EXPECT_EQ(component.Host(), "");
    EXPECT_EQ(component.Address(), "0.0.0.0");
    EXPECT_EQ(component.Service(), "");
    EXPECT_EQ(component.Port(), 0);
    EXPECT_EQ(component.TimeOut(), 0);
    EXPECT_EQ(component.Options(), TAsyncOptions({csoRead, csoWrite}));
    EXPECT_EQ(component.Socket(), nullptr);
    EXPECT_FALSE(component.Connected());
}

// Host and Address exclude each other, so do Service and Port: the last one
// written wins.
TEST(ClientSocketComponent, AddressPropertiesExcludeEachOther)
{
    struct Case {
        const char* writes;
        std::function<void(TClientSocket&)> apply;
        const char* host;
        const char* address;
        const char* service;
        uint16_t port;
    };
    const Case cases[] = {
        {"Address then Host", [](TClientSocket& c) { c.SetAddress("10.0.0.1"); c.SetHost("irc.example"); },
         "irc.example", "", "", 0},
        {"Host then Address", [](TClientSocket& c) { c.SetHost("irc.example"); c.SetAddress("10.0.0.1"); },
         "", "10.0.0.1", "", 0},
        {"Port then Service", [](TClientSocket& c) { c.SetPort(6667); c.SetService("ircd"); },
         "", "0.0.0.0", "ircd", 0},
        {"Service then Port", [](TClientSocket& c) { c.SetService("ircd"); c.SetPort(6667); },
         "", "0.0.0.0", "", 6667},
        {"Host and Port", [](TClientSocket& c) { c.SetPort(6668); c.SetHost("irc.example"); },
         "irc.example", "", "", 6668},
        {"Address keeps Service", [](TClientSocket& c) { c.SetService("ircd"); c.SetAddress("10.0.0.2"); },
         "", "10.0.0.2", "ircd", 0},
    };
    for (const Case& test : cases) {
        TClientSocket component;
        test.apply(component);
        EXPECT_EQ(component.Host(), test.host) << test.writes;
        EXPECT_EQ(component.Address(), test.address) << test.writes;
        EXPECT_EQ(component.Service(), test.service) << test.writes;
        EXPECT_EQ(component.Port(), test.port) << test.writes;
    }
}

TEST(ClientSocketComponent, NegativeTimeOutIsStoredAsZero)
{
    // The limits of int16_t are included: -32768 has no positive counterpart in that type, so
    // flipping the sign could not handle it.
    const std::pair<int16_t, int16_t> cases[] = {{-5, 0}, {-32768, 0}, {0, 0}, {1, 1}, {30, 30}, {32767, 32767}};
    for (const auto& [written, read] : cases) {
        TClientSocket component;
        component.SetTimeOut(written);
        EXPECT_EQ(component.TimeOut(), read) << written;
    }
}

// The library is started by the first live component and cleaned up with
// the last; a later component starts it again.
TEST(SocketsModule, RunsWhileAComponentLives)
{
    ASSERT_FALSE(SocketsStarted()) << "a component of another test is still alive";
    auto first = std::make_unique<TClientSocket>();
    auto second = std::make_unique<TClientSocket>();
    EXPECT_TRUE(SocketsStarted());
    first.reset();
    // One of the two components is still alive, so destroying the other must not stop the library.
    EXPECT_TRUE(SocketsStarted());
    second.reset();
    EXPECT_FALSE(SocketsStarted());
    TClientSocket third;
    EXPECT_TRUE(SocketsStarted());
}

TEST(SocketsModule, StartUpFailsWhenNoSocketCanBeHad)
{
    ASSERT_FALSE(SocketsStarted()) << "a component of another test is still alive";
    {
        // The rehearsal goes through the steps of the attempt below: a component is made, and an
        // ESockError is thrown and caught. Its component dies with the lambda and so does not keep
        // the library started.
        NoFreeDescriptors exhausted([] {
            auto rehearsal = std::make_unique<TClientSocket>();
            try {
                throw ESockError(QStringLiteral("rehearsal"));
            } catch (const ESockError& error) {
                EXPECT_FALSE(error.Message.isEmpty());
            }
        });
        try {
            TClientSocket component;
            // Without this line a constructor that succeeded would pass unnoticed, since the
            // checks of the message sit in the handler.
            ADD_FAILURE() << "the component was created";
        } catch (const ESockError& error) {
            EXPECT_EQ(error.Message, "Can't startup WinSock");
        }
        EXPECT_FALSE(SocketsStarted());
    }
    // The block has ended and `exhausted` with it; the earlier failure must not keep a new
    // component from starting the library.
    TClientSocket component;
    EXPECT_TRUE(SocketsStarted());
}

// Handles that only the component could still reach (a socket object
// replaced by Open, a failed Open) go with the component.
TEST(SocketsModule, ComponentClosesHandlesLeftOpen)
{
    ScriptedResponder responder;
    auto component = std::make_unique<TClientSocket>();
    // Host is empty by default, so clearing Address as well leaves Open no destination, and it
    // throws.
    component->SetAddress("");
    EXPECT_THROW(component->Open(), ESockError);
    // The number is copied now because the next Open puts another socket object behind Socket().
    int first = component->Socket()->Handle();
    EXPECT_THROW(component->Open(), ESockError);
    int second = component->Socket()->Handle();
    // The system hands out the lowest free descriptor number, so equal numbers would mean the
    // first handle had been closed and reused.
    ASSERT_NE(first, second);
    EXPECT_TRUE(DescriptorOpen(first)) << "Open closed the old socket object's handle";
    EXPECT_TRUE(DescriptorOpen(second));
    component.reset();
    EXPECT_FALSE(DescriptorOpen(first));
    EXPECT_FALSE(DescriptorOpen(second));
}

} // namespace
