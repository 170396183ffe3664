#pragma once

// What the TLS tests need of their own: certificates made by a certificate
// authority of the test (with the OpenSSL API), OpenSSL's trust pointed at
// that authority only, and the server end of a TLS connection.

#include "net/ServerTrust.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <thread>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace tlstest {

// A certificate (followed by the chain that leads to its issuer) and its
// key, as PEM files.
struct Credentials {
    std::string CertFile;
    std::string KeyFile;
};

// A certificate authority of the test's own and the certificates it
// issues, written into a temporary folder.
class TestAuthority {
public:
    TestAuthority();
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // The authority's own certificate, to be trusted.
    const std::string& CaFile() const { return caFile; }
    // A server certificate for the DNS name, issued by the authority.
    Credentials Issue(const std::string& dnsName);
    // A server certificate issued by the authority for the subject's
    // alternative names as OpenSSL writes them ("DNS:*.example.org",
    // "IP:127.0.0.1").
    Credentials IssueFor(const std::string& altNames);
    // A server certificate for the DNS name that signs itself.
    Credentials SelfSigned(const std::string& dnsName);
    // A client certificate that signs itself, as users make one to log in
    // by it: servers take it as it is and know it by its fingerprint.
    Credentials ClientCertificate(const std::string& commonName);
    // The key of the credentials written again, locked by a passphrase.
    std::string LockedKey(const Credentials& credentials, const std::string& passphrase);
    // A server certificate for the DNS name at the end of a chain of
    // `length` certificates in all, the last one issued by the authority.
    Credentials Chain(const std::string& dnsName, int length);

private:
    std::string path(const std::string& name) const;
    Credentials write(const std::string& name, EVP_PKEY* key, X509* const* chain, int length);

    QTemporaryDir dir;
    EVP_PKEY* caKey = nullptr;
    X509* ca = nullptr;
    std::string caFile;
    int issued = 0;
};

// While it lives, OpenSSL trusts exactly the given authority:
// SSL_CERT_FILE names its certificate and SSL_CERT_DIR an empty folder.
class TrustOnly {
public:
    explicit TrustOnly(const TestAuthority& authority);
    ~TrustOnly();
    TrustOnly(const TrustOnly&) = delete;
    TrustOnly& operator=(const TrustOnly&) = delete;

private:
    QTemporaryDir emptyDir;
    QByteArray previousFile, previousDir;
};

// The server end of one TLS connection on an accepted, blocking socket.
// The handshake runs on a thread of its own, so that the program under
// test can make its end of it on the user-interface thread; once
// HandshakeOver() holds, the test talks through it on its own thread.
class TlsPeer {
public:
    // maxVersion: the newest protocol the server speaks (TLS1_2_VERSION, for
    // example); 0 for the newest OpenSSL has. askClientCertificate: the
    // server asks the client for a certificate, and takes any or none.
    TlsPeer(int fd, const Credentials& credentials, int maxVersion = 0, bool askClientCertificate = false);
    ~TlsPeer();
    TlsPeer(const TlsPeer&) = delete;
    TlsPeer& operator=(const TlsPeer&) = delete;

    bool HandshakeOver() const { return over; }
    // Whether the handshake succeeded (once it is over).
    bool Accepted() const { return accepted; }
    // The name the client asked for in its hello (SNI); empty for none.
    std::string ServerName();
    // The SHA-256 fingerprint (lower-case hexadecimal) of the certificate
    // the client showed, empty for none; and how many authorities' it
    // sent after its own.
    std::string ClientFingerprint();
    int ClientChainLength();

    // Asks the client for a new handshake (TLS 1.2), which then runs on
    // the test's own thread as Receive is called.
    bool Renegotiate();

    bool Send(const std::string& bytes);
    // What the client sent, waiting up to timeoutMs for a whole record;
    // empty when nothing came or the connection ended.
    std::string Receive(int timeoutMs);
    // Whether Receive has read the client's close_notify (and not just the
    // end of the socket).
    bool SawCloseNotify();
    // close_notify, then the end of the socket's writing side.
    void Close();

private:
    void finishHandshake();

    int fd;
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    std::atomic<bool> over{false};
    std::atomic<bool> accepted{false};
    std::thread handshake;
};

// The SHA-256 fingerprint of the credentials' certificate as the openssl
// tool prints it, the way a server's operators publish it ("3F:A0:...").
std::string PublishedFingerprint(const Credentials& credentials);

// Whether the bytes are whole TLS records and nothing else (no plain text
// went out before or instead of them).
bool OnlyTlsRecords(const std::string& bytes);

// How the client's handshake against a server end showing the credentials
// ended: the failure's text ("" when the server was proved) and what the
// server showed of itself.
struct HandshakeOutcome {
    std::string failure;
    TServerCertificate seen;
};
// Runs the client's handshake for the host to its end, over a socket pair
// whose other end is the server; with a pin, the certificate trusted by
// its fingerprint.
HandshakeOutcome ClientHandshake(const Credentials& credentials, const std::string& host,
                                 const std::string& pinned = {});

} // namespace tlstest
