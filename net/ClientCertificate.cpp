#include "ClientCertificate.h"

#include "ServerTrust.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

struct FreeBio {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Bio = std::unique_ptr<BIO, FreeBio>;
using Certificate = std::unique_ptr<X509, FreeCertificate>;
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;

// The texts name a file without its folder: the user chose it, and the
// message keeps to a line.
ShortString shownName(const std::string& file)
{
    return ShortString(std::filesystem::path(file).filename().string());
}

// Opens a file for reading; on failure, why, in words.
Bio openFile(const std::string& file, ShortString& problem)
{
    errno = 0;
    Bio input(BIO_new_file(file.c_str(), "r"));
    if (!input)
        problem = "the file " + shownName(file) + " cannot be read (" +
                  ShortString(std::strerror(errno ? errno : ENOENT)) + ")";
    return input;
}

// A key locked by a passphrase is not unlocked: OpenSSL would otherwise
// ask for the passphrase on the terminal and wait there.
int noPassphrase(char*, int, int, void*)
{
    return 0;
}

} // namespace

std::string CertificateFingerprint(const std::string& file)
{
    ShortString problem;
    const Bio input = openFile(file, problem);
    if (!input)
        return {};
    const Certificate certificate(PEM_read_bio_X509(input.get(), nullptr, noPassphrase, nullptr));
    ERR_clear_error();
    // The digest the user compares, in the spelling services keep: lower
    // case, no colons.
    std::string hex = Sha256Fingerprint(certificate.get());
    std::erase(hex, ':');
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return hex;
}

ShortString UseClientCertificate(SSL_CTX* context, const TClientCertificate& client)
{
    ShortString problem;
    const Bio certificates = openFile(client.CertificateFile, problem);
    if (!certificates)
        return problem;
    const Certificate leaf(PEM_read_bio_X509(certificates.get(), nullptr, noPassphrase, nullptr));
    if (!leaf) {
        ERR_clear_error();
        return "the file " + shownName(client.CertificateFile) + " holds no certificate";
    }
    const std::string& keyFile = client.KeyFileOrCertificate();
    const Bio keys = openFile(keyFile, problem);
    if (!keys)
        return problem;
    const Key key(PEM_read_bio_PrivateKey(keys.get(), nullptr, noPassphrase, nullptr));
    if (!key) {
        ERR_clear_error();
        return "the file " + shownName(keyFile) + " holds no private key without a passphrase";
    }
    if (X509_check_private_key(leaf.get(), key.get()) != 1) {
        ERR_clear_error();
        return "the key in " + shownName(keyFile) + " does not belong to the certificate in " +
               shownName(client.CertificateFile);
    }
    if (SSL_CTX_use_certificate(context, leaf.get()) != 1 || SSL_CTX_use_PrivateKey(context, key.get()) != 1) {
        const char* reason = ERR_reason_error_string(ERR_peek_last_error());
        ERR_clear_error();
        return "the certificate in " + shownName(client.CertificateFile) + " is refused (" +
               ShortString(reason ? reason : "unknown reason") + ")";
    }
    // The authorities between the certificate and its root, when the file
    // holds them after it.
    while (X509* issuer = PEM_read_bio_X509(certificates.get(), nullptr, noPassphrase, nullptr)) {
        if (SSL_CTX_add0_chain_cert(context, issuer) != 1)
            X509_free(issuer);
    }
    // The end of the file ends the chain; that is no error.
    ERR_clear_error();
    return {};
}
