#include "AccountSettings.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Account = QStringLiteral("Account");

// A file beside the settings file may be named alone.
QString settingsFilePath(const TIniFile& settings, const QString& key)
{
    const QString name = settings.ReadString(Account, key, {}, MaxPathBytes);
    return name.isEmpty() ? name : QFileInfo(settings.FileName()).dir().absoluteFilePath(name);
}

} // namespace

bool TAccountSettings::Wanted() const
{
    return Mechanism == TSaslMechanism::External ? !Certificate.isEmpty() : !Name.isEmpty();
}

QString TAccountSettings::Shown() const
{
    if (!Name.isEmpty())
        return Name;
    return QStringLiteral("of the client certificate");
}

TAccountSettings ReadAccountSettings(const TIniFile& settings)
{
    TAccountSettings account;
    account.Name = settings.ReadString(Account, QStringLiteral("Name"), {});
    const QString mechanism = settings.ReadString(Account, QStringLiteral("Mechanism"), QStringLiteral("PLAIN"));
    account.Mechanism = mechanism.compare(QStringLiteral("EXTERNAL"), Qt::CaseInsensitive) == 0
                            ? TSaslMechanism::External
                            : TSaslMechanism::Plain;
    account.Password = settings.ReadString(Account, QStringLiteral("Password"), {}, MaxSecretBytes);
    account.ServerPassword = settings.ReadString(Account, QStringLiteral("ServerPassword"), {}, MaxSecretBytes);
    account.Certificate = settingsFilePath(settings, QStringLiteral("Certificate"));
    account.Key = settingsFilePath(settings, QStringLiteral("Key"));
    account.DisconnectOnFailure =
        settings.ReadString(Account, QStringLiteral("OnFailure"), QStringLiteral("continue"))
            .compare(QStringLiteral("disconnect"), Qt::CaseInsensitive) == 0;
    return account;
}
