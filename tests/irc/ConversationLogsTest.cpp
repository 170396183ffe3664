// The conversations' logs on disk: what a conversation says lands in its
// file, in order, within a second and at the end; the files open at once
// stay few however many conversations write; a log that cannot be written
// says so once and the program goes on.
#include "irc/ConversationLogs.h"

#include "tests/support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

// A line of the conversation's log, its text as given.
void add(TConversationLogs& logs, std::string_view network, std::string_view name, const QByteArray& line)
{
    // Append takes a function that writes the text into the buffer it is handed, rather than the
    // text itself. The stamp is not part of what is passed here.
    logs.Append(network, name, [&](QByteArray& to) { to += line; });
}

// Points the data folder at a temporary directory for the length of a test, so that the logs of
// the user running it stay untouched, and collects what the logs report.
class ConversationLogsTest : public testing::Test {
protected:
    // The old value is read in the initializer list, which runs before the body overwrites the
    // variable.
    ConversationLogsTest() : previousDataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    }
    ~ConversationLogsTest() override
    {
        // A null value means the variable was not set at all, so it is removed again rather than
        // left behind empty.
        if (previousDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousDataHome);
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A file that is missing or cannot be opened reads as empty, so tests can look at a log
        // before it has been created.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lines of a log without their date and time.
    static QList<QByteArray> linesOf(const QString& path)
    {
        QList<QByteArray> lines;
        // The pattern matches exactly the 20 characters that mid(20) cuts off below. A line with a
        // malformed stamp fails the test instead of just losing its first characters.
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
        for (const QByteArray& line : contents(path).split('\n')) {
            if (line.isEmpty())
                continue;
            EXPECT_TRUE(stamp.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
            lines.append(line.mid(20));
        }
        return lines;
    }

    QStringList reports;
    TConversationLogs::Report reporter()
    {
        // The callback refers to the fixture. The logs are locals of the test body and are
        // destroyed before it, so a report made while they shut down still has a list to go to.
        return [this](const QString& text) { reports.append(text); };
    }

    QTemporaryDir data;

private:
    QByteArray previousDataHome;
};

TEST_F(ConversationLogsTest, LinesLandInTheConversationsFileUnderTheDataFolder)
{
    const QString path = data.path() + QStringLiteral("/chatova/logs/testnet/#chat.log");
    // Network and conversation name are both lowered in the path, while the # stays.
    EXPECT_EQ(TConversationLogs::PathOf("TestNet", "#Chat"), path);
    {
        TConversationLogs logs(reporter());
        add(logs, "TestNet", "#Chat", "<bob> one");
        add(logs, "TestNet", "#chat", "<ann> two");
        logs.WriteAll();
        EXPECT_EQ(linesOf(path), (QList<QByteArray>{"--- Logging starts", "<bob> one", "<ann> two"}))
            << "#Chat and #chat are one conversation";
        // Left unwritten on purpose: the closing brace destroys the logs, which must write this
        // line and then the end line.
        add(logs, "TestNet", "#chat", "* bob waves");
    }
    EXPECT_EQ(linesOf(path),
              (QList<QByteArray>{"--- Logging starts", "<bob> one", "<ann> two", "* bob waves", "--- Logging ends"}))
        << "the end writes what waits";

    TConversationLogs nextSession(reporter());
    add(nextSession, "TestNet", "#chat", "<bob> three");
    nextSession.WriteAll();
    // The first session left five lines, so mid(5) is what the second one added. Its end line is
    // not there yet because nextSession is still alive.
    EXPECT_EQ(linesOf(path).mid(5), (QList<QByteArray>{"--- Logging starts", "<bob> three"})) << "appended";
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(ConversationLogsTest, TheLogsAreTheUsersAlone)
{
    TConversationLogs logs(reporter());
    add(logs, "net", "bob", "<bob> private");
    logs.WriteAll();
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        // Masks off the file type and keeps the permission bits. If stat fails, the result is
        // 07777, which equals none of the expected modes.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 07777;
    };
    const QString path = TConversationLogs::PathOf("net", "bob");
    EXPECT_EQ(modeOf(path), 0600u);
    // Checks the network's folder and the log folder above it, since both are created on the way
    // to the file.
    for (const QString& folder : {QFileInfo(path).absolutePath(), TConversationLogs::Folder()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
}

TEST_F(ConversationLogsTest, LinesWaitInMemoryAndAreWrittenWithinASecond)
{
    TConversationLogs logs(reporter());
    const QString path = TConversationLogs::PathOf("net", "#a");
    add(logs, "net", "#a", "<bob> buffered");
    EXPECT_EQ(contents(path), QByteArray()) << "not written line by line";
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(WaitUntil([&] { return contents(path).contains("<bob> buffered"); }, 3000));
    // The wait above allows 3 seconds so that a late write is measured rather than timed out. The
    // promise is one second, with half a second of slack.
    EXPECT_LT(waited.elapsed(), 1500);
}

TEST_F(ConversationLogsTest, ABigBurstIsWrittenWithoutWaitingForTheSecond)
{
    TConversationLogs logs(reporter());
    const QByteArray line(100, 'x');
    // Each line is 100 characters plus the 20 of its stamp, so the burst is about 120,000 bytes.
    // Neither WriteAll nor a wait follows: reaching WriteAtBytes must itself cause the write. A
    // limit raised above the size of the burst would break this test.
    for (int i = 0; i < 1000; ++i)
        add(logs, "net", "#a", line);
    EXPECT_GE(contents(TConversationLogs::PathOf("net", "#a")).size(), TConversationLogs::WriteAtBytes);
}

TEST_F(ConversationLogsTest, AHundredTalksKeepFewFilesOpenAndLoseNoLine)
{
    TConversationLogs logs(reporter());
    // Going round all the talks again and again makes files that were closed to respect the limit
    // open once more, which is where a line could get lost.
    for (int round = 0; round < 3; ++round) {
        for (int talk = 0; talk < 100; ++talk)
            add(logs, "net", "nick" + std::to_string(talk), "<nick> line " + QByteArray::number(round));
        logs.WriteAll();
        EXPECT_LE(logs.OpenFiles(), TConversationLogs::MaxOpenFiles);
    }
    EXPECT_EQ(logs.OpenFiles(), TConversationLogs::MaxOpenFiles);
    // Just one start line per file, although it may have been closed and reopened in between:
    // closing for the limit does not count as the end of logging.
    for (int talk = 0; talk < 100; ++talk)
        EXPECT_EQ(linesOf(TConversationLogs::PathOf("net", "nick" + std::to_string(talk))),
                  (QList<QByteArray>{"--- Logging starts", "<nick> line 0", "<nick> line 1", "<nick> line 2"}))
            << talk;
    // The talk written last is chosen because its file has to be among the open ones, or the count
    // would not go down.
    logs.Close("net", "nick99");
    EXPECT_EQ(logs.OpenFiles(), TConversationLogs::MaxOpenFiles - 1) << "a closed conversation's file closes";
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ConversationLogsTest, OffNothingIsWritten)
{
    TConversationLogs logs(reporter());
    add(logs, "net", "#a", "<bob> before");
    logs.SetEnabled(false);
    // Turning logging off writes the waiting line first and then the end line, with no WriteAll
    // needed.
    EXPECT_EQ(linesOf(TConversationLogs::PathOf("net", "#a")).last(), "--- Logging ends") << "written when turned off";
    add(logs, "net", "#a", "<bob> while off");
    logs.WriteAll();
    EXPECT_FALSE(contents(TConversationLogs::PathOf("net", "#a")).contains("while off"));
    // The files are closed as well, not just left unused.
    EXPECT_EQ(logs.OpenFiles(), 0);
}

// Where the logs cannot go: the folder for them is taken by a file, or the
// disk is full (the log is the device that always is).
struct Obstacle {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Returns false if the obstacle could not be set up, so the test fails at once instead of
    // running against a writable folder.
    bool (*make)(const QString& dataHome);
};

class UnwritableLogs : public ConversationLogsTest, public testing::WithParamInterface<Obstacle> {};

TEST_P(UnwritableLogs, SayItOnceAndTheProgramGoesOn)
{
    ASSERT_TRUE(GetParam().make(data.path()));
    TConversationLogs logs(reporter());
    for (int second = 0; second < 3; ++second) {
        // Three channels in three rounds give nine writes that cannot succeed, and still only one
        // report is expected.
        for (int i = 0; i < 100; ++i)
            for (const char* channel : {"#a", "#b", "#c"})
                add(logs, "net", channel, "<bob> lost");
        logs.WriteAll();
    }
    // An ASSERT, because the next line reads reports[0].
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("*** The conversation logs cannot be written ("))) << reports[0].toStdString();

    // Once a log can be written again, the next failure is news again.
    QFile::remove(data.path() + QStringLiteral("/chatova/logs"));
    // Each removal clears one of the obstacles and finds nothing to remove in the other case. For
    // the full disk it deletes the link and not the device, and only #a becomes writable, which is
    // why the next line goes there.
    QFile::remove(TConversationLogs::PathOf("net", "#a"));
    add(logs, "net", "#a", "<bob> kept");
    logs.WriteAll();
    EXPECT_TRUE(contents(TConversationLogs::PathOf("net", "#a")).contains("<bob> kept"));
    // Writing successfully again is not reported, so the count stays at one.
    EXPECT_EQ(reports.size(), 1);
}

// The two obstacles fail at different points: with the first the folder cannot be made, while with
// the second the file opens and the write is refused.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, UnwritableLogs,
    testing::Values(Obstacle{"folder_is_a_file",
                             [](const QString& home) {
                                 QDir().mkpath(home + QStringLiteral("/chatova"));
                                 QFile file(home + QStringLiteral("/chatova/logs"));
                                 // Opening for writing creates the empty file, which is closed
                                 // when the QFile goes out of scope.
                                 return file.open(QIODevice::WriteOnly);
                             }},
                    Obstacle{"disk_full",
                             [](const QString& home) {
                                 const QString folder = home + QStringLiteral("/chatova/logs/net");
                                 bool made = QDir().mkpath(folder);
                                 // The folder "net" and these names must match what the test
                                 // appends to, or the logs would be created as ordinary files
                                 // beside the links.
                                 for (const char* channel : {"#a", "#b", "#c"})
                                     made = made && QFile::link(QStringLiteral("/dev/full"),
                                                                folder + '/' + channel + QStringLiteral(".log"));
                                 // A link can be made to a target that does not exist, so the
                                 // device itself is checked too.
                                 return made && QFileInfo::exists(QStringLiteral("/dev/full"));
                             }}),
    [](const testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

} // namespace
