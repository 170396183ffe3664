// The pins of the certificates the user trusts: one per server, by host
// (letter case ignored) and port, kept in an INI file that a damaged or
// missing file, or one edited by hand, does not turn against the user.
#include "irc/CertificatePins.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Two different fingerprints in the form the pins require: 32 pairs of capital hexadecimal digits
// joined by colons, 95 characters in all. Both contain letters, and 3F occurs once in the first,
// which the tests on letter case and on damaged entries build on.
const std::string First = "3F:A0:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:9C";
const std::string Second = "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF";

class CertificatePins : public testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("CERTPINS.INI")); }
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Must be declared before pins. Members are initialised in the order of declaration, and the
    // initialiser of pins calls path(), which asks this folder for its name.
    QTemporaryDir folder;
    // Made while the file does not exist yet. Tests that write the file afterwards rely on Find
    // looking at the disk, not at something read on construction.
    TCertificatePins pins{path()};
};

// Two ports of one host hold separate pins, so the second Pin must not replace the first. An IPv6
// address brings colons of its own, and the port is what follows the last one: ::1:6697 is host
// ::1 and port 6697. The exact bytes also fix that entries stand in the order they were pinned.
TEST_F(CertificatePins, APinIsKeptPerHostAndPortInItsSection)
{
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), "") << "no file, no pin";
    pins.Pin(QStringLiteral("irc.example.org"), 6697, First);
    pins.Pin(QStringLiteral("irc.example.org"), 7000, Second);
    pins.Pin(QStringLiteral("::1"), 6697, Second);
    EXPECT_EQ(contents(), QByteArray("[Pinned]\n"
                                     "irc.example.org:6697=" + QByteArray::fromStdString(First) + "\n"
                                     "irc.example.org:7000=" + QByteArray::fromStdString(Second) + "\n"
                                     "::1:6697=" + QByteArray::fromStdString(Second) + "\n"));
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), First);
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 7000), Second);
    EXPECT_EQ(pins.Find(QStringLiteral("::1"), 6697), Second);
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6698), "") << "another port is another server";
    EXPECT_EQ(pins.Find(QStringLiteral("example.org"), 6697), "") << "no part of a name stands for it";
    EXPECT_EQ(pins.Find(QStringLiteral("::1"), 6698), "");
}

TEST_F(CertificatePins, HostLetterCaseIsIgnored)
{
    pins.Pin(QStringLiteral("IRC.Example.ORG"), 6697, First);
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), First);
    EXPECT_EQ(pins.Find(QStringLiteral("Irc.EXAMPLE.org"), 6697), First);
    // Trusting another certificate replaces the one there, whatever case
    // either was typed in.
    pins.Pin(QStringLiteral("irc.EXAMPLE.org"), 6697, Second);
    EXPECT_EQ(pins.Find(QStringLiteral("IRC.example.org"), 6697), Second);
    // One line is left after two pins typed in different case, with the host in small letters.
    EXPECT_EQ(contents(), QByteArray("[Pinned]\nirc.example.org:6697=" + QByteArray::fromStdString(Second) + "\n"));
}

TEST_F(CertificatePins, AFingerprintEditedInSmallLettersStillCounts)
{
    // The line ends in CR LF and has blanks around the equals sign, as an editor might leave it.
    // Find must strip these and give back capital letters, since the result is compared with a
    // fingerprint in capitals.
    write("[Pinned]\r\nirc.example.org:6697 = " + QByteArray::fromStdString(First).toLower() + "\r\n");
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), First);
}

