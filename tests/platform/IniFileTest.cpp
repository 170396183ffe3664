/*
 * Checks TIniFile against real files in a temporary folder. A typical test puts raw bytes in
 * place, reads or writes through a TIniFile, and compares the values or the whole file byte by
 * byte. The file is read back straight after a write, so a write has to be on disk when the call
 * returns. Later tests cover malformed, unreadable and restricted files, and writes that fail,
 * which must raise an error naming the file and leave the earlier contents as they were.
 */
#include "tests/support/QtPrinters.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one has its own empty folder, removed at
// the end.
class IniFileTest : public testing::Test {
protected:
    // Only names the file; it does not exist until writeFile or a write through TIniFile creates
    // it.
    QString path() const { return dir.filePath(QStringLiteral("CHATOVA.INI")); }

    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes() const
    {
        // A file that cannot be opened gives the same empty result as an empty one.
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// The keys 1, 13 and 2 are neither in numeric order nor without gaps, so sorting or renumbering
// would show. NickName appears in two spellings, and one line has no equals sign.
const QByteArray sample = "; written by hand\n"
                          "[Personal]\n"
                          "  RealName = Ada Lovelace  \n"
                          "NickName=ada\n"
                          "nickname=second\n"
                          "Empty=\n"
                          "no equals sign here\n"
                          "\n"
                          "[Server]\n"
                          "1=irc.one.example\n"
                          "13=irc.thirteen.example\n"
                          "2=irc.two.example\n"
                          ";3=commented.out\n";

TEST_F(IniFileTest, ReadsFollowTheProfileRules)
{
    writeFile(sample);
    TIniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"Personal", "RealName", "Ada Lovelace"},       // blanks around names and values
        {"PERSONAL", "realname", "Ada Lovelace"},       // letter case of names ignored
        {"Personal", "NickName", "ada"},                // the first of two spellings wins
        {"Personal", "Empty", ""},                      // present but empty: not the default
        {"Personal", "Missing", "default"},             // missing key
        {"Nowhere", "RealName", "default"},             // missing section
        {"Personal", "no equals sign here", "default"}, // not an entry
        {"Server", "13", "irc.thirteen.example"},
        {"Server", "3", "default"}, // comment
        {"Server", "RealName", "default"}, // keys belong to their own section
    };
    // No value in the sample is the word default, so getting it back means the entry was not
    // found, while an empty result means it was found empty.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("default")),
                  c.expected)
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreated)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Server"), QStringLiteral("1"), QStringLiteral("NOTHING")),
              QStringLiteral("NOTHING"));
    EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("Server")).isEmpty());
    // Checked last, so that neither kind of read can have created the file.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, SectionReadsEveryEntryInFileOrder)
{
    writeFile(sample);
    TIniFile ini(path());
    // The commented entry is left out and the order is the file's. In Personal below, the second
    // spelling of NickName and the line without an equals sign are missing too, and the blanks
    // around RealName and its value are gone.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("server")),
              QStringList({"1=irc.one.example", "13=irc.thirteen.example", "2=irc.two.example"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Personal")),
              QStringList({"RealName=Ada Lovelace", "NickName=ada", "Empty="}));
}

TEST_F(IniFileTest, WritesKeepEveryOtherLineInItsPlace)
{
    writeFile(sample);
    TIniFile ini(path());
    // Section and key are given in another letter case than the file's, so this must change the
    // existing line and not add a second one. The rewritten line loses its outer blanks.
    ini.WriteString(QStringLiteral("personal"), QStringLiteral("REALNAME"), QStringLiteral("Grace Hopper"));
    ini.WriteString(QStringLiteral("Personal"), QStringLiteral("DefaultChannel"), QStringLiteral("#chat"));
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("14"), QStringLiteral("irc.fourteen.example"));
    // A section that is not there yet goes to the end, set off by a blank line.
    ini.WriteString(QStringLiteral("Extra"), QStringLiteral("Key"), QStringLiteral("value"));
    EXPECT_EQ(fileBytes(), QByteArray("; written by hand\n"
                                      "[Personal]\n"
                                      "RealName=Grace Hopper\n" // the file's spelling of the key
                                      "NickName=ada\n"
                                      "nickname=second\n"
                                      "Empty=\n"
                                      "no equals sign here\n"
                                      "DefaultChannel=#chat\n" // after the last line, before the blank one
                                      "\n"
                                      "[Server]\n"
                                      "1=irc.one.example\n"
                                      "13=irc.thirteen.example\n"
                                      "2=irc.two.example\n"
                                      ";3=commented.out\n"
                                      "14=irc.fourteen.example\n"
                                      "\n"
                                      "[Extra]\n"
                                      "Key=value\n"));
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileAndItsFolder)
{
    // Neither a nor b exists yet, so the write has to create both folders.
    TIniFile ini(dir.filePath(QStringLiteral("a/b/CHATOVA.INI")));
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("1"), QStringLiteral("irc.example"));
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("2"), QStringLiteral("irc.example.net"));
    QFile file(ini.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first section of a new file gets no blank line above it, and the second write lands in
    // the section the first one made.
    EXPECT_EQ(file.readAll(), QByteArray("[Server]\n1=irc.example\n2=irc.example.net\n"));
}

