// The socket component over IPv6: an address given as Address or as Host,
// localhost on the IPv6 loopback, the zone of a link-local address, and a
// TLS certificate checked against the IPv6 address the user gave.
#include "NetTest.h"
#include "TlsTestSupport.h"

#include <net/if.h>

namespace {

// Holds a listener on the IPv6 loopback for the tests that connect. On a machine without ::1 those
// tests are skipped, not failed.
class IPv6 : public SocketTest {
protected:
    void SetUp() override
    {
        // The listener is a member and so already built when SetUp runs. A skip here also keeps
        // the test body from running.
        if (!listener.Listening())
            GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    }

    Listener listener{AF_INET6};
};

TEST_F(IPv6, AnAddressGivenAsAddressOrAsHostIsConnectedTo)
{
    struct Case {
        const char* what;
        bool asHost;
        const char* given;
    };
    // The last row shows that a host is reported in its short form: "0:0:0:0:0:0:0:1" is read back
    // as "::1".
    const Case cases[] = {
        {"Address", false, "::1"},
        {"Host", true, "::1"},
        {"Host written in full", true, "0:0:0:0:0:0:0:1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TClientSocket component;
        EventLog log(component);
        if (test.asHost)
            component.SetHost(test.given);
        else
            component.SetAddress(test.given);
        component.SetPort(listener.port);
        component.Open();
        EXPECT_GE(listener.Accept(), 0);
        ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); }));
        // The whole list is compared, so an extra, missing or reordered event fails as well.
        EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect", "write"}));
        // The address the connection went to, as the program shows it.
        EXPECT_EQ(component.Address(), test.asHost ? "::1" : test.given);
        // The family is checked first because the V6 fields mean something only for AF_INET6. The
        // port is kept in network byte order, hence the htons in the comparison.
        const TSockAddr& peer = component.Socket()->SockAddr();
        EXPECT_EQ(peer.Any.sa_family, AF_INET6);
        EXPECT_EQ(peer.V6.sin6_port, htons(listener.port));
        EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&peer.V6.sin6_addr));
    }
    EXPECT_TRUE(Errors().empty());
}

// Not the resolver's seam: the system's lookup, whatever this machine's
// hosts file says of localhost.
TEST_F(IPv6, LocalhostIsTheLoopbackOfBothFamilies)
{
    Listener v4;
    struct Case {
        const char* host;
        uint16_t port;
        const char* address;
    };
    // The last two rows cover other spellings that count as localhost: capitals with a closing
    // dot, and a name below it.
    const Case cases[] = {
        {"localhost", listener.port, "::1"},
        {"localhost", v4.port, "127.0.0.1"},
        {"LOCALHOST.", listener.port, "::1"},
        {"irc.localhost", listener.port, "::1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.host) + " to " + test.address);
        TClientSocket component;
        EventLog log(component);
        component.SetHost(test.host);
        component.SetPort(test.port);
        component.Open();
        ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); }, 3000));
        EXPECT_EQ(component.Address().toQString(), test.address);
    }
    EXPECT_TRUE(Errors().empty());
}

// Only converts addresses and connects to nothing, so it stands outside the fixture and also runs
// where ::1 is missing.
TEST(SockAddr, TheZoneOfAnAddressNamesTheInterfaceToReachItThrough)
{
    struct Case {
        const char* address;
        uint32_t scope;
    };
    // A zone may be a name or a number. The index of "lo" is asked of the system, 7 is taken as it
    // stands without needing such an interface, and an unknown name gives 0, the same as no zone.
    const Case cases[] = {
        {"fe80::1%lo", ::if_nametoindex("lo")},
        {"fe80::1%7", 7},
        {"fe80::1%nosuch0", 0},
        {"fe80::1", 0},
        {"2001:db8::1", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.address);
        const TSockAddr peer = SockAddrOf(QHostAddress(QString::fromLatin1(test.address)), 6667);
        EXPECT_EQ(peer.Any.sa_family, AF_INET6);
        EXPECT_EQ(peer.V6.sin6_scope_id, test.scope);
        EXPECT_EQ(peer.V6.sin6_port, htons(6667));
        EXPECT_EQ(SockAddrLength(peer), sizeof(sockaddr_in6));
    }
    const TSockAddr v4 = SockAddrOf(QHostAddress(QStringLiteral("192.0.2.1")), 6697);
    EXPECT_EQ(v4.Any.sa_family, AF_INET);
    EXPECT_EQ(v4.V4.sin_addr.s_addr, htonl(0xc0000201));
    EXPECT_EQ(SockAddrLength(v4), sizeof(sockaddr_in));
}

// A TLS server on ::1: its certificate proves the connection only when it
// holds that address.
TEST_F(IPv6, ACertificateProvesAnIPv6AddressThatItHolds)
{
    tlstest::TestAuthority authority;
    tlstest::TrustOnly trust(authority);
    struct Case {
        const char* what;
        const char* altNames;
        QString failure; // empty: connected
    };
    // "IP:::1" is the prefix "IP:" followed by the address ::1. The "DNS:localhost" row fails
    // although that name leads to ::1, because an address is matched against the certificate's
    // addresses and not its names.
    const Case cases[] = {
        {"the address", "IP:::1", ""},
        {"the address among others", "DNS:irc.example.test,IP:2001:db8::1,IP:::1", ""},
        {"another address", "IP:2001:db8::1", "TLS: certificate is for 2001:db8::1, not ::1"},
        {"the IPv4 loopback", "IP:127.0.0.1", "TLS: certificate is for 127.0.0.1, not ::1"},
        {"a name for it", "DNS:localhost", "TLS: certificate is for localhost, not ::1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TClientSocket component;
        EventLog log(component);
        std::vector<QString> failures;
        QObject::connect(&component, &TClientSocket::OnConnectFailed,
                         [&](QObject*, TSocket*, const QString& text) { failures.push_back(text); });
        component.SetHost("::1");
        component.SetPort(listener.port);
        // With the secure socket class the connect event has to wait for the certificate check: in
        // the failing rows the server accepts the TCP connection, yet no "connect" may be logged.
        component.Open(&SocketClass<TSecureSocket>);
        const int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        tlstest::TlsPeer server(peer, authority.IssueFor(test.altNames));
        // Waits for either outcome, so that a refused certificate ends the wait at once instead of
        // using up the 3000 ms.
        ASSERT_TRUE(WaitUntil([&] { return log.Has("connect") || !failures.empty(); }, 3000));
        if (test.failure.isEmpty()) {
            EXPECT_TRUE(failures.empty());
            EXPECT_TRUE(component.Connected());
        } else {
            // Comparing with a list of one also proves that the failure is reported only once.
            EXPECT_EQ(failures, std::vector<QString>{test.failure});
            EXPECT_FALSE(log.Has("connect"));
        }
        // The client can reach its verdict before the server has finished its side, so Accepted()
        // is read only after the server's handshake is over.
        ASSERT_TRUE(WaitUntil([&] { return server.HandshakeOver(); }));
        EXPECT_EQ(server.Accepted(), test.failure.isEmpty());
        EXPECT_EQ(server.ServerName(), "") << "an address is never sent as the server's name";
    }
}

} // namespace
