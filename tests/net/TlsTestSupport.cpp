/*
 * Makes keys and certificates with OpenSSL, writes them as PEM files, and runs both ends of a TLS
 * handshake over a socket pair. TestAuthority hands out file paths as Credentials; TrustOnly
 * points OpenSSL's trust variables at one authority; TlsPeer loads the credentials and accepts on
 * a thread of its own. ClientHandshake joins these with the session under test and returns its
 * outcome. An authority must outlive the use of its files, since they lie in its temporary folder,
 * and TrustOnly must exist before the client loads its trust.
 */
#include "TlsTestSupport.h"

#include "net/TlsSession.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QDeadlineTimer>
#include <QProcess>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace tlstest {

namespace {

// The caller owns the key and frees it with EVP_PKEY_free.
EVP_PKEY* NewKey()
{
    return EVP_EC_gen("P-256");
}

// The value is written in OpenSSL's configuration syntax, such as "critical,CA:TRUE". X509_add_ext
// stores a copy at the end of the list (-1), so the extension made here is freed at once.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the subject's common name, valid from an hour ago for
// two days, signed with the issuer's key (its own when issuer is null).
// A server certificate holds altNames ("DNS:irc.example.org"); an
// authority may issue others; a certificate with neither is a client's.
X509* NewCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                     bool authority, const std::string& altNames = {})
{
    // One counter for all authorities, so no two certificates share a serial number. It has no
    // lock: certificates are to be made on one thread.
    static long serial = 1;
    X509* certificate = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 2 * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // The name is copied here, so the common name must already be in the subject; otherwise a
    // self-signed certificate would carry an empty issuer.
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer ? issuer : certificate;
    if (authority) {
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(certificate, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(certificate, signer, NID_ext_key_usage, altNames.empty() ? "clientAuth" : "serverAuth");
        if (!altNames.empty())
            AddExtension(certificate, signer, NID_subject_alt_name, altNames.c_str());
    }
    // Signing comes last because the signature covers every field and extension set above.
    X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
    return certificate;
}

} // namespace

TestAuthority::TestAuthority()
{
    // Gives each authority a subject of its own. OpenSSL looks issuers up by name, so two
    // authorities with one name could be confused.
    static int authorities = 0;
    caKey = NewKey();
    ca = NewCertificate("Chatova Test Authority " + std::to_string(++authorities), caKey, nullptr, nullptr, true);
    caFile = write("authority", caKey, &ca, 1).CertFile;
}

TestAuthority::~TestAuthority()
{
    X509_free(ca);
    EVP_PKEY_free(caKey);
}

