/*
 * Turns the program's arguments into one decision: run, show a text, or fail with a message for
 * the user. ParseCommandLine looks for the help and version options first, then passes what is not
 * an option to ParseServerAddress, which cuts the address from left to right into scheme, host,
 * port and channel and stops at the first part it refuses. No result is kept between calls; a
 * refusal travels back as text, and what the user typed goes through Printable before it is quoted
 * here.
 */
#include "CommandLine.h"

#include "irc/ServerHost.h"
#include "platform/Convert.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The characters that end a channel name or split a command line on the wire.
bool breaksChannelName(QChar c)
{
    // isSpace() covers CR, LF and tab with the Unicode blanks; the category test adds the other
    // control characters, such as NUL and BEL.
    return c.isSpace() || c == u',' || c.category() == QChar::Other_Control;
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
                              : QStringLiteral("the scheme \"%1\" is not irc or ircs").arg(Printable(text.left(schemeEnd)));
        return std::nullopt;
    }

    // Only the two known schemes get here, so schemeEnd is 3 or 4 and the + 3 steps over "://".
    const QString rest = text.mid(schemeEnd + 3);
    const qsizetype slash = rest.indexOf(u'/');
    QString server = slash < 0 ? rest : rest.left(slash);
    if (server.contains(u'@')) {
        error = QStringLiteral("\"%1\" is not a host name: user information (before \"@\") is not taken")
                    .arg(Printable(server));
        return std::nullopt;
    }
    // An address writes the zone of an IPv6 address as "%25" ("[fe80::1%25eth0]"),
    // and the address itself always in brackets.
    if (server.startsWith(u'[')) {
        server.replace(QStringLiteral("%25"), QStringLiteral("%"));
    } else if (server.count(u':') > 1) {
        // A bare "2001:db8::1" could also be read as a host with port 1, so more than one colon
        // outside brackets is refused.
        error = QStringLiteral("\"%1\" is not a host and a port: an IPv6 address is written in brackets, "
                               "as in irc://[2001:db8::1]:6697")
                    .arg(Printable(server));
        return std::nullopt;
    }
    const std::optional<TServerHost> split = SplitServerHost(server, error);
    if (!split)
        return std::nullopt;
    if (split->Host.isEmpty()) {
        error = QStringLiteral("no server named");
        return std::nullopt;
    }
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (!IsIPv6Address(split->Host) && !hostName.match(split->Host).hasMatch()) {
        error = QStringLiteral("\"%1\" is not a host name or dotted address").arg(Printable(split->Host));
        return std::nullopt;
    }
    // As the connect dialog's host field writes it.
    address.Host = BracketedHost(split->Host);
    if (split->Port) {
        const QString& port = *split->Port;
        // At most five digits keep toInt() from overflowing, and the loop refuses the sign or
        // blanks toInt() would take. Whatever fails becomes 0, so the range test below refuses it
        // together with "0" and "70000".
        bool number = !port.isEmpty() && port.size() <= 5;
        for (const QChar c : port)
            number = number && c >= u'0' && c <= u'9';
        const int value = number ? port.toInt() : 0;
        if (value < 1 || value > 65535) {
            error = QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(Printable(port));
            return std::nullopt;
        }
        address.Port = uint16_t(value);
    }

    // The channel may come with its "#" (as a shell passes irc://host/#chat),
    // percent-encoded (%23chat) or without it (irc://host/chat).
    const QString channel =
        slash < 0 ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(rest.mid(slash + 1).toUtf8()));
    // Checked after the decoding, so that a line end written as "%0D%0A" or a comma written as
    // "%2C" is found too.
    if (std::any_of(channel.begin(), channel.end(), breaksChannelName)) {
        error = QStringLiteral("the channel name \"%1\" holds a blank, a comma or a control character")
                    .arg(Printable(channel));
        return std::nullopt;
    }
    // "chat" becomes "#chat", while "#chat" and "&local" stay as they are; a bare trailing slash
    // leaves the channel empty.
    if (!channel.isEmpty())
        address.Channel = QStringLiteral("#&+!").contains(channel.front()) ? channel : QStringLiteral("#") + channel;
    return address;
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    TCommandLine result;
    // A pass of its own, so --help or --version wins even when a bad argument stands before it;
    // the first of the two decides.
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
            result.Error = QStringLiteral("unknown option \"%1\"").arg(Printable(argument));
        } else if (result.Server) {
            result.Error = QStringLiteral("more than one server given");
        } else {
            QString error;
            result.Server = ParseServerAddress(argument, error);
            if (!result.Server)
                result.Error = QStringLiteral("%1: %2").arg(Printable(argument), error);
        }
        if (!result.Error.isEmpty()) {
            result.Action = TCommandLine::Fail;
            // An earlier argument may already have given a valid server; Fail must not carry it.
            result.Server.reset();
            return result;
        }
    }
    return result;
}

// The ports and options are written out here, so a change to PlainPort, SecurePort or the parser
// needs one here too.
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
        "                                host: a name, a dotted address or an IPv6\n"
        "                                address in brackets ([2001:db8::1])\n"
        "  -h, --help                    show this help and exit\n"
        "  --version                     show the version and exit\n"
        "\n"
        "Settings: $XDG_CONFIG_HOME/chatova/CHATOVA.INI (~/.config/chatova/CHATOVA.INI).\n");
}

QString VersionText()
{
    return QStringLiteral("Chatova 1.0\n");
}
