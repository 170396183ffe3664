#pragma once

#include "platform/ShortString.h"

#include <string>
#include <string_view>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;

// How the certificate a secure connection's server showed was judged.
enum class TServerTrust {
    Unchecked, // no certificate seen yet
    Trusted,   // its chain leads to an authority the system trusts
    // Its chain leads to no trusted authority, but the user has trusted
    // this very certificate for the host.
    Pinned,
    // Refused: its chain leads to no trusted authority (self-signed, an
    // unknown issuer), and nothing else is wrong with it; the user may
    // trust it.
    Untrusted,
    // Refused: as Untrusted, but the user had trusted another certificate
    // for the host.
    Changed,
    // Refused for a reason no one can overrule: the certificate is for
    // another host, has expired, is damaged...
    Refused,
};

// What the server showed of itself.
struct TServerCertificate {
    TServerTrust Trust = TServerTrust::Unchecked;
    // The SHA-256 fingerprint of the server's own certificate (see
    // Sha256Fingerprint); empty before one is seen.
    std::string Fingerprint;
    // Who issued it ("CN=Example CA,O=Example"); for a self-signed
    // certificate, the server's own name.
    ShortString Issuer;
};

// The SHA-256 fingerprint of a certificate as the user compares it with
// the one its owner publishes: the digest of its DER form in upper-case
// hexadecimal, a colon between the bytes ("3F:A0:...", 95 characters).
std::string Sha256Fingerprint(X509* certificate);

// A text of a certificate as a box may show it: control bytes as '?'.
ShortString PrintableText(std::string_view text);

// The check of the server's certificate on one TLS connection. The system's
// checks all run (the name, the dates, the signatures); a chain that leads
// to no trusted authority fails them only when the user has not trusted
// the server's certificate itself, by its fingerprint, for the host.
class TServerCheck {
public:
    // Takes over the verification of the connection's certificate chain.
    void Install(SSL_CTX* context, SSL* ssl);
    // The fingerprint the user trusts for the host; empty for none.
    void SetPinned(std::string fingerprint);
    const TServerCertificate& Seen() const { return seen; }

private:
    static int verifyChain(struct x509_store_ctx_st* store, void* check);
    static int verifyEach(int ok, struct x509_store_ctx_st* store);

    std::string pinned;
    TServerCertificate seen;
    // The first reason the chain leads to no trusted authority; 0 for none.
    int untrusted = 0;
};
