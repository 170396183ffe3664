#pragma once

#include "irc/Sasl.h"

#include <QString>

#include <optional>

class TIniFile;

// The account the program logs into while it registers, and the password
// of the server itself: the section "Account" of the settings file. The
// login reads them here and nowhere else, once for each connection; the
// passwords the desktop's secret store keeps are fetched at connect
// (irc/AccountSecrets.h) and given to the read.
//
// [Account]
// Name=ann              the account (PLAIN's name); none: no account login
// Mechanism=PLAIN       or EXTERNAL: the client certificate below names it;
//                       NONE: no account login, whatever else is set
// Password=...          the account's password (PLAIN), in the clear
// ServerPassword=...    sent as PASS before the login, for bouncers
// Certificate=...       the client certificate (PEM), shown to servers that
//                       ask on a secure connection; EXTERNAL logs in by it
// Key=...               its private key (PEM); none: in the certificate file
//                       (a file named without its folder is in the folder
//                       of the settings file)
// OnFailure=continue    or disconnect: what a failed account login does
// PasswordKept=keyring  the account's password is in the secret store
// ServerPasswordKept=keyring   and so is the server's
//
// A password is written into this file only where no secret store runs
// and the user asks for it; the file is then private to its owner and
// says so in a comment above the password.
enum class TSecretPlace {
    None,    // there is no such password
    File,    // in the settings file, in the clear
    Keyring, // in the desktop's secret store
};

struct TAccountSettings {
    QString Name;
    TSaslMechanism Mechanism = TSaslMechanism::Plain;
    // Mechanism=NONE: the account is kept but not logged into.
    bool LoginOff = false;
    QString Password;
    QString ServerPassword;
    QString Certificate;
    QString Key;
    // A failed login closes the connection instead of going on without
    // the account.
    bool DisconnectOnFailure = false;
    TSecretPlace PasswordPlace = TSecretPlace::None;
    TSecretPlace ServerPasswordPlace = TSecretPlace::None;

    // An account login is asked for: a name for PLAIN, a certificate for
    // EXTERNAL.
    bool Wanted() const;
    // The login needs the account's password (PLAIN).
    bool NeedsPassword() const;
    // The name the user knows the account by, for the texts of the login.
    QString Shown() const;
};

// The passwords of the secret store or of the user's answer at connect,
// for the connection the user opened and its reconnects: each one given
// stands in for what the file holds.
struct TAccountSecrets {
    std::optional<QString> Password;
    std::optional<QString> ServerPassword;
};

// Passwords are read up to what a line of the protocol holds, not cut at
// the settings file's 255 bytes.
constexpr int MaxSecretBytes = 400;
// File names are read whole, as long as the system allows them.
constexpr int MaxPathBytes = 4096;
TAccountSettings ReadAccountSettings(const TIniFile& settings, const TAccountSecrets& fetched = {});
// Writes everything but the passwords, which go through the functions
// below; only the values that differ from the file's, so that a file
// without an account stays without one.
void WriteAccountSettings(TIniFile& settings, const TAccountSettings& account);

// The two passwords of the section.
enum class TAccountSecret { Password, ServerPassword };
// Its key in the secret store.
QString SecretStoreKey(TAccountSecret secret);
// The password is in the secret store: the file keeps only the mark.
void MarkSecretInKeyring(TIniFile& settings, TAccountSecret secret);
// The password is kept in the file, in the clear, by the user's choice:
// the file is made private to its owner before it holds the password,
// and a comment above it says why it is there.
void KeepSecretInFile(TIniFile& settings, TAccountSecret secret, const QString& value);
// There is no such password any more, neither in the file nor marked.
void ForgetSecret(TIniFile& settings, TAccountSecret secret);
