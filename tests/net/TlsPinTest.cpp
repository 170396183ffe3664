// A certificate the user trusts by its fingerprint: the TLS session of one
// connection against a server end (the other end of a socket pair) whose
// certificate no trusted authority, one, or the user's pin vouches for.
#include "TlsTestSupport.h"

#include "net/TlsSession.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using tlstest::Credentials;
using tlstest::PublishedFingerprint;
using tlstest::TestAuthority;
using tlstest::TlsPeer;
using tlstest::TrustOnly;

namespace {

struct Outcome {
    std::string failure; // "" for a server that passed
    TServerCertificate seen;
};

// Runs the client's handshake to its end against a server showing the
// credentials, with the pin given.
Outcome HandshakeWith(const Credentials& credentials, const std::string& host, const std::string& pinned)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {"no socket pair", {}};
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    Outcome outcome{"no end within the time", {}};
    {
        TlsPeer server(ends[1], credentials);
        TTlsSession session(ends[0], ShortString(host));
        session.SetPinnedCertificate(pinned);
        QDeadlineTimer deadline(3000);
        for (TTlsSession::TStep step = session.Handshake(); !deadline.hasExpired(); step = session.Handshake()) {
            if (step == TTlsSession::TStep::Done || step == TTlsSession::TStep::Failed) {
                outcome = {std::string(session.FailureText().view()), session.ServerCertificate()};
                break;
            }
            pollfd ready{ends[0], short(step == TTlsSession::TStep::WantRead ? POLLIN : POLLOUT), 0};
            ::poll(&ready, 1, int(deadline.remainingTime()));
        }
        ::shutdown(ends[0], SHUT_WR);
        QDeadlineTimer serverDeadline(4000);
        while (!server.HandshakeOver() && !serverDeadline.hasExpired())
            ::poll(nullptr, 0, 10);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return outcome;
}

const char* TrustName(TServerTrust trust)
{
    switch (trust) {
    case TServerTrust::Unchecked:
        return "unchecked";
    case TServerTrust::Trusted:
        return "trusted";
    case TServerTrust::Pinned:
        return "pinned";
    case TServerTrust::Untrusted:
        return "untrusted";
    case TServerTrust::Changed:
        return "changed";
    case TServerTrust::Refused:
        return "refused";
    }
    return "?";
}

TEST(TlsPin, APinStandsInForAMissingAuthorityAndForNothingElse)
{
    TestAuthority authority;
    TestAuthority unknown; // not trusted
    TrustOnly trust(authority);
    const Credentials issued = authority.Issue("localhost");
    const Credentials selfSigned = authority.SelfSigned("localhost");
    const Credentials otherSelfSigned = authority.SelfSigned("localhost");
    const Credentials unknownIssuer = unknown.Issue("localhost");
    const Credentials otherName = authority.SelfSigned("other.test");
    const std::string selfPrint = PublishedFingerprint(selfSigned);
    ASSERT_EQ(selfPrint.size(), 95u) << selfPrint;

    struct Case {
        const char* what;
        const Credentials& credentials;
        std::string pinned;
        TServerTrust trust;
        std::string failure;
    };
    const Case cases[] = {
        {"an authority's certificate", issued, "", TServerTrust::Trusted, ""},
        {"an authority's certificate, another one pinned", issued, selfPrint, TServerTrust::Trusted, ""},
        {"self-signed", selfSigned, "", TServerTrust::Untrusted,
         "TLS: certificate of localhost is not trusted (self-signed)"},
        {"self-signed and pinned", selfSigned, selfPrint, TServerTrust::Pinned, ""},
        {"self-signed, pinned in small letters", selfSigned, QByteArray::fromStdString(selfPrint).toLower().toStdString(),
         TServerTrust::Pinned, ""},
        {"another self-signed one than the pinned", otherSelfSigned, selfPrint, TServerTrust::Changed,
         "TLS: certificate of localhost has changed since it was trusted"},
        {"an unknown issuer's", unknownIssuer, "", TServerTrust::Untrusted,
         "TLS: certificate of localhost is not trusted (unknown issuer)"},
        {"an unknown issuer's, pinned", unknownIssuer, PublishedFingerprint(unknownIssuer), TServerTrust::Pinned, ""},
        // The pin vouches for the certificate, not for another name in it.
        {"another host's, pinned", otherName, PublishedFingerprint(otherName), TServerTrust::Refused,
         "TLS: certificate is for other.test, not localhost"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const Outcome outcome = HandshakeWith(test.credentials, "localhost", test.pinned);
        EXPECT_EQ(outcome.failure, test.failure);
        EXPECT_STREQ(TrustName(outcome.seen.Trust), TrustName(test.trust));
        EXPECT_EQ(outcome.seen.Fingerprint, PublishedFingerprint(test.credentials));
    }
}

TEST(TlsPin, TheIssuerIsNamed)
{
    TestAuthority authority;
    TrustOnly trust(authority);
    const ShortString issuer = HandshakeWith(authority.Issue("localhost"), "localhost", "").seen.Issuer;
    EXPECT_TRUE(issuer.view().starts_with("CN=Chatova Test Authority ")) << issuer.view();
    EXPECT_EQ(HandshakeWith(authority.SelfSigned("localhost"), "localhost", "").seen.Issuer,
              ShortString("CN=localhost"));
}

} // namespace
