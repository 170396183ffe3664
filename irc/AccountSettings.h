#pragma once

#include "irc/Sasl.h"

#include <QString>

class TIniFile;

// The account the program logs into while it registers, and the password
// of the server itself: the section "Account" of the settings file. The
// login reads them here and nowhere else, once for each connection, so
// that a store of secrets can take over the passwords behind this one
// function.
//
// [Account]
// Name=ann              the account (PLAIN's name); none: no account login
// Mechanism=PLAIN       or EXTERNAL: the client certificate below names it
// Password=...          the account's password (PLAIN)
// ServerPassword=...    sent as PASS before the login, for bouncers
// Certificate=...       the client certificate (PEM), shown to servers that
//                       ask on a secure connection; EXTERNAL logs in by it
// Key=...               its private key (PEM); none: in the certificate file
//                       (a file named without its folder is in the folder
//                       of the settings file)
// OnFailure=continue    or disconnect: what a failed account login does
struct TAccountSettings {
    QString Name;
    TSaslMechanism Mechanism = TSaslMechanism::Plain;
    QString Password;
    QString ServerPassword;
    QString Certificate;
    QString Key;
    // A failed login closes the connection instead of going on without
    // the account.
    bool DisconnectOnFailure = false;

    // An account login is asked for: a name for PLAIN, a certificate for
    // EXTERNAL.
    bool Wanted() const;
    // The name the user knows the account by, for the texts of the login.
    QString Shown() const;
};

// Passwords are read up to what a line of the protocol holds, not cut at
// the settings file's 255 bytes.
constexpr int MaxSecretBytes = 400;
// File names are read whole, as long as the system allows them.
constexpr int MaxPathBytes = 4096;
TAccountSettings ReadAccountSettings(const TIniFile& settings);
