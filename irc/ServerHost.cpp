#include "ServerHost.h"

#include "platform/Convert.h"

#include <arpa/inet.h>
#include <net/if.h>

namespace {

// The zone of an IPv6 address names an interface of this machine, by name
// or by number.
bool NamesAnInterface(const QString& zone)
{
    bool number = false;
    zone.toUInt(&number);
    return number || ::if_nametoindex(zone.toLocal8Bit().constData()) != 0;
}

// A bare IPv6 address whose last group could as well be a port: what is
// before the last colon is an address too, and what follows is decimal.
bool MayEndInAPort(const QString& address)
{
    const qsizetype colon = address.lastIndexOf(u':');
    const QString last = address.mid(colon + 1);
    bool decimal = !last.isEmpty();
    for (const QChar c : last)
        decimal = decimal && c >= u'0' && c <= u'9';
    return decimal && IsIPv6Address(address.left(colon));
}

std::optional<TServerHost> SplitBracketed(const QString& text, QString& error)
{
    const qsizetype close = text.indexOf(u']');
    if (close < 0) {
        error = QStringLiteral("\"%1\" is not an IPv6 address: \"]\" is missing").arg(Printable(text));
        return std::nullopt;
    }
    const QString literal = text.mid(1, close - 1);
    if (!IsIPv6Address(literal)) {
        error = QStringLiteral("\"%1\" is not an IPv6 address").arg(Printable(text.left(close + 1)));
        return std::nullopt;
    }
    if (const qsizetype percent = literal.indexOf(u'%'); percent >= 0 && !NamesAnInterface(literal.mid(percent + 1))) {
        error = QStringLiteral("\"%1\": this machine has no network interface \"%2\"")
                    .arg(Printable(text.left(close + 1)), Printable(literal.mid(percent + 1)));
        return std::nullopt;
    }
    const QString rest = text.mid(close + 1);
    if (rest.isEmpty())
        return TServerHost{literal, std::nullopt};
    if (!rest.startsWith(u':')) {
        error = QStringLiteral("\"%1\": only \":\" and a port may follow \"]\"").arg(Printable(text));
        return std::nullopt;
    }
    return TServerHost{literal, rest.mid(1)};
}

} // namespace

bool IsIPv6Address(const QString& text)
{
    const qsizetype percent = text.indexOf(u'%');
    if (percent == 0 || percent == text.size() - 1)
        return false;
    // A zero byte would end the text early for the parser.
    const QByteArray bytes = text.left(percent).toLatin1();
    in6_addr address{};
    return !bytes.contains('\0') && ::inet_pton(AF_INET6, bytes.constData(), &address) == 1;
}

std::optional<TServerHost> SplitServerHost(const QString& text, QString& error)
{
    if (text.startsWith(u'['))
        return SplitBracketed(text, error);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return TServerHost{text, std::nullopt};
    if (text.indexOf(u':', colon + 1) < 0)
        return TServerHost{text.left(colon), text.mid(colon + 1)};
    // More than one colon: an IPv6 address, written without brackets.
    if (!IsIPv6Address(text)) {
        error = QStringLiteral("\"%1\" is not an IPv6 address").arg(Printable(text));
        return std::nullopt;
    }
    if (MayEndInAPort(text)) {
        const qsizetype last = text.lastIndexOf(u':');
        error = QStringLiteral("\"%1\" may be an address or an address and a port: write [%1] or [%2]:%3")
                    .arg(Printable(text), Printable(text.left(last)), Printable(text.mid(last + 1)));
        return std::nullopt;
    }
    return SplitBracketed(QStringLiteral("[%1]").arg(text), error);
}

QString BracketedHost(const QString& host)
{
    return IsIPv6Address(host) ? QStringLiteral("[%1]").arg(host) : host;
}