TEST_F(IniFileTest, NewLinesFollowTheFilesLineEnds)
{
    // With CRLF in the file, replaced lines, added lines and the blank line before a new section
    // must all use it.
    writeFile("[Server]\r\n1=a\r\n");
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("1"), QStringLiteral("b"));
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("2"), QStringLiteral("c"));
    ini.WriteString(QStringLiteral("Personal"), QStringLiteral("NickName"), QStringLiteral("d"));
    EXPECT_EQ(fileBytes(), QByteArray("[Server]\r\n1=b\r\n2=c\r\n\r\n[Personal]\r\nNickName=d\r\n"));
    // The carriage return belongs to the line end and must not become part of the value.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Server"), QStringLiteral("1"), {}), QStringLiteral("b"));
}

TEST_F(IniFileTest, ValuesAreCutAt255Bytes)
{
    const QByteArray ascii(300, 'x');
    // 127 two-byte characters are 254 bytes; the 128th would pass 255.
    const QString accents = QString(130, QChar(0xE9));
    QByteArray latin1(300, char(0xE9)); // not UTF-8: one character per byte
    // One file holds both encodings, so the choice cannot be made for the file as a whole: the
    // utf8 entry must decode as UTF-8 and the latin1 entry byte by byte.
    writeFile("[S]\nascii=" + ascii + "\nutf8=" + accents.toUtf8() + "\nlatin1=" + latin1 + "\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("ascii"), {}), QString(255, 'x'));
    // 130 characters are 260 bytes. The cut falls after 127 whole characters, or 254 bytes, and
    // does not split the next one.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("utf8"), {}), QString(127, QChar(0xE9)));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("latin1"), {}), QString(255, QChar(0xE9)));
    // The limit covers the value alone; the key and the equals sign do not count.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("S")).first(), QStringLiteral("ascii=") + QString(255, 'x'));

    // Writing cuts as well: of 400 bytes only 255 reach the file.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("written"), QString(400, 'y'));
    EXPECT_TRUE(fileBytes().contains("\nwritten=" + QByteArray(255, 'y') + "\n"));
}

// A value that must not be cut (a password) is written and read whole.
TEST_F(IniFileTest, ALongerBoundKeepsALongValueWhole)
{
    TIniFile ini(path());
    const QString long300 = QString(150, QChar(0xE4)); // 300 bytes of UTF-8
    // The bound has to be given for the write and for the read. With the usual 255 bytes only 127
    // of the 150 characters would come back.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("secret"), long300, 400);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("secret"), {}, 400), long300);
}

// A comment above a key belongs to it: written once, removed with it.
TEST_F(IniFileTest, CommentsGoAboveTheirKeyAndLeaveWithIt)
{
    // Password stands in both sections, so deleting it from A must leave the one in B.
    writeFile("[A]\nName=ann\n; mine\nPassword=x\nKey=k\n[B]\nPassword=y\n");
    TIniFile ini(path());
    ini.WriteComment(QStringLiteral("A"), QStringLiteral("Key"), QStringLiteral("the key"));
    // The same comment again, which must not add a second line.
    ini.WriteComment(QStringLiteral("A"), QStringLiteral("Key"), QStringLiteral("the key"));
    // For a key that does not exist, neither a comment nor the key is written.
    ini.WriteComment(QStringLiteral("A"), QStringLiteral("Missing"), QStringLiteral("none"));
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nName=ann\n; mine\nPassword=x\n; the key\nKey=k\n[B]\nPassword=y\n"));

    // The comment line above Password was in the file from the start, not put there by
    // WriteComment, and goes with the key all the same.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("Password"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("Missing"));
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nName=ann\n; the key\nKey=k\n[B]\nPassword=y\n"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("Key"));
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nName=ann\n[B]\nPassword=y\n"));
}

// A file for a secret is its owner's alone, before the secret is in it
// and after every later write.
TEST_F(IniFileTest, RestrictedFileStaysItsOwnersOnly)
{
    // Qt reports the rights of the current user next to those of the owner, so a file owned by
    // this user shows both pairs.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser;
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "a file that was there" : "a new file");
        // The second round starts from the file of the first unless it is removed.
        QFile::remove(path());
        if (existing) {
            writeFile("[S]\nkept=1\n");
            // Starts with read rights for group and others, so RestrictToOwner has something to
            // take away.
            ASSERT_TRUE(QFile::setPermissions(path(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        TIniFile ini(path());
        ini.RestrictToOwner();
        // For the new file this also shows that RestrictToOwner creates it, since nothing has been
        // written yet.
        EXPECT_EQ(QFileInfo(path()).permissions(), ownerOnly);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("secret"), QStringLiteral("x"));
        // The write must keep the narrow rights, even if it works by putting a new file in place
        // of the old one.
        EXPECT_EQ(QFileInfo(path()).permissions(), ownerOnly);
        EXPECT_EQ(fileBytes(), existing ? QByteArray("[S]\nkept=1\nsecret=x\n") : QByteArray("[S]\nsecret=x\n"));
    }
}

TEST_F(IniFileTest, LineBreakInAValueCannotStartALine)
{
    TIniFile ini(path());
    ini.WriteString(QStringLiteral("Personal"), QStringLiteral("RealName"), QStringLiteral("Eve\n[Server]\n1=evil"));
    // The value ends at its first line break and the rest is dropped, so no Server section
    // appears.
    EXPECT_EQ(fileBytes(), QByteArray("[Personal]\nRealName=Eve\n"));
}

TEST_F(IniFileTest, MalformedFilesReadAsDefaultsAndStayWritable)
{
    QByteArray junk(4096, '\0');
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char& byte : junk)
        byte = char(random.bounded(256));
    const QByteArray longLine(1 << 20, 'k');
    // None of these offers a usable entry 1 in a section Server. The last one states its length,
    // 10 bytes for the first line and 18 for the second, because the array would otherwise end at
    // the nul inside the name.
    const QByteArray files[] = {
        junk,
        "[Server\n1=no closing bracket\n",
        "Server]\n1=no opening bracket\n",
        "1=entry before any section\n[]\n=no key\n",
        "[Server]" + longLine + "\n" + longLine + "=" + longLine + "\n",
        QByteArray("[Ser\0ver]\n1=nul in the name\n", 28),
    };
    for (const QByteArray& contents : files) {
        writeFile(contents);
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadString(QStringLiteral("Server"), QStringLiteral("1"), QStringLiteral("NOTHING")),
                  QStringLiteral("NOTHING"))
            << contents.left(40).toHex().constData();
        // The write has to add a proper section after whatever is there, and the value must then
        // be found despite the lines above it.
        ini.WriteString(QStringLiteral("Server"), QStringLiteral("1"), QStringLiteral("irc.example"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Server"), QStringLiteral("1"), {}), QStringLiteral("irc.example"));
        EXPECT_TRUE(fileBytes().startsWith(contents)) << "earlier lines kept";
    }
}

// A file that is there but cannot be read, whoever runs the tests: a
// folder in its place, and a link that leads to itself.
class UnreadableIniFileTest : public IniFileTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The parameter is a plain character pointer; comparing it with a std::string compares the
        // text and not the addresses.
        if (GetParam() == std::string("folder"))
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("CHATOVA.INI")));
        else
            ASSERT_TRUE(QFile::link(path(), path()));
    }
};

