#pragma once

#include "platform/ShortString.h"

#include <string>

typedef struct ssl_ctx_st SSL_CTX;

// The certificate the client shows a server that asks for one (a network
// that logs the user in by it): PEM files, the key in the certificate's
// own file when KeyFile is empty. No certificate file: none is shown.
struct TClientCertificate {
    std::string CertificateFile;
    std::string KeyFile;

    bool Empty() const { return CertificateFile.empty(); }
    const std::string& KeyFileOrCertificate() const { return KeyFile.empty() ? CertificateFile : KeyFile; }
};

// The SHA-256 fingerprint of the first certificate in a PEM file, in
// lower-case hexadecimal without separators, as networks' services
// register a certificate; empty when the file holds none.
std::string CertificateFingerprint(const std::string& file);

// Gives a TLS context the certificate (with the chain that follows it in
// its file) and its key. Empty when done, else what is wrong in words:
// "the file me.pem cannot be read (No such file or directory)", "the file
// me.pem holds no certificate", "the file me.key holds no private key
// without a passphrase", "the key in me.key does not belong to the
// certificate in me.pem". A key locked by a passphrase is never asked for
// on the terminal.
ShortString UseClientCertificate(SSL_CTX* context, const TClientCertificate& client);
