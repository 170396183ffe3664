// Which names a certificate proves: the TLS session of one connection
// against a server end whose certificate holds the names of each case, with
// no name lookup in between (the server is the other end of a socket pair).
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

using tlstest::TestAuthority;
using tlstest::TrustOnly;

namespace {

// Runs the client's handshake to its end: "" when the server is proved,
// else the failure's text.
std::string HandshakeWith(TestAuthority& authority, const std::string& altNames, const std::string& host)
{
    return tlstest::ClientHandshake(authority.IssueFor(altNames), host).failure;
}

TEST(TlsName, OpenSslMatchesTheTypedNameAgainstTheCertificate)
{
    TestAuthority authority;
    TrustOnly trust(authority);
    struct Case {
        const char* altNames;
        const char* host;
        const char* failure; // "" for a proved server
    };
    const Case cases[] = {
        {"DNS:irc.example.test", "irc.example.test", ""},
        {"DNS:irc.example.test", "IRC.Example.TEST", ""},
        {"DNS:other.example.test,DNS:irc.example.test", "irc.example.test", ""},
        {"DNS:*.example.test", "irc.example.test", ""},
        // A wildcard stands for exactly one whole label.
        {"DNS:*.example.test", "example.test", "TLS: certificate is for *.example.test, not example.test"},
        {"DNS:*.example.test", "a.irc.example.test", "TLS: certificate is for *.example.test, not a.irc.example.test"},
        {"DNS:irc*.example.test", "irc1.example.test", "TLS: certificate is for irc*.example.test, not irc1.example.test"},
        {"DNS:*.test", "example.test", "TLS: certificate is for *.test, not example.test"},
        // No part of a name proves the whole.
        {"DNS:example.test", "notexample.test", "TLS: certificate is for example.test, not notexample.test"},
        {"DNS:example.test", "example.test.evil.test", "TLS: certificate is for example.test, not example.test.evil.test"},
        {"DNS:irc.example.test", "irc.example", "TLS: certificate is for irc.example.test, not irc.example"},
        // An address is proved by an address of the certificate only.
        {"IP:127.0.0.1", "127.0.0.1", ""},
        {"IP:127.0.0.1", "127.0.0.2", "TLS: certificate is for 127.0.0.1, not 127.0.0.2"},
        {"DNS:127.0.0.1", "127.0.0.1", "TLS: certificate is for 127.0.0.1, not 127.0.0.1"},
        // IPv6 in any of its spellings; the zone of a link-local address
        // only says how to reach it.
        {"IP:::1", "::1", ""},
        {"IP:2001:db8::7", "2001:DB8:0:0:0:0:0:7", ""},
        {"IP:fe80::1", "fe80::1%lo", ""},
        {"IP:2001:db8::7", "2001:db8::8", "TLS: certificate is for 2001:db8::7, not 2001:db8::8"},
        {"IP:::1", "127.0.0.1", "TLS: certificate is for ::1, not 127.0.0.1"},
        {"IP:127.0.0.1", "::ffff:127.0.0.1", "TLS: certificate is for 127.0.0.1, not ::ffff:127.0.0.1"},
        {"DNS:localhost", "::1", "TLS: certificate is for localhost, not ::1"},
        // Without a name there is nothing to prove: no certificate will do.
        {"DNS:irc.example.test", "", "TLS: handshake failed: no server name to check"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.altNames) + " for " + test.host);
        EXPECT_EQ(HandshakeWith(authority, test.altNames, test.host), test.failure);
    }
}

} // namespace
