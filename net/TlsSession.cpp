#include "TlsSession.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace {

// As many intermediate authorities as a browser accepts between a server
// and a trusted root; real chains have one to three.
constexpr int MaxIntermediates = 6;

// Beyond this much unsent output a write is refused, as a full socket
// refuses a send.
constexpr size_t OutgoingLimit = 64 * 1024;

std::string_view View(const ASN1_STRING* text)
{
    return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)), size_t(ASN1_STRING_length(text))};
}

// The name a certificate is for: its first DNS name or address, else the
// common name of its subject.
ShortString CertificateName(X509* certificate)
{
    if (!certificate)
        return "no certificate";
    ShortString name;
    if (auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr))) {
        for (int i = 0; i < sk_GENERAL_NAME_num(names) && name.isEmpty(); ++i) {
            const GENERAL_NAME* entry = sk_GENERAL_NAME_value(names, i);
            int type = 0;
            const void* value = GENERAL_NAME_get0_value(entry, &type);
            if (type == GEN_DNS) {
                name = PrintableText(View(static_cast<const ASN1_STRING*>(value)));
            } else if (type == GEN_IPADD) {
                const std::string_view bytes = View(static_cast<const ASN1_OCTET_STRING*>(value));
                char text[INET6_ADDRSTRLEN];
                const int family = bytes.size() == 4 ? AF_INET : bytes.size() == 16 ? AF_INET6 : AF_UNSPEC;
                if (family != AF_UNSPEC && ::inet_ntop(family, bytes.data(), text, sizeof text))
                    name = text;
            }
        }
        GENERAL_NAMES_free(names);
    }
    if (name.isEmpty()) {
        const X509_NAME* subject = X509_get_subject_name(certificate);
        const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
        if (index >= 0)
            name = PrintableText(View(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index))));
    }
    return name.isEmpty() ? ShortString("no name") : name;
}

// Why the socket failed: the server's close, or the system's error text.
ShortString SystemReason(int number)
{
    if (number == 0 || number == EPIPE)
        return "the server closed the connection";
    return std::strerror(number);
}

// Why the chain is not trusted, in a few words.
ShortString TrustReason(long verify)
{
    switch (verify) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return "self-signed";
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return "unknown issuer";
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "not yet valid";
    case X509_V_ERR_CERT_CHAIN_TOO_LONG:
        return "chain too long";
    case X509_V_ERR_CERT_REVOKED:
        return "revoked";
    default:
        return X509_verify_cert_error_string(verify);
    }
}

} // namespace

TTlsSession::TTlsSession(TSocketHandle handle, const ShortString& peerName, const TClientCertificate& client)
    : handle(handle), peerName(peerName)
{
    context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The system's trust store, or what SSL_CERT_FILE and SSL_CERT_DIR name.
    SSL_CTX_set_default_verify_paths(context);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_verify_depth(context, MaxIntermediates);
    // Held application data is handed to OpenSSL again from wherever it
    // lies by then.
    SSL_CTX_set_mode(context, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (!client.Empty()) {
        const ShortString problem = UseClientCertificate(context, client);
        if (!problem.isEmpty())
            failure = "TLS: the client certificate cannot be used: " + problem;
    }
    ssl = SSL_new(context);
    if (!ssl)
        return;
    check.Install(context, ssl);
    BIO* input = BIO_new_socket(handle, BIO_NOCLOSE);
    BIO* output = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, input, output);
    SSL_set_connect_state(ssl);

    const std::string name(peerName.view());
    X509_VERIFY_PARAM* verify = SSL_get0_param(ssl);
    // A wildcard stands for one whole label, as browsers have it. The
    // subject's common name counts only in a certificate without DNS names
    // (older certificates of servers with an authority of their own).
    X509_VERIFY_PARAM_set_hostflags(verify, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An address is checked against the certificate's addresses, and is
    // never sent as the server name. The zone of an IPv6 address
    // ("fe80::1%eth0") says how to reach it, not what it is.
    const std::string address = name.find(':') == std::string::npos ? name : name.substr(0, name.find('%'));
    if (X509_VERIFY_PARAM_set1_ip_asc(verify, address.c_str()) == 1)
        return;
    // OpenSSL checks no name at all for an empty one, and only the part
    // before a zero byte: then no certificate may pass.
    if (name.empty() || name.find('\0') != std::string::npos || SSL_set1_host(ssl, name.c_str()) != 1) {
        failure = "TLS: handshake failed: no server name to check";
        return;
    }
    SSL_set_tlsext_host_name(ssl, name.c_str());
}

TTlsSession::~TTlsSession()
{
    SSL_free(ssl);
    SSL_CTX_free(context);
}

TTlsSession::TStep TTlsSession::Handshake()
{
    if (!failure.isEmpty())
        return TStep::Failed;
    if (!ssl) {
        failure = "TLS: handshake failed: no TLS context";
        return TStep::Failed;
    }
    ERR_clear_error();
    errno = 0;
    const int result = SSL_do_handshake(ssl);
    const int systemError = errno;
    const int error = result == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, result);
    // What the handshake wrote goes out first, an alert about a failure too.
    collectOutput();
    const TFlush flushed = Flush();
    if (error != SSL_ERROR_NONE && error != SSL_ERROR_WANT_READ) {
        failure = handshakeFailure(error, systemError);
        return TStep::Failed;
    }
    if (flushed == TFlush::Failed) {
        failure = "TLS: handshake failed: " + SystemReason(errno);
        return TStep::Failed;
    }
    if (error == SSL_ERROR_NONE) {
        established = true;
        return TStep::Done;
    }
    return flushed == TFlush::Blocked ? TStep::WantWrite : TStep::WantRead;
}

