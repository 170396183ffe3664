/*
 * Translates the "Account" section into TAccountSettings and back. Reading takes each password
 * from the file, notes where it is kept, and then lets the fetched ones replace it. Writing reads
 * the file again and stores only what differs. The passwords have their own functions, which leave
 * either the password or its mark in the file, never both.
 */
#include "AccountSettings.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Account = QStringLiteral("Account");
const QString InKeyring = QStringLiteral("keyring");

// The key of the password in the file, and of its mark.
QString keyOf(TAccountSecret secret)
{
    // These words name the key in the file and, through SecretStoreKey, in the secret store:
    // changing one loses sight of passwords already kept.
    return secret == TAccountSecret::Password ? QStringLiteral("Password") : QStringLiteral("ServerPassword");
}

QString markOf(TAccountSecret secret)
{
    return keyOf(secret) + QStringLiteral("Kept");
}

// The password the file holds, or where it is kept instead.
QString readSecret(const TIniFile& settings, TAccountSecret secret, TSecretPlace& place)
{
    // A password in the file wins over a mark beside it. For Keyring and None alike the result is
    // empty, and only `place` tells them apart.
    const QString value = settings.ReadString(Account, keyOf(secret), {}, MaxSecretBytes);
    if (!value.isEmpty())
        place = TSecretPlace::File;
    else if (settings.ReadString(Account, markOf(secret), {}).compare(InKeyring, Qt::CaseInsensitive) == 0)
        place = TSecretPlace::Keyring;
    else
        place = TSecretPlace::None;
    return value;
}

// A file beside the settings file may be named alone.
QString settingsFilePath(const TIniFile& settings, const QString& key)
{
    const QString name = settings.ReadString(Account, key, {}, MaxPathBytes);
    // With the settings in /cfg/irc.ini, "ann.pem" becomes /cfg/ann.pem, and an absolute name
    // stays as it is. An empty name is returned early, as it would otherwise turn into the folder
    // itself.
    return name.isEmpty() ? name : QFileInfo(settings.FileName()).dir().absoluteFilePath(name);
}

} // namespace

bool TAccountSettings::Wanted() const
{
    if (LoginOff)
        return false;
    // EXTERNAL can do without a name, which is why Shown() has a text for an empty one.
    return Mechanism == TSaslMechanism::External ? !Certificate.isEmpty() : !Name.isEmpty();
}

bool TAccountSettings::NeedsPassword() const
{
    return Wanted() && Mechanism == TSaslMechanism::Plain;
}

QString TAccountSettings::Shown() const
{
    if (!Name.isEmpty())
        return Name;
    return QStringLiteral("of the client certificate");
}

TAccountSettings ReadAccountSettings(const TIniFile& settings, const TAccountSecrets& fetched)
{
    TAccountSettings account;
    account.Name = settings.ReadString(Account, QStringLiteral("Name"), {});
    const QString mechanism = settings.ReadString(Account, QStringLiteral("Mechanism"), QStringLiteral("PLAIN"));
    // Every word but EXTERNAL gives Plain, NONE included, so LoginOff has to be checked before
    // Mechanism counts.
    account.Mechanism = mechanism.compare(QStringLiteral("EXTERNAL"), Qt::CaseInsensitive) == 0
                            ? TSaslMechanism::External
                            : TSaslMechanism::Plain;
    account.LoginOff = mechanism.compare(QStringLiteral("NONE"), Qt::CaseInsensitive) == 0;
    account.Password = readSecret(settings, TAccountSecret::Password, account.PasswordPlace);
    account.ServerPassword = readSecret(settings, TAccountSecret::ServerPassword, account.ServerPasswordPlace);
    // Runs after readSecret, so that the fetched password has the last word. PasswordPlace still
    // tells what the file says, which TSecretFetch goes by.
    account.Password = fetched.Password.value_or(account.Password);
    account.ServerPassword = fetched.ServerPassword.value_or(account.ServerPassword);
    account.Certificate = settingsFilePath(settings, QStringLiteral("Certificate"));
    account.Key = settingsFilePath(settings, QStringLiteral("Key"));
    account.DisconnectOnFailure =
        settings.ReadString(Account, QStringLiteral("OnFailure"), QStringLiteral("continue"))
            .compare(QStringLiteral("disconnect"), Qt::CaseInsensitive) == 0;
    return account;
}

void WriteAccountSettings(TIniFile& settings, const TAccountSettings& account)
{
    // Read without fetched passwords. Defaults are filled in on this side too: a file without
    // Mechanism compares as PLAIN, so saving PLAIN writes nothing, while LoginOff writes NONE.
    const TAccountSettings stored = ReadAccountSettings(settings);
    const auto write = [&](const char* key, const QString& value, const QString& was,
                           int maxBytes = TIniFile::DefaultMaxValue) {
        if (value != was)
            settings.WriteString(Account, QString::fromLatin1(key), value, maxBytes);
    };
    const auto mechanismOf = [](const TAccountSettings& of) {
        // LoginOff is looked at first, because Mechanism is Plain after reading NONE and would
        // switch the login on again.
        return of.LoginOff ? QStringLiteral("NONE") : QString::fromLatin1(MechanismName(of.Mechanism));
    };
    const auto onFailureOf = [](const TAccountSettings& of) {
        return of.DisconnectOnFailure ? QStringLiteral("disconnect") : QStringLiteral("continue");
    };
    write("Name", account.Name, stored.Name);
    write("Mechanism", mechanismOf(account), mechanismOf(stored));
    // Both sides hold full paths when the account came from ReadAccountSettings, so an unchanged
    // "ann.pem" keeps its short form in the file.
    write("Certificate", account.Certificate, stored.Certificate, MaxPathBytes);
    write("Key", account.Key, stored.Key, MaxPathBytes);
    write("OnFailure", onFailureOf(account), onFailureOf(stored));
}

QString SecretStoreKey(TAccountSecret secret)
{
    // Gives "Account/Password" or "Account/ServerPassword".
    return Account + QLatin1Char('/') + keyOf(secret);
}

void MarkSecretInKeyring(TIniFile& settings, TAccountSecret secret)
{
    // The clear password has to go, or readSecret would find it and ignore the mark.
    settings.DeleteKey(Account, keyOf(secret));
    settings.WriteString(Account, markOf(secret), InKeyring);
}

void KeepSecretInFile(TIniFile& settings, TAccountSecret secret, const QString& value)
{
    settings.RestrictToOwner();
    settings.DeleteKey(Account, markOf(secret));
    settings.WriteString(Account, keyOf(secret), value, MaxSecretBytes);
    settings.WriteComment(Account, keyOf(secret),
                          QStringLiteral("kept here in the clear because no secret store was available; "
                                         "this file is readable by its owner only"));
}

void ForgetSecret(TIniFile& settings, TAccountSecret secret)
{
    settings.DeleteKey(Account, keyOf(secret));
    // A mark left behind would make the next connect ask the store for this password. The store's
    // own entry is not touched here.
    settings.DeleteKey(Account, markOf(secret));
}