TEST_P(UnreadableIniFileTest, ReadsDefaultsAndRefusesToWriteNamingTheFile)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Personal"), QStringLiteral("NickName"), QStringLiteral("NickName1")),
              QStringLiteral("NickName1"));
    EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("Server")).isEmpty());
    try {
        // Reading falls back to defaults, but writing must raise: the old contents are unknown and
        // would be lost.
        ini.WriteString(QStringLiteral("Personal"), QStringLiteral("NickName"), QStringLiteral("x"));
        ADD_FAILURE() << "the write should have been refused";
    } catch (const Exception& error) {
        // Only the start of the message is fixed; what follows the path is left open.
        EXPECT_TRUE(error.Message.startsWith(QStringLiteral("Cannot read the settings file ") +
                                             QDir::toNativeSeparators(path())))
            << error.what();
    }
    // Nothing was written in its place.
    const QFileInfo after(path());
    EXPECT_TRUE(after.isDir() || after.isSymLink());
}

// The parameter becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableIniFileTest, testing::Values("folder", "link"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Only what is not a regular file is refused: a link to one reads as the
// file it leads to.
TEST_F(IniFileTest, LinkToARegularFileIsRead)
{
    const QString target = dir.filePath(QStringLiteral("kept.ini"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Personal]\nNickName=linked\n");
    // Closing flushes the text to disk before it is read through the link.
    file.close();
    ASSERT_TRUE(QFile::link(target, path()));
    EXPECT_EQ(TIniFile(path()).ReadString(QStringLiteral("Personal"), QStringLiteral("NickName"), {}),
              QStringLiteral("linked"));
}

TEST_F(IniFileTest, ByteOrderMarkReadsAsWithoutItAndStays)
{
    // The mark stands right before the first bracket, so the section is found only if the mark is
    // skipped. The last escape ends at the bracket because that is not a hexadecimal digit; a
    // letter from A to F there would be taken into it.
    writeFile("\xEF\xBB\xBF[Personal]\r\nNickName=ada\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Personal"), QStringLiteral("NickName"), {}), QStringLiteral("ada"));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Personal")), QStringList{QStringLiteral("NickName=ada")});

    ini.WriteString(QStringLiteral("Personal"), QStringLiteral("RealName"), QStringLiteral("Ada"));
    EXPECT_EQ(fileBytes(), QByteArray("\xEF\xBB\xBF[Personal]\r\nNickName=ada\r\nRealName=Ada\r\n"));
}

