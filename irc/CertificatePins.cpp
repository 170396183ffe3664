#include "CertificatePins.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString Section = QStringLiteral("Pinned");

// A SHA-256 fingerprint: 32 bytes in hexadecimal, a colon between them.
bool IsFingerprint(const QString& text)
{
    static const QRegularExpression fingerprint(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){31}$"));
    return fingerprint.match(text).hasMatch();
}

} // namespace

QString TCertificatePins::Key(const QString& host, uint16_t port)
{
    // Host names ignore letter case; the file keeps them in small letters.
    const QByteArray encoded = QUrl::toPercentEncoding(host.toLower(), ":");
    return QString::fromLatin1(encoded) + u':' + QString::number(port);
}

std::string TCertificatePins::Find(const QString& host, uint16_t port) const
{
    const QString fingerprint = file.ReadString(Section, Key(host, port), QString());
    return IsFingerprint(fingerprint) ? fingerprint.toUpper().toStdString() : std::string();
}

void TCertificatePins::Pin(const QString& host, uint16_t port, const std::string& fingerprint)
{
    file.WriteString(Section, Key(host, port), QString::fromStdString(fingerprint));
}
