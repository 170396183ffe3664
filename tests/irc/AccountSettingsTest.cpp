// The account settings as the file holds them: which login they ask for,
// where each password is, the passwords fetched at connect standing in for
// the file's, the writes that keep a password where the user chose; and
// the certificate files: a name alone is a file beside the settings file,
// a path is taken as written, and neither is cut at the profile's 255
// bytes.
#include "irc/AccountSettings.h"
#include "platform/IniFile.h"
#include "tests/support/CaseNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The file names the certificate by a relative path and the key by an absolute one of 314
// characters (10 + 300 + 4), so one read shows both rules. The relative name must come back joined
// to the settings file's folder, while the long path must come back unchanged and whole.
TEST(AccountSettings, CertificateFilesAreFoundBesideTheSettingsOrWhereTheyAreNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString longPath = QStringLiteral("/home/ann/") + QString(300, QLatin1Char('c')) + QStringLiteral(".pem");
    QFile file(folder.filePath(QStringLiteral("CHATOVA.INI")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Account]\nMechanism=EXTERNAL\nCertificate=certs/me.pem\nKey=" + longPath.toUtf8() + "\n");
    // The bytes must be on disk before TIniFile opens the same path by name. Until close() flushes
    // them they may still sit in this QFile's buffer, and the read could find an empty file.
    file.close();

    const TAccountSettings account = ReadAccountSettings(TIniFile(file.fileName()));
    EXPECT_EQ(account.Certificate, QDir(folder.path()).filePath(QStringLiteral("certs/me.pem")));
    EXPECT_EQ(account.Key, longPath);
    // EXTERNAL with a certificate is enough to ask for a login; no account name is given here.
    EXPECT_TRUE(account.Wanted());
}

// A missing entry must stay an empty string. If it were joined to the settings folder like a
// relative name, the folder itself would pass for a certificate. EXTERNAL with nothing to present
// also asks for no login, unlike the case above.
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


// One [Account] section and what reading it should yield. The section holds only the entries,
// since the test puts the header before them.
struct ReadCase {
    const char* name;
    QByteArray section;
    bool wanted;
    bool needsPassword;
    // Tells where the password is, not what it is: in the file, in the keyring, or nowhere.
    TSecretPlace password;
    TSecretPlace serverPassword;
};

// Wanted and needsPassword part ways in the EXTERNAL row, which logs in without a password. The
// place of a password is reported apart from both: with mechanism none, nothing is wanted, yet the
// password is still found in the keyring. The marks keyring and Keyring give the same place, so
// letter case does not matter there.
const ReadCase readCases[] = {
    {"no section", "", false, false, TSecretPlace::None, TSecretPlace::None},
    {"PLAIN with its password in the file", "Name=ann\nPassword=pw\n", true, true, TSecretPlace::File,
     TSecretPlace::None},
    {"PLAIN with its password in the store", "Name=ann\nPasswordKept=keyring\nServerPasswordKept=Keyring\n", true,
     true, TSecretPlace::Keyring, TSecretPlace::Keyring},
    {"a password in the file wins over the mark", "Name=ann\nPassword=pw\nPasswordKept=keyring\n", true, true,
     TSecretPlace::File, TSecretPlace::None},
    {"NONE keeps the account but logs into nothing", "Name=ann\nMechanism=none\nPasswordKept=keyring\n", false,
     false, TSecretPlace::Keyring, TSecretPlace::None},
    {"EXTERNAL needs no password", "Mechanism=EXTERNAL\nCertificate=me.pem\n", true, false, TSecretPlace::None,
     TSecretPlace::None},
    {"a server password alone", "ServerPassword=bouncer\n", false, false, TSecretPlace::None, TSecretPlace::File},
};

class AccountSettingsFile : public testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("CHATOVA.INI")); }
    // ASSERT_TRUE can stand only in a function returning void, and on failure it leaves this
    // helper but not the test that called it. The local QFile is closed when it goes out of scope,
    // so the bytes are complete once the call returns.
    void write(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Reads the disk afresh on each call, so a test sees what was really written and not what a
    // TIniFile object remembers. A file that cannot be opened looks the same as an empty one.
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Each test gets a folder of its own, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test.
// TestWithParam would bring in a second Test base.
class AccountSettingsRead : public AccountSettingsFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(AccountSettingsRead, LoginAndPlaces)
{
    const ReadCase& c = GetParam();
    // An empty section writes an empty file without even the [Account] header, so that row covers
    // a section that is absent.
    write(c.section.isEmpty() ? QByteArray() : "[Account]\n" + c.section);
    const TAccountSettings account = ReadAccountSettings(TIniFile(path()));
    EXPECT_EQ(account.Wanted(), c.wanted);
    EXPECT_EQ(account.NeedsPassword(), c.needsPassword);
    EXPECT_EQ(account.PasswordPlace, c.password);
    EXPECT_EQ(account.ServerPasswordPlace, c.serverPassword);
}

INSTANTIATE_TEST_SUITE_P(Files, AccountSettingsRead, testing::ValuesIn(readCases), CaseName);

TEST_F(AccountSettingsFile, FetchedPasswordsStandInForTheFiles)
{
    write("[Account]\nName=ann\nPassword=in file\nServerPassword=server in file\n");
    const TIniFile settings(path());
    EXPECT_EQ(ReadAccountSettings(settings).Password, QStringLiteral("in file"));
    // Each password is replaced on its own: the first has a value and stands in for the file's,
    // the second is nullopt and leaves the file's in place.
    const TAccountSettings fetched = ReadAccountSettings(settings, {QStringLiteral("fetched"), std::nullopt});
    EXPECT_EQ(fetched.Password, QStringLiteral("fetched"));
    EXPECT_EQ(fetched.ServerPassword, QStringLiteral("server in file"));
    // QString() is still a value inside the optional, unlike nullopt, so it hides the file's
    // entry.
    EXPECT_EQ(ReadAccountSettings(settings, {std::nullopt, QString()}).ServerPassword, QString())
        << "an empty answer is an answer";
}

// The page writes what it changed, and nothing for a page left as the
// file has it.
TEST_F(AccountSettingsFile, WritesOnlyWhatDiffersFromTheFile)
{
    // The file has no [Account] section, so writing back the defaults just read would show at once
    // as an added section.
    write("[Personal]\nNickName=ann\n");
    TIniFile settings(path());
    WriteAccountSettings(settings, ReadAccountSettings(settings));
    EXPECT_EQ(bytes(), QByteArray("[Personal]\nNickName=ann\n"));

    TAccountSettings account;
    account.Name = QStringLiteral("ann");
    account.DisconnectOnFailure = true;
    // The same settings object is written twice, with more changed the second time. Entries
    // already in the file must be neither repeated nor moved: Name and OnFailure come from the
    // first call, and Mechanism and Certificate are added after them by the second.
    WriteAccountSettings(settings, account);
    account.Mechanism = TSaslMechanism::External;
    // A path is written whole, as it is read.
    const QString longPath = QStringLiteral("/home/ann/") + QString(300, QLatin1Char('c')) + QStringLiteral(".pem");
    account.Certificate = longPath;
    WriteAccountSettings(settings, account);
    EXPECT_EQ(bytes(), "[Personal]\nNickName=ann\n\n[Account]\nName=ann\nOnFailure=disconnect\n"
                       "Mechanism=EXTERNAL\nCertificate=" + longPath.toUtf8() + "\n");
    const TAccountSettings read = ReadAccountSettings(settings);
    EXPECT_EQ(read.Certificate, longPath);
    EXPECT_EQ(read.Mechanism, TSaslMechanism::External);
    EXPECT_TRUE(read.DisconnectOnFailure);
}

// Where a password is kept, as the three writes leave the file.
TEST_F(AccountSettingsFile, APasswordIsKeptWhereTheUserChose)
{
    // Starting from a keyring mark shows that keeping the password in the file also removes the
    // mark. The 300 characters make sure that a long password is not cut on writing or on reading
    // back.
    write("[Account]\nName=ann\nPasswordKept=keyring\n");
    TIniFile settings(path());
    const QString long300 = QString(300, QLatin1Char('x'));
    KeepSecretInFile(settings, TAccountSecret::Password, long300);
    EXPECT_EQ(bytes(), "[Account]\nName=ann\n; kept here in the clear because no secret store was available; this file "
                       "is readable by its owner only\nPassword=" + long300.toUtf8() + "\n");
    // Qt reports the rights of the file's owner and of the current user separately. The test owns
    // the file, so read and write for the owner set both pairs, and any right for the group or
    // others would break the equality.
    EXPECT_EQ(QFileInfo(path()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(ReadAccountSettings(settings).Password, long300);

    MarkSecretInKeyring(settings, TAccountSecret::Password);
    EXPECT_EQ(bytes(), QByteArray("[Account]\nName=ann\nPasswordKept=keyring\n")) << "the comment went with it";

    // At this point one password is a mark and the other is an entry with its comment, so the two
    // ForgetSecret calls cover both forms. Only the account name may remain.
    KeepSecretInFile(settings, TAccountSecret::ServerPassword, QStringLiteral("bouncer"));
    ForgetSecret(settings, TAccountSecret::Password);
    ForgetSecret(settings, TAccountSecret::ServerPassword);
    EXPECT_EQ(bytes(), QByteArray("[Account]\nName=ann\n"));
}

} // namespace
