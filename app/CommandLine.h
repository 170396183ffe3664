#pragma once

#include "irc/ServerPort.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A server given on the command line as irc://host[:port][/channel], or
// ircs://… for a connection over TLS; host is a name, a dotted address or
// an IPv6 address in brackets (irc://[2001:db8::1]:6697/#chat).
struct TServerAddress {
    QString Host; // as the connect dialog's host field takes it: an IPv6 address in brackets
    uint16_t Port = PlainPort;
    bool Secure = false;
    QString Channel; // with its prefix ("#chat"); empty when none was given

    // The port as the connect dialog's port field writes it (ServerPortText).
    QString PortText() const;
};

// What the command line asks for.
struct TCommandLine {
    enum TAction { Run, ShowHelp, ShowVersion, Fail };
    TAction Action = Run;
    std::optional<TServerAddress> Server; // Run: the server to preset
    QString Error;                        // Fail: what is wrong, for the user
};

// The program's arguments, without the program's own name.
TCommandLine ParseCommandLine(const QStringList& arguments);
// A server address alone; error names what is wrong with it.
std::optional<TServerAddress> ParseServerAddress(const QString& text, QString& error);

// The text of --help and of --version.
QString CommandLineHelp();
QString VersionText();
