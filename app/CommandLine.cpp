#include "CommandLine.h"

#include <QByteArray>
#include <QRegularExpression>

#include <arpa/inet.h>

#include <algorithm>

namespace {

// The characters that end a channel name or split a command line on the wire.
bool breaksChannelName(QChar c)
{
    return c.isSpace() || c == u',' || c.category() == QChar::Other_Control;
}

// A part of the argument as a message quotes it. Control, format and
// line-separator characters are written as escapes, so that a line break
// (%0d%0a) cannot start a line of its own, a zero byte (%00) cannot cut the
// message and a direction override cannot turn the rest around.
QString printable(const QString& text)
{
    QString shown;
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += c == U'\t'   ? QStringLiteral("\\t")
                     : c == U'\n' ? QStringLiteral("\\n")
                     : c == U'\r' ? QStringLiteral("\\r")
                     : c < 0x100   ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                                   : QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
            break;
        default:
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

bool isIPv6Address(const QString& text)
{
    in6_addr address{};
    return inet_pton(AF_INET6, text.toLatin1().constData(), &address) == 1;
}

// Why the server part names no host that the program takes, or nothing.
std::optional<QString> unsupportedServer(const QString& server)
{
    if (server.contains(u'@'))
        return QStringLiteral("\"%1\" is not a host name: user information (before \"@\") is not taken")
            .arg(printable(server));
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        const QString literal = close < 0 ? server : server.left(close + 1);
        return close > 0 && isIPv6Address(literal.mid(1, close - 1))
                   ? QStringLiteral("\"%1\" is an IPv6 address; IPv6 addresses are not supported yet").arg(literal)
                   : QStringLiteral("\"%1\" is not an IPv6 address").arg(printable(literal));
    }
    return std::nullopt;
}

} // namespace

QString TServerAddress::PortText() const
{
    return ServerPortText({Port, Secure});
}

std::optional<TServerAddress> ParseServerAddress(const QString& text, QString& error)
{
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    const QString scheme = schemeEnd < 0 ? QString() : text.left(schemeEnd).toLower();
    TServerAddress address;
    if (scheme == QStringLiteral("ircs")) {
        address.Secure = true;
        address.Port = SecurePort;
    } else if (scheme != QStringLiteral("irc")) {
        error = schemeEnd < 0 ? QStringLiteral("not an irc:// or ircs:// address")
                              : QStringLiteral("the scheme \"%1\" is not irc or ircs").arg(printable(text.left(schemeEnd)));
        return std::nullopt;
    }

    const QString rest = text.mid(schemeEnd + 3);
    const qsizetype slash = rest.indexOf(u'/');
    const QString server = slash < 0 ? rest : rest.left(slash);
    if (const std::optional<QString> unsupported = unsupportedServer(server)) {
        error = *unsupported;
        return std::nullopt;
    }
    const qsizetype colon = server.indexOf(u':');
    address.Host = colon < 0 ? server : server.left(colon);
    if (address.Host.isEmpty()) {
        error = QStringLiteral("no server named");
        return std::nullopt;
    }
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (!hostName.match(address.Host).hasMatch()) {
        error = QStringLiteral("\"%1\" is not a host name or dotted address").arg(printable(address.Host));
        return std::nullopt;
    }
    if (colon >= 0) {
        const QString port = server.mid(colon + 1);
        bool number = !port.isEmpty() && port.size() <= 5;
        for (const QChar c : port)
            number = number && c >= u'0' && c <= u'9';
        const int value = number ? port.toInt() : 0;
        if (value < 1 || value > 65535) {
            error = QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(printable(port));
            return std::nullopt;
        }
        address.Port = uint16_t(value);
    }

    // The channel may come with its "#" (as a shell passes irc://host/#chat),
    // percent-encoded (%23chat) or without it (irc://host/chat).
    const QString channel =
        slash < 0 ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(rest.mid(slash + 1).toUtf8()));
    if (std::any_of(channel.begin(), channel.end(), breaksChannelName)) {
        error = QStringLiteral("the channel name \"%1\" holds a blank, a comma or a control character")
                    .arg(printable(channel));
        return std::nullopt;
    }
    if (!channel.isEmpty())
        address.Channel = QStringLiteral("#&+!").contains(channel.front()) ? channel : QStringLiteral("#") + channel;
    return address;
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    TCommandLine result;
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            result.Action = TCommandLine::ShowHelp;
            return result;
        }
        if (argument == QStringLiteral("--version")) {
            result.Action = TCommandLine::ShowVersion;
            return result;
        }
    }
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-')) {
            result.Error = QStringLiteral("unknown option \"%1\"").arg(printable(argument));
        } else if (result.Server) {
            result.Error = QStringLiteral("more than one server given");
        } else {
            QString error;
            result.Server = ParseServerAddress(argument, error);
            if (!result.Server)
                result.Error = QStringLiteral("%1: %2").arg(printable(argument), error);
        }
        if (!result.Error.isEmpty()) {
            result.Action = TCommandLine::Fail;
            result.Server.reset();
            return result;
        }
    }
    return result;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "Usage: chatova [irc://host[:port][/channel] | ircs://host[:port][/channel]]\n"
        "A graphical IRC client for one user.\n"
        "\n"
        "  irc://host[:port][/channel]   preset the connect dialog with this server\n"
        "                                (port 6667 when none is given) and join the\n"
        "                                channel (\"#\" added when missing) after login\n"
        "  ircs://host[:port][/channel]  the same over TLS (port 6697 when none is given)\n"
        "  -h, --help                    show this help and exit\n"
        "  --version                     show the version and exit\n"
        "\n"
        "Settings: $XDG_CONFIG_HOME/chatova/CHATOVA.INI (~/.config/chatova/CHATOVA.INI).\n");
}

QString VersionText()
{
    return QStringLiteral("Chatova 1.0\n");
}
