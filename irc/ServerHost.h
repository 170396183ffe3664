#pragma once

#include <QString>
#include <optional>

// The server as the connect dialog's host field and an irc:// address
// write it: a host name or a dotted IPv4 address, or an IPv6 address in
// brackets ("[2001:db8::1]", or "[fe80::1%eth0]" with the interface a
// link-local address is reached through), each of them optionally
// followed by ":" and a port ("[::1]:6697", "irc.example.org:+7000"). An
// IPv6 address is also taken without brackets ("::1") where that cannot
// be read as an address and a port: "2001:db8::1:6697" could be either,
// and is refused with both spellings named.
struct TServerHost {
    QString Host;                // as it is looked up: an IPv6 address without brackets
    std::optional<QString> Port; // the text after the ":", when there is one
};
// The text split into host and port; nothing, with error saying what is
// wrong, for a text that names no server ("\"[::1\" is not an IPv6
// address: \"]\" is missing").
std::optional<TServerHost> SplitServerHost(const QString& text, QString& error);

// Whether the text is an IPv6 address, with or without a zone ("%eth0").
bool IsIPv6Address(const QString& text);

// A host as an address and a line of the protocol write it: an IPv6
// address in brackets, since its colons would run into a port, and a
// parameter starting with ":" ("::1") would take the rest of the line;
// any other host as it is.
QString BracketedHost(const QString& host);