std::string TestAuthority::path(const std::string& name) const
{
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

// Writes the chain in the order given, which must be the server's certificate first and then its
// issuers, as SSL_CTX_use_certificate_chain_file reads it. The key goes out unencrypted. Key and
// certificates stay the caller's to free.
Credentials TestAuthority::write(const std::string& name, EVP_PKEY* key, X509* const* chain, int length)
{
    Credentials written{path(name + ".crt"), path(name + ".key")};
    if (FILE* certificates = std::fopen(written.CertFile.c_str(), "w")) {
        for (int i = 0; i < length; ++i)
            PEM_write_X509(certificates, chain[i]);
        std::fclose(certificates);
    }
    if (FILE* keyFile = std::fopen(written.KeyFile.c_str(), "w")) {
        PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(keyFile);
    }
    return written;
}

Credentials TestAuthority::Issue(const std::string& dnsName)
{
    return Chain(dnsName, 1);
}

Credentials TestAuthority::IssueFor(const std::string& altNames)
{
    EVP_PKEY* key = NewKey();
    // The common name is the same for every host, so only altNames can match the name a test asks
    // for.
    X509* certificate = NewCertificate("Chatova Test Server", key, ca, caKey, false, altNames);
    Credentials written = write("issued-" + std::to_string(++issued), key, &certificate, 1);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return written;
}

Credentials TestAuthority::SelfSigned(const std::string& dnsName)
{
    EVP_PKEY* key = NewKey();
    // With no issuer and no issuer key, NewCertificate uses the certificate's own subject and key.
    // For "localhost" the alternative name becomes "DNS:localhost".
    X509* certificate = NewCertificate(dnsName, key, nullptr, nullptr, false, "DNS:" + dnsName);
    Credentials written = write("self-signed-" + std::to_string(++issued), key, &certificate, 1);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return written;
}

Credentials TestAuthority::ClientCertificate(const std::string& commonName)
{
    EVP_PKEY* key = NewKey();
    // Leaving out altNames is what makes NewCertificate mark it for client use.
    X509* certificate = NewCertificate(commonName, key, nullptr, nullptr, false);
    Credentials written = write("client-" + std::to_string(++issued), key, &certificate, 1);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return written;
}

std::string TestAuthority::LockedKey(const Credentials& credentials, const std::string& passphrase)
{
    const std::string locked = path("locked-" + std::to_string(++issued) + ".key");
    FILE* input = std::fopen(credentials.KeyFile.c_str(), "r");
    EVP_PKEY* key = input ? PEM_read_PrivateKey(input, nullptr, nullptr, nullptr) : nullptr;
    if (input)
        std::fclose(input);
    if (FILE* output = key ? std::fopen(locked.c_str(), "w") : nullptr) {
        // Without a callback, OpenSSL takes the last argument as a passphrase ending in a null
        // character. It only reads it, though the parameter is not const.
        PEM_write_PrivateKey(output, key, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                             const_cast<char*>(passphrase.c_str()));
        std::fclose(output);
    }
    EVP_PKEY_free(key);
    return locked;
}

// Each round signs with the key of the round before, starting from the authority. For length 3,
// link 0 is signed by the authority, link 1 by link 0, and the server's certificate by link 1; the
// file then holds server, link 1, link 0. The length must be at least 1, since keys.back() needs a
// key.
Credentials TestAuthority::Chain(const std::string& dnsName, int length)
{
    // From the authority down: intermediate authorities, then the server.
    std::vector<X509*> chain;
    std::vector<EVP_PKEY*> keys;
    X509* issuer = ca;
    EVP_PKEY* issuerKey = caKey;
    for (int i = 0; i < length; ++i) {
        const bool server = i == length - 1;
        EVP_PKEY* key = NewKey();
        X509* certificate = NewCertificate(server ? dnsName : "Chatova Test Link " + std::to_string(i), key, issuer,
                                           issuerKey, !server, "DNS:" + dnsName);
        chain.insert(chain.begin(), certificate);
        keys.push_back(key);
        issuer = certificate;
        issuerKey = key;
    }
    Credentials written = write("issued-" + std::to_string(++issued), keys.back(), chain.data(), length);
    for (X509* certificate : chain)
        X509_free(certificate);
    for (EVP_PKEY* key : keys)
        EVP_PKEY_free(key);
    return written;
}

// The old values are saved in the initializers, before the body overwrites them. The variables
// belong to the whole process, so two overlapping objects must end in reverse order.
TrustOnly::TrustOnly(const TestAuthority& authority)
    : previousFile(qgetenv("SSL_CERT_FILE")), previousDir(qgetenv("SSL_CERT_DIR"))
{
    qputenv("SSL_CERT_FILE", QByteArray::fromStdString(authority.CaFile()));
    qputenv("SSL_CERT_DIR", emptyDir.path().toUtf8());
}

TrustOnly::~TrustOnly()
{
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so both states come back as they were.
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("SSL_CERT_FILE", previousFile);
    restore("SSL_CERT_DIR", previousDir);
}

// Borrows the socket: the caller closes it, and only after this object is gone. The receive limit
// of three seconds ends a read from a silent client, so joining the thread cannot hang on it.
TlsPeer::TlsPeer(int fd, const Credentials& credentials, int maxVersion, bool askClientCertificate) : fd(fd)
{
    // The handshake may not wait for ever.
    timeval limit{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_max_proto_version(context, maxVersion);
    SSL_CTX_use_certificate_chain_file(context, credentials.CertFile.c_str());
    SSL_CTX_use_PrivateKey_file(context, credentials.KeyFile.c_str(), SSL_FILETYPE_PEM);
    // SSL_VERIFY_PEER alone requests a certificate but goes on without one; the callback's 1
    // accepts whatever chain is shown.
    if (askClientCertificate)
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
    ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    // Started last, when ssl and context are ready. The thread stores accepted before over, so
    // whoever sees HandshakeOver() true also reads the final Accepted().
    handshake = std::thread([this] {
        accepted = SSL_accept(ssl) == 1;
        over = true;
    });
}

TlsPeer::~TlsPeer()
{
    // The thread uses ssl until it ends, so it is joined before anything is freed.
    finishHandshake();
    SSL_free(ssl);
    SSL_CTX_free(context);
}

// Waits for the handshake thread on the first call and returns at once on later ones, as a joined
// thread is no longer joinable. The methods that touch ssl call it first, because an SSL object
// must not be used by two threads at once.
void TlsPeer::finishHandshake()
{
    if (!handshake.joinable())
        return;
    handshake.join();
    // From now on the test's own thread talks: it must never wait for the
    // rest of a record that the program under test has yet to send.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::string TlsPeer::ServerName()
{
    finishHandshake();
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    return name ? name : "";
}

std::string TlsPeer::ClientFingerprint()
{
    finishHandshake();
    // A borrowed pointer, not to be freed. The digest below becomes 64 lower-case digits without
    // colons, unlike PublishedFingerprint.
    X509* certificate = SSL_get0_peer_certificate(ssl);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

int TlsPeer::ClientChainLength()
{
    finishHandshake();
    STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
    // On the server side OpenSSL leaves the client's own certificate out of this list, so a client
    // that sends only its own gives 0.
    return chain ? sk_X509_num(chain) : 0;
}

bool TlsPeer::Renegotiate()
{
    finishHandshake();
    if (!accepted || SSL_renegotiate(ssl) != 1)
        return false;
    // Sends the request; the client's answer is read by Receive.
    const int result = SSL_do_handshake(ssl);
    // The socket no longer blocks, so WANT_READ means the request went out and the answer has not
    // arrived yet.
    return result == 1 || SSL_get_error(ssl, result) == SSL_ERROR_WANT_READ;
}

bool TlsPeer::Send(const std::string& bytes)
{
    finishHandshake();
    if (!accepted)
        return false;
    int result;
    // A full socket buffer is waited out, up to three seconds each time, and the write is repeated
    // with the same buffer and length, as SSL_write demands of a retry.
    while ((result = SSL_write(ssl, bytes.data(), int(bytes.size()))) <= 0
           && SSL_get_error(ssl, result) == SSL_ERROR_WANT_WRITE) {
        pollfd room{fd, POLLOUT, 0};
        if (::poll(&room, 1, 3000) != 1)
            return false;
    }
    return result == int(bytes.size());
}

// Returns what one SSL_read gives, at most 4096 bytes, so a longer message takes several calls.
// Part of a record counts as WANT_READ and the loop goes on; the deadline covers all the waits
// together.
std::string TlsPeer::Receive(int timeoutMs)
{
    finishHandshake();
    if (!accepted)
        return {};
    QDeadlineTimer deadline(timeoutMs);
    char bytes[4096];
    for (;;) {
        const int count = SSL_read(ssl, bytes, sizeof bytes);
        if (count > 0)
            return std::string(bytes, size_t(count));
        pollfd waiting{fd, POLLIN, 0};
        if (SSL_get_error(ssl, count) != SSL_ERROR_WANT_READ
            || ::poll(&waiting, 1, int(deadline.remainingTime())) != 1)
            return {};
    }
}

bool TlsPeer::SawCloseNotify()
{
    finishHandshake();
    return (SSL_get_shutdown(ssl) & SSL_RECEIVED_SHUTDOWN) != 0;
}

// Sends close_notify without waiting for the client's. Only the writing side is shut, so Receive
// can still read what the client sends afterwards.
void TlsPeer::Close()
{
    finishHandshake();
    if (accepted)
        SSL_shutdown(ssl);
    ::shutdown(fd, SHUT_WR);
}

// Hops from header to header: one byte of type (20 to 23), two of version, two of length with the
// high byte first. A header 23, 3, 3, 0, 32 moves on by 5 + 32 = 37 bytes. A cut-off record
// overshoots the end, and fewer than five left-over bytes stop short of it, so both fail the last
// comparison. Empty input passes.
bool OnlyTlsRecords(const std::string& bytes)
{
    size_t at = 0;
    while (at + 5 <= bytes.size()) {
        const auto type = static_cast<unsigned char>(bytes[at]);
        const auto major = static_cast<unsigned char>(bytes[at + 1]);
        if (type < 20 || type > 23 || major != 3)
            return false;
        at += 5 + (size_t(static_cast<unsigned char>(bytes[at + 3])) << 8) + static_cast<unsigned char>(bytes[at + 4]);
    }
    return at == bytes.size();
}

std::string PublishedFingerprint(const Credentials& credentials)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"),
                                              QStringLiteral("-fingerprint"), QStringLiteral("-sha256"),
                                              QStringLiteral("-in"), QString::fromStdString(credentials.CertFile)});
    // Also reached when the tool cannot be started; the text returned matches no fingerprint, so
    // the comparing test fails.
    if (!openssl.waitForFinished(5000))
        return "openssl did not answer";
    // "sha256 Fingerprint=3F:A0:..."
    const QByteArray line = openssl.readAllStandardOutput().trimmed();
    return line.mid(line.indexOf('=') + 1).toStdString();
}

HandshakeOutcome ClientHandshake(const Credentials& credentials, const std::string& host, const std::string& pinned)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {"no socket pair", {}};
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    // Stays the result if the loop below runs out of its three seconds.
    HandshakeOutcome outcome{"no end within the time", {}};
    {
        // The inner scope ends the session and the server, and joins its thread, before the
        // sockets are closed.
        TlsPeer server(ends[1], credentials);
        TTlsSession session(ends[0], ShortString(host));
        if (!pinned.empty())
            session.SetPinnedCertificate(pinned);
        QDeadlineTimer deadline(3000);
        for (TTlsSession::TStep step = session.Handshake(); !deadline.hasExpired(); step = session.Handshake()) {
            if (step == TTlsSession::TStep::Done || step == TTlsSession::TStep::Failed) {
                outcome = {std::string(session.FailureText().view()), session.ServerCertificate()};
                break;
            }
            // Sleeps until the socket is ready in the direction the session asked for, for no
            // longer than the time left.
            pollfd ready{ends[0], short(step == TTlsSession::TStep::WantRead ? POLLIN : POLLOUT), 0};
            ::poll(&ready, 1, int(deadline.remainingTime()));
        }
        // The server's end reads the client's last word (its alert, its
        // Finished, or the end of what it sends) and may still answer:
        // its handshake is over before the ends close.
        ::shutdown(ends[0], SHUT_WR);
        // Longer than the three seconds a single read of the server may wait.
        QDeadlineTimer serverDeadline(4000);
        while (!server.HandshakeOver() && !serverDeadline.hasExpired())
            ::poll(nullptr, 0, 10);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return outcome;
}

} // namespace tlstest
