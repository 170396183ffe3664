// A certificate the user trusts by its fingerprint: the TLS session of one
// connection against a server end (the other end of a socket pair) whose
// certificate no trusted authority, one, or the user's pin vouches for.
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

using tlstest::ClientHandshake;
using tlstest::Credentials;
using tlstest::PublishedFingerprint;
using tlstest::TestAuthority;
using tlstest::TrustOnly;

namespace {

using Outcome = tlstest::HandshakeOutcome;

// Gives each verdict a word, so a failing row prints "changed" or "pinned" and not a bare enum
// value. The last return covers a value outside the enumerators listed.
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
    // Same name and same maker as selfSigned, but SelfSigned makes a new key and takes a new
    // serial number on each call, so the fingerprints differ. The Changed row rests on that.
    const Credentials otherSelfSigned = authority.SelfSigned("localhost");
    // Properly signed, but by an authority whose file TrustOnly does not name, so the chain ends
    // at no trusted root.
    const Credentials unknownIssuer = unknown.Issue("localhost");
    const Credentials otherName = authority.SelfSigned("other.test");
    const std::string selfPrint = PublishedFingerprint(selfSigned);
    // SHA-256 has 32 bytes: 64 hexadecimal digits and 31 colons between the pairs make 95
    // characters. An error text from PublishedFingerprint stops the test here, before it could be
    // used as a pin.
    ASSERT_EQ(selfPrint.size(), 95u) << selfPrint;

    struct Case {
        const char* what;
        // A reference, so the credentials must outlive the table; the locals above do.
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
        const Outcome outcome = ClientHandshake(test.credentials, "localhost", test.pinned);
        EXPECT_EQ(outcome.failure, test.failure);
        EXPECT_STREQ(TrustName(outcome.seen.Trust), TrustName(test.trust));
        // Checked in every row, so the session must report the certificate it saw even when it
        // turns the server down. The expected text comes from the openssl tool, upper case with
        // colons.
        EXPECT_EQ(outcome.seen.Fingerprint, PublishedFingerprint(test.credentials));
    }
}

TEST(TlsPin, TheIssuerIsNamed)
{
    TestAuthority authority;
    TrustOnly trust(authority);
    // Only the start of the name is compared, because the authority's name ends in a counter that
    // depends on how many authorities the process made before.
    const ShortString issuer = ClientHandshake(authority.Issue("localhost"), "localhost", "").seen.Issuer;
    EXPECT_TRUE(issuer.view().starts_with("CN=Chatova Test Authority ")) << issuer.view();
    // A self-signed certificate names itself as issuer, so its own subject comes back, although
    // this handshake ends untrusted.
    EXPECT_EQ(ClientHandshake(authority.SelfSigned("localhost"), "localhost", "").seen.Issuer,
              ShortString("CN=localhost"));
}

} // namespace
