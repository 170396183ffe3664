#pragma once

#include "ClientCertificate.h"
#include "ServerTrust.h"
#include "platform/ShortString.h"

#include <string>

using TSocketHandle = int;

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// The TLS layer of one connection, on OpenSSL, over a non-blocking socket
// whose TCP connect has completed. It verifies the server as a browser
// does: the certificate chain against the system's trust store (which
// SSL_CERT_FILE and SSL_CERT_DIR replace), and the name the user typed
// against the certificate, with that name sent as SNI. A certificate the
// user trusts by its fingerprint stands in for the trust store, and only
// for it (net/ServerTrust.h).
//
// Received records are read straight from the socket; everything the layer
// writes is kept in an outgoing buffer of its own and sent from there
// without blocking and without SIGPIPE, so a record is never cut by a full
// socket and a send that cannot go on at once is not lost.
class TTlsSession {
public:
    // peerName: the host name or dotted address the user asked for. A
    // client certificate that cannot be used fails the handshake with
    // "TLS: the client certificate cannot be used: " and the reason.
    TTlsSession(TSocketHandle handle, const ShortString& peerName, const TClientCertificate& client = {});
    ~TTlsSession();
    TTlsSession(const TTlsSession&) = delete;
    TTlsSession& operator=(const TTlsSession&) = delete;

    enum class TStep { Done, WantRead, WantWrite, Failed };
    // Takes the handshake as far as the socket allows. Done only once the
    // server is verified; Failed with the reason in FailureText.
    TStep Handshake();
    // "TLS: certificate of irc.example.org is not trusted (self-signed)",
    // "TLS: certificate of irc.example.org has changed since it was
    // trusted", "TLS: certificate is for other.example.org, not
    // irc.example.org" or "TLS: handshake failed: " and the reason.
    const ShortString& FailureText() const { return failure; }
    bool Established() const { return established; }
    // The protocol version in use, "TLSv1.3" for example.
    ShortString Protocol() const;
    // The fingerprint of a certificate the user trusts for the server
    // although no trusted authority vouches for it; set before the
    // handshake.
    void SetPinnedCertificate(std::string fingerprint) { check.SetPinned(std::move(fingerprint)); }
    // The server's certificate and how it was judged, once the handshake
    // has seen it.
    const TServerCertificate& ServerCertificate() const { return check.Seen(); }

    enum class TInput { Data, Nothing, Closed, Broken };
    // Takes in what the socket holds without blocking and tells whether
    // decrypted application data waits to be read.
    TInput Waiting();
    // Up to capacity bytes of application data: the count, 0 when nothing
    // waits or the server has closed, -1 when the connection is broken.
    int Read(void* buffer, int capacity);
    // Encrypts count bytes for sending: count, 0 when the outgoing buffer
    // is full (nothing taken), -1 when the connection is broken. While a
    // new handshake that the server asked for runs, the bytes are taken
    // and wait for it to finish in the reads.
    int Write(const void* buffer, int count);

    enum class TFlush { Sent, Blocked, Failed };
    // Sends what waits in the outgoing buffer, as far as the socket takes it.
    TFlush Flush();
    // Whether output waits for room in the socket.
    bool Backlog() const;
    // Tells the server the connection ends (close_notify), as far as the
    // socket takes it at once.
    void Shutdown();

private:
    void collectOutput();
    void encryptUnsent();
    ShortString handshakeFailure(int error, int systemError);
    TInput inputAfter(int result);

    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    TSocketHandle handle;
    ShortString peerName;
    std::string outgoing;
    // Application data taken but not yet encrypted: a handshake holds it.
    std::string unsent;
    ShortString failure;
    TServerCheck check;
    bool established = false;
    bool broken = false;
};
