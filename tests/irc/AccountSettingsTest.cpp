// The certificate files of the account settings: a name alone is a file
// beside the settings file, a path is taken as written, and neither is cut
// at the profile's 255 bytes.
#include "irc/AccountSettings.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(AccountSettings, CertificateFilesAreFoundBesideTheSettingsOrWhereTheyAreNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString longPath = QStringLiteral("/home/ann/") + QString(300, QLatin1Char('c')) + QStringLiteral(".pem");
    QFile file(folder.filePath(QStringLiteral("CHATOVA.INI")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Account]\nMechanism=EXTERNAL\nCertificate=certs/me.pem\nKey=" + longPath.toUtf8() + "\n");
    file.close();

    const TAccountSettings account = ReadAccountSettings(TIniFile(file.fileName()));
    EXPECT_EQ(account.Certificate, QDir(folder.path()).filePath(QStringLiteral("certs/me.pem")));
    EXPECT_EQ(account.Key, longPath);
    EXPECT_TRUE(account.Wanted());
}

TEST(AccountSettings, NoCertificateNamedIsNone)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("CHATOVA.INI")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Account]\nMechanism=EXTERNAL\n");
    file.close();
    const TAccountSettings account = ReadAccountSettings(TIniFile(file.fileName()));
    EXPECT_TRUE(account.Certificate.isEmpty());
    EXPECT_TRUE(account.Key.isEmpty());
    EXPECT_FALSE(account.Wanted());
}

} // namespace
