// Every address of a host is tried: the families alternate, a refused
// address makes way for the next at once, a silent one after 250 ms, and
// when all fail one box names the last failure.
#include "NetTest.h"
#include "net/ConnectRace.h"
#include "tests/support/CaseNames.h"

#include <QElapsedTimer>

namespace {

QList<QHostAddress> Addresses(std::initializer_list<const char*> texts)
{
    QList<QHostAddress> list;
    for (const char* text : texts)
        list.push_back(QHostAddress(QString::fromLatin1(text)));
    return list;
}

TEST(InterleaveFamilies, AlternatesStartingWithTheFirstFamily)
{
    struct Case {
        const char* what;
        QList<QHostAddress> given;
        QList<QHostAddress> tried;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"IPv6 first", Addresses({"::1", "2001:db8::1", "10.0.0.1", "10.0.0.2"}),
         Addresses({"::1", "10.0.0.1", "2001:db8::1", "10.0.0.2"})},
        {"IPv4 first", Addresses({"10.0.0.1", "::1", "2001:db8::1"}), Addresses({"10.0.0.1", "::1", "2001:db8::1"})},
        {"one family", Addresses({"10.0.0.2", "10.0.0.1"}), Addresses({"10.0.0.2", "10.0.0.1"})},
    };
    for (const Case& test : cases)
        EXPECT_EQ(InterleaveFamilies(test.given), test.tried) << test.what;
}

class AddressRace : public SocketTest {
protected:
    void Open(const QList<QHostAddress>& answer, uint16_t port = 0)
    {
        resolver = std::make_unique<FakeResolver>(0, answer);
        component.SetHost("irc.example.test");
        component.SetPort(port != 0 ? port : listener.port);
        component.SetTimeOut(10);
        QObject::connect(&component, &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
        clock.start();
        component.Open();
    }

    Listener listener; // on 127.0.0.1 only: every other loopback address refuses its port
    TClientSocket component;
    EventLog log{component};
    std::unique_ptr<FakeResolver> resolver;
    QElapsedTimer clock;
};

TEST_F(AddressRace, FirstAddressRefusesTheSecondConnects)
{
    Open(Addresses({"127.0.0.2", "127.0.0.1"}));
    ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(component.Address(), "127.0.0.1");
    EXPECT_GE(listener.Accept(), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect", "write"}));
}

// A first address that never answers (a listener whose queue is full drops
// the connect) holds the next attempt back for 250 ms, no longer.
TEST_F(AddressRace, SilentAddressGivesWayAfter250Ms)
{
    Listener full;
    ::listen(full.fd, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(full.port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&to), sizeof to);
        fillers.push_back(filler);
    }
    RunEventsFor(50); // the queue fills
    // The silent one first, on the full listener's port; the second family
    // is IPv6 loopback, where a listener of this test waits on that port.
    const int v6 = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 here{};
    here.sin6_family = AF_INET6;
    here.sin6_port = htons(full.port);
    here.sin6_addr = in6addr_loopback;
    if (::bind(v6, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 || ::listen(v6, 4) != 0) {
        ::close(v6);
        for (int filler : fillers)
            ::close(filler);
        GTEST_SKIP() << "no IPv6 loopback";
    }
    Open(Addresses({"127.0.0.1", "::1"}), full.port);
    ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); }, 3000));
    EXPECT_GE(clock.elapsed(), TConnectRace::AttemptDelayMs - 10);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(component.Address().toQString(), "::1");
    ::close(v6);
    for (int filler : fillers)
        ::close(filler);
}

TEST_F(AddressRace, HundredRefusingAddressesEndInOneBoxSoon)
{
    QList<QHostAddress> refusing;
    for (int i = 2; i < 102; ++i)
        refusing.push_back(QHostAddress(QStringLiteral("127.0.1.%1").arg(i)));
    Open(refusing);
    ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); }, 3000));
    EXPECT_LT(clock.elapsed(), 2000);
    RunEventsFor(300);
    EXPECT_EQ(Errors(), std::vector<QString>{"Open failed: " + ErrorInWords(10061).toQString()});
    EXPECT_FALSE(component.Connected());
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    EXPECT_FALSE(log.Has("connect"));
}

// localhost, answered as a hosts file with both loopbacks answers it (::1
// first), connects whether the server listens on 127.0.0.1 only or on ::1
// only.
TEST_F(AddressRace, LocalhostConnectsOnEitherLoopback)
{
    const int v6 = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int only = 1;
    ::setsockopt(v6, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    sockaddr_in6 here{};
    here.sin6_family = AF_INET6;
    here.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof here;
    if (::bind(v6, reinterpret_cast<sockaddr*>(&here), length) != 0 || ::listen(v6, 4) != 0
        || ::getsockname(v6, reinterpret_cast<sockaddr*>(&here), &length) != 0) {
        ::close(v6);
        GTEST_SKIP() << "no IPv6 loopback";
    }
    struct Case {
        const char* what;
        uint16_t port;
        const char* address;
    };
    const Case cases[] = {
        {"IPv4 only", listener.port, "127.0.0.1"},
        {"IPv6 only", ntohs(here.sin6_port), "::1"},
    };
    FakeResolver hostsFile(0, Addresses({"::1", "127.0.0.1"}));
    for (const Case& test : cases) {
        TClientSocket target;
        EventLog events(target);
        target.SetHost("localhost");
        target.SetPort(test.port);
        target.Open();
        EXPECT_TRUE(WaitUntil([&] { return events.Has("connect"); }, 3000)) << test.what;
        EXPECT_EQ(target.Address().toQString(), test.address) << test.what;
    }
    ::close(v6);
    EXPECT_TRUE(Errors().empty());
}

} // namespace
