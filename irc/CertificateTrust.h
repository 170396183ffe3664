#pragma once

#include "net/ServerTrust.h"

#include <QString>
#include <cstdint>
#include <string>

// The texts of the box that offers to trust a server's certificate that no
// known authority vouches for (irc/CertificateTrust.cpp): what it says,
// below the refusal, and its button.
QString TrustOfferText(const QString& refusal, const TServerCertificate& seen, const QString& host, uint16_t port);
QString TrustButtonText(const QString& host);
// A fingerprint as those boxes show it: two lines of 16 bytes, which the
// box never breaks anywhere else, to be compared line by line.
QString FingerprintLines(const std::string& fingerprint);
