#pragma once

#include "net/ServerTrust.h"

#include <QString>
#include <cstdint>

// The texts of the box that offers to trust a server's certificate that no
// known authority vouches for (irc/CertificateTrust.cpp): what it says,
// below the refusal, and its button.
QString TrustOfferText(const QString& refusal, const TServerCertificate& seen, const QString& host, uint16_t port);
QString TrustButtonText(const QString& host);