TEST_F(IniFileTest, WriteThatCannotCreateTheFolderNamesTheFile)
{
    writeFile("a file where the folder should be");
    // Uses the file just written as if it were a folder, so the folder for the new file cannot be
    // made.
    TIniFile ini(path() + QStringLiteral("/CHATOVA.INI"));
    try {
        ini.WriteString(QStringLiteral("Personal"), QStringLiteral("NickName"), QStringLiteral("x"));
        FAIL() << "the write should have failed";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message.contains(QDir::toNativeSeparators(ini.FileName()))) << error.what();
    }
}

// A write stopped half-way (here by the file size limit, which binds even
// the superuser) leaves the earlier file whole.
TEST_F(IniFileTest, FailedWriteLeavesTheEarlierFile)
{
    writeFile("[Personal]\nNickName=ada\n");
    const QByteArray before = fileBytes();
    TIniFile ini(path());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The file has 24 bytes, so the limit is 32, while the new contents need 24 + 110 = 134. Only
    // the soft limit is lowered, so it can be raised again afterwards.
    small.rlim_cur = rlim_t(before.size() + 8);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        ini.WriteString(QStringLiteral("Personal"), QStringLiteral("RealName"), QString(100, 'r'));
    } catch (const Exception& error) {
        threw = error.Message.contains(QDir::toNativeSeparators(path()));
    }
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(threw);
    EXPECT_EQ(fileBytes(), before);
    // The list must hold the settings file alone, so anything the stopped write had begun beside
    // it has to be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CHATOVA.INI")})
        << "no temporary file left behind";
}

} // namespace
