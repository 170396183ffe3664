// The port field's texts: which ask for TLS, which for plain TCP, and which
// are no port at all.
#include "ServerPort.h"

#include "platform/Convert.h"
#include "platform/Exception.h"

namespace {

EConvertError NotAPort(const QString& text)
{
    return EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
}

} // namespace

uint16_t PortFromText(const QString& text)
{
    const int port = StrToInt(text);
    if (port < 0 || port > 65535)
        throw NotAPort(text);
    return uint16_t(port);
}

TServerPort ServerPortFromText(const QString& text)
{
    if (!text.startsWith(u'+')) {
        const uint16_t port = PortFromText(text);
        return {port, port == SecurePort};
    }
    // One mark, then a port without a sign of its own; the error names the
    // field's whole text.
    const QString number = text.mid(1);
    if (number.startsWith(u'+') || number.startsWith(u'-'))
        throw NotAPort(text);
    try {
        return {PortFromText(number), true};
    } catch (const EConvertError&) {
        throw NotAPort(text);
    }
}

QString ServerPortText(TServerPort port)
{
    const QString number = QString::number(port.Port);
    return port.Secure && port.Port != SecurePort ? QStringLiteral("+") + number : number;
}