ShortString TTlsSession::handshakeFailure(int error, int systemError)
{
    const long verify = SSL_get_verify_result(ssl);
    if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH) {
        STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
        X509* leaf = chain && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : nullptr;
        return "TLS: certificate is for " + CertificateName(leaf) + ", not " + PrintableText(peerName.view());
    }
    if (check.Seen().Trust == TServerTrust::Changed)
        return "TLS: certificate of " + PrintableText(peerName.view()) + " has changed since it was trusted";
    if (verify != X509_V_OK)
        return "TLS: certificate of " + PrintableText(peerName.view()) + " is not trusted (" + TrustReason(verify) + ")";

    const unsigned long code = ERR_peek_error();
    ShortString reason;
    if (error == SSL_ERROR_SYSCALL)
        reason = SystemReason(systemError);
    else if (error == SSL_ERROR_ZERO_RETURN) // the server's close_notify
        reason = SystemReason(0);
    else if (error == SSL_ERROR_SSL && ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
        reason = SystemReason(0);
    else if (const char* text = ERR_reason_error_string(code))
        reason = text;
    else
        reason = "protocol error";
    return "TLS: handshake failed: " + reason;
}

ShortString TTlsSession::Protocol() const
{
    return ssl ? ShortString(SSL_get_version(ssl)) : ShortString();
}

TTlsSession::TInput TTlsSession::Waiting()
{
    if (broken)
        return TInput::Broken;
    if (!established)
        return TInput::Nothing;
    ERR_clear_error();
    errno = 0;
    char first;
    const int result = SSL_peek(ssl, &first, 1);
    const TInput input = result > 0 ? TInput::Data : inputAfter(result);
    // Reading may have produced an answer (to a key update, say), or have
    // finished a handshake that held data back.
    encryptUnsent();
    collectOutput();
    Flush();
    return input;
}

int TTlsSession::Read(void* buffer, int capacity)
{
    if (broken || !established)
        return -1;
    if (capacity <= 0)
        return 0;
    ERR_clear_error();
    errno = 0;
    const int result = SSL_read(ssl, buffer, capacity);
    const bool failed = result <= 0 && inputAfter(result) == TInput::Broken;
    encryptUnsent();
    collectOutput();
    Flush();
    if (failed)
        return -1;
    return result > 0 ? result : 0;
}

TTlsSession::TInput TTlsSession::inputAfter(int result)
{
    switch (SSL_get_error(ssl, result)) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return TInput::Nothing;
    case SSL_ERROR_ZERO_RETURN:
        return TInput::Closed;
    case SSL_ERROR_SYSCALL:
        if (errno == 0)
            return TInput::Closed;
        break;
    case SSL_ERROR_SSL:
        // A server that closes without saying so first has closed all the
        // same; nothing of a line can be taken for more than it is.
        if (ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
            return TInput::Closed;
        break;
    default:
        break;
    }
    broken = true;
    return TInput::Broken;
}

int TTlsSession::Write(const void* buffer, int count)
{
    if (broken || !established)
        return -1;
    if (count <= 0 || outgoing.size() + unsent.size() >= OutgoingLimit)
        return 0;
    unsent.append(static_cast<const char*>(buffer), size_t(count));
    encryptUnsent();
    return broken ? -1 : count;
}

void TTlsSession::encryptUnsent()
{
    if (unsent.empty() || broken)
        return;
    ERR_clear_error();
    const int result = SSL_write(ssl, unsent.data(), int(unsent.size()));
    collectOutput();
    if (result > 0) {
        unsent.erase(0, size_t(result));
        return;
    }
    // A new handshake that the server asked for must get its answers
    // before data goes on; the data waits for the reads that bring them.
    const int error = SSL_get_error(ssl, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
        broken = true;
}

TTlsSession::TFlush TTlsSession::Flush()
{
    while (!outgoing.empty()) {
        const ssize_t sent = ::send(handle, outgoing.data(), outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            outgoing.erase(0, size_t(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return TFlush::Blocked;
        } else {
            broken = true;
            return TFlush::Failed;
        }
    }
    return TFlush::Sent;
}

bool TTlsSession::Backlog() const
{
    return !outgoing.empty();
}

void TTlsSession::Shutdown()
{
    if (!established || broken)
        return;
    ERR_clear_error();
    SSL_shutdown(ssl);
    collectOutput();
    Flush();
}

void TTlsSession::collectOutput()
{
    BIO* output = SSL_get_wbio(ssl);
    char chunk[4096];
    int taken;
    while ((taken = BIO_read(output, chunk, sizeof chunk)) > 0)
        outgoing.append(chunk, size_t(taken));
}
