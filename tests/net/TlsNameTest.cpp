// Which names a certificate proves: the TLS session of one connection
// against a server end whose certificate holds the names of each case, with
// no name lookup in between (the server is the other end of a socket pair).
#include "TlsTestSupport.h"

#include "net/TlsSession.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using tlstest::TestAuthority;
using tlstest::TlsPeer;
using tlstest::TrustOnly;

namespace {

// Runs the client's handshake to its end: "" when the server is proved,
// else the failure's text.
std::string HandshakeWith(TestAuthority& authority, const std::string& altNames, const std::string& host)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return "no socket pair";
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    std::string result = "no end within the time";
    {
        TlsPeer server(ends[1], authority.IssueFor(altNames));
        TTlsSession session(ends[0], ShortString(host));
        QDeadlineTimer deadline(3000);
        for (TTlsSession::TStep step = session.Handshake(); !deadline.hasExpired(); step = session.Handshake()) {
            if (step == TTlsSession::TStep::Done || step == TTlsSession::TStep::Failed) {
                result = std::string(session.FailureText().view());
                break;
            }
            pollfd ready{ends[0], short(step == TTlsSession::TStep::WantRead ? POLLIN : POLLOUT), 0};
            ::poll(&ready, 1, int(deadline.remainingTime()));
        }
        // The server's end reads the client's last word (its alert, its
        // Finished, or the end of what it sends) and may still answer:
        // its handshake is over before the ends close.
        ::shutdown(ends[0], SHUT_WR);
        QDeadlineTimer serverDeadline(4000);
        while (!server.HandshakeOver() && !serverDeadline.hasExpired())
            ::poll(nullptr, 0, 10);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return result;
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