// What the file holds for a server is used only when it is a fingerprint:
// anything else counts as no pin, so the user is asked again rather than
// refused for ever; the other servers' pins stay as they were.
TEST_F(CertificatePins, ADamagedEntryIsNoPin)
{
    // Most of these are near misses. Cutting at 50 characters leaves 17 complete pairs, so the
    // text is well formed but too short, and adding :00 makes 33 pairs. The binary value is given
    // its length because it contains a zero byte.
    const struct {
        const char* what;
        QByteArray value;
    } cases[] = {
        {"empty", ""},
        {"cut short", QByteArray::fromStdString(First).left(50)},
        {"one byte too many", QByteArray::fromStdString(First) + ":00"},
        {"no colons", QByteArray::fromStdString(First).replace(":", "")},
        {"not hexadecimal", QByteArray::fromStdString(First).replace("3F", "3G")},
        {"blanks for colons", QByteArray::fromStdString(First).replace(":", " ")},
        {"binary", QByteArray("\x01\xff\xfe\x00garbage", 11)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The file is written anew for each row, because the row before ended by mending its
        // entry.
        write("[Pinned]\nirc.example.org:6697=" + test.value + "\nother.example.org:6697="
              + QByteArray::fromStdString(Second) + "\n");
        EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), "");
        EXPECT_EQ(pins.Find(QStringLiteral("other.example.org"), 6697), Second);
        pins.Pin(QStringLiteral("irc.example.org"), 6697, First);
        EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), First) << "trusting again mends it";
    }
}

TEST_F(CertificatePins, AFileThatIsNoSettingsFileKeepsItsLinesAndGainsTheSection)
{
    static constexpr char bytes[] = "\x89PNG\r\n\x1a\n\x00\x01 not = a [settings file\n";
    // Taking sizeof of the array counts the zero byte in the middle, where a string function would
    // stop. The 1 taken off is the terminator the compiler adds.
    const QByteArray garbage(bytes, sizeof bytes - 1);
    write(garbage);
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), "");
    pins.Pin(QStringLiteral("irc.example.org"), 6697, First);
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), First);
    // Only the start is compared, as the new section comes after the old bytes.
    EXPECT_TRUE(contents().startsWith(garbage)) << "nothing of it is lost";
}

TEST_F(CertificatePins, AFileThatCannotBeWrittenSaysSoAndPinsNothing)
{
    // A folder bearing the file's name cannot be opened for writing by any user, whereas a file
    // marked read-only would not stop a privileged one.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("CERTPINS.INI")));
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), "");
    EXPECT_THROW(pins.Pin(QStringLiteral("irc.example.org"), 6697, First), Exception);
    // The pin that failed to reach the disk must not live on in memory, or the certificate would
    // seem trusted until the program ends.
    EXPECT_EQ(pins.Find(QStringLiteral("irc.example.org"), 6697), "");
}

// A host is written so that no text the user typed can break the file's
// lines or stand for another server.
TEST_F(CertificatePins, KeysHoldNothingTheFileWouldReadOtherwise)
{
    // The host is put in small letters first and escaped afterwards. So a=b becomes a%3Db with a
    // capital D, while a typed a%3Db becomes a%253db: its D is lowered and its percent sign turns
    // into %25. Escaping the percent sign is what keeps these two hosts from sharing a key.
    const struct {
        const char* host;
        const char* key;
    } cases[] = {
        {"irc.example.org", "irc.example.org:6697"},
        {"IRC.Example.Org", "irc.example.org:6697"},
        {"2001:db8::1", "2001:db8::1:6697"},
        {"fe80::1%eth0", "fe80::1%25eth0:6697"},
        {"[irc]", "%5Birc%5D:6697"},
        {";irc", "%3Birc:6697"},
        {"a=b", "a%3Db:6697"},
        {"a b", "a%20b:6697"},
        {"a%3Db", "a%253db:6697"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.host);
        EXPECT_EQ(TCertificatePins::Key(QString::fromUtf8(test.host), 6697).toStdString(), test.key);
    }
    // These two hosts would harm the file if written as typed: the equals sign would end the key
    // after a, and the brackets look like a section header.
    pins.Pin(QStringLiteral("a=b"), 6697, First);
    pins.Pin(QStringLiteral("[irc]"), 6697, Second);
    EXPECT_EQ(pins.Find(QStringLiteral("a=b"), 6697), First);
    EXPECT_EQ(pins.Find(QStringLiteral("a"), 6697), "");
    EXPECT_EQ(pins.Find(QStringLiteral("[irc]"), 6697), Second);
}

} // namespace
