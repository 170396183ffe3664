#include "ServerTrust.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>

namespace {

// Where a connection's check is found from inside OpenSSL's verification.
int CheckIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The chain leads to no authority the system trusts: the one failure the
// user's own trust in the certificate can stand in for.
bool LeadsNowhereTrusted(int error)
{
    switch (error) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return true;
    default:
        return false;
    }
}

ShortString IssuerOf(X509* certificate)
{
    BIO* text = BIO_new(BIO_s_mem());
    if (!text)
        return {};
    // One line, the names as they are written (UTF-8 left as it is).
    X509_NAME_print_ex(text, X509_get_issuer_name(certificate), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long length = BIO_get_mem_data(text, &data);
    const ShortString issuer = PrintableText(std::string_view(data, length > 0 ? size_t(length) : 0));
    BIO_free(text);
    return issuer;
}

} // namespace

std::string Sha256Fingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return {};
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0)
            hex += ':';
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xf];
    }
    return hex;
}

ShortString PrintableText(std::string_view text)
{
    ShortString shown;
    for (char c : text)
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return shown;
}

void TServerCheck::SetPinned(std::string fingerprint)
{
    // Compared whatever letter case it was kept in.
    for (char& c : fingerprint)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    pinned = std::move(fingerprint);
}

void TServerCheck::Install(SSL_CTX* context, SSL* ssl)
{
    SSL_set_ex_data(ssl, CheckIndex(), this);
    SSL_CTX_set_cert_verify_callback(context, verifyChain, this);
}

// Every certificate of the chain: a failure to reach a trusted authority
// is noted and the checks go on, so that whatever else is wrong (the name,
// the dates) still fails the chain.
int TServerCheck::verifyEach(int ok, X509_STORE_CTX* store)
{
    if (ok)
        return 1;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* check = ssl ? static_cast<TServerCheck*>(SSL_get_ex_data(ssl, CheckIndex())) : nullptr;
    const int error = X509_STORE_CTX_get_error(store);
    if (!check || !LeadsNowhereTrusted(error))
        return 0;
    if (check->untrusted == 0)
        check->untrusted = error;
    return 1;
}

int TServerCheck::verifyChain(X509_STORE_CTX* store, void* data)
{
    auto* check = static_cast<TServerCheck*>(data);
    X509* certificate = X509_STORE_CTX_get0_cert(store);
    check->untrusted = 0;
    check->seen = {TServerTrust::Refused, Sha256Fingerprint(certificate),
                   certificate ? IssuerOf(certificate) : ShortString()};
    X509_STORE_CTX_set_verify_cb(store, verifyEach);
    if (X509_verify_cert(store) != 1)
        return 0;
    if (check->untrusted == 0) {
        check->seen.Trust = TServerTrust::Trusted;
        return 1;
    }
    if (!check->pinned.empty() && check->pinned == check->seen.Fingerprint) {
        check->seen.Trust = TServerTrust::Pinned;
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    check->seen.Trust = check->pinned.empty() ? TServerTrust::Untrusted : TServerTrust::Changed;
    // The refusal names why the chain is not trusted.
    X509_STORE_CTX_set_error(store, check->untrusted);
    return 0;
}
