// The conversations of the Chat page on disk: every channel and private
// talk writes its own log under the network's name, whole and in order;
// nothing of a password the user sends reaches a log; a log folder that
// cannot be written is one system line, and the conversation goes on.
#include "ConnectedFixture.h"

#include "app/Setup.h"
#include "irc/Conversations.h"
#include "tests/support/Wait.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

// Drives the main window from both ends, with server lines sent through the socket peer and user
// lines typed into the message field, and then compares the log files on disk with what the
// conversations should have said. Since sent lines arrive asynchronously, a test first sends, then
// waits for ReceiveBeforeSync, and then mostly calls WriteAll on the logs so that buffered lines
// are on disk before the files are read. The network name announced in SetUp decides the folder
// that the path helpers point into.
class ConversationLogTest : public ConnectedCommandsTest {
protected:
    void SetUp() override
    {
        ConnectedCommandsTest::SetUp();
        // Announces the network name before a test joins anything. The logs are then expected
        // under "testnet", the lower-case form of TestNet, which logOf has built in.
        server->Send(":srv 005 me NETWORK=TestNet CHANTYPES=# :are supported by this server\r\n");
    }

    static TConversationLogs& logs() { return IRCForm->Conversations().Logs(); }
    QString logFolder() const { return dataHome() + QStringLiteral("/chatova/logs"); }
    // Takes the file name as it is on disk, in lower case and with its extension, so #Two is
    // looked up as "#two.log".
    QString logOf(const char* name) const { return logFolder() + QStringLiteral("/testnet/") + name; }

    // The messages of a log, without their date and time and without the
    // lines that say where logging starts and ends.
    static QList<QByteArray> messagesOf(const QString& path)
    {
        QFile file(path);
        // A missing log comes back as one entry naming the path, so a failed comparison shows
        // which file was absent instead of an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {{"no log at " + path.toUtf8()}};
        QList<QByteArray> messages;
        // The stamp "YYYY-MM-DD HH:MM:SS " is 20 characters long, so mid(20) is the message
        // itself. The empty piece after the final newline is skipped.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty() && !line.mid(20).startsWith("--- Logging"))
                messages.append(line.mid(20));
        return messages;
    }
    // Everything under the log folder, one file after the other.
    QByteArray everyLog() const
    {
        QByteArray all;
        // Walks the subfolders too, so text that ended up in the log of an unexpected conversation
        // or network is found as well.
        QDirIterator files(logFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }
    static void typeAndEnter(const QString& text)
    {
        IRCForm->Edit2->setText(text);
        // The Return key goes through the field's own key handling, so the text takes the same way
        // as a line the user enters.
        QTest::keyClick(IRCForm->Edit2, Qt::Key_Return);
    }
    static int systemLinesWith(const std::string& text)
    {
        const std::vector<std::string> lines = SystemPane();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
};

TEST_F(ConversationLogTest, TenThousandMessagesOverThreeChannelsLandInThreeFilesWholeAndInOrder)
{
    const char* channels[] = {"#one", "#Two", "#three"};
    QByteArray burst;
    for (const char* channel : channels)
        burst += ":me!u@h JOIN :" + QByteArray(channel) + "\r\n";
    QList<QByteArray> expected[3];
    // Message i goes to channel i % 3, so #one gets 0, 3, 6 up to 9999, which is 3334 messages,
    // and the other two get 3333 each. A swapped, lost or misfiled line shows up as a gap in the
    // numbers.
    for (int i = 0; i < 10'000; ++i) {
        const QByteArray text = "message " + QByteArray::number(i) + " \x02of\x02 the burst";
        burst += ":bob!b@h PRIVMSG " + QByteArray(channels[i % 3]) + " :" + text + "\r\n";
        // The expected text lacks the \x02 bytes that were sent around "of": formatting codes must
        // not reach the log.
        expected[i % 3].append("<bob> message " + QByteArray::number(i) + " of the burst");
    }
    server->Send(burst);
    // An answer starting with "no answer" ends the test here, before the files are compared with
    // lines that may not have been handled.
    ASSERT_FALSE(server->ReceiveBeforeSync().startsWith("no answer"));

    // Written within a second of the last line, without anything else happening.
    const QString paths[] = {logOf("#one.log"), logOf("#two.log"), logOf("#three.log")};
    EXPECT_TRUE(WaitUntil([&] { return messagesOf(paths[2]).size() == expected[2].size(); }, 3000));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(messagesOf(paths[c]), expected[c]) << channels[c];
    QDir network(logFolder() + QStringLiteral("/testnet"));
    // The exact listing also rules out stray files, such as a second one for #Two in its original
    // case.
    EXPECT_EQ(network.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("#one.log"), QStringLiteral("#three.log"), QStringLiteral("#two.log")}));
}

TEST_F(ConversationLogTest, TalksEventsAndOwnLinesAreLoggedAsTheyWent)
{
    // The literals are split after \x01 and \x03 because a hex escape takes in every hex digit
    // that follows: the A of ACTION or the 4 of the colour code would otherwise become part of the
    // escape.
    server->Send(":me!u@h JOIN :#chat\r\n"
                 ":bob!b@h PRIVMSG #chat :\x01" "ACTION waves\x01\r\n"
                 ":bob!b@h TOPIC #chat :new \x03" "4topic\r\n"
                 ":ann!a@h PRIVMSG me :psst\r\n"
                 ":ann!a@h NOTICE me :a notice\r\n"
                 ":ann!a@h NICK :anna\r\n"
                 ":anna!a@h PRIVMSG me :renamed\r\n");
    ASSERT_FALSE(server->ReceiveBeforeSync().startsWith("no answer"));
    // Picks the conversation that plain text and /me go to. The /msg line names its own target and
    // so lands in anna.log.
    IRCForm->UserName->setText(QStringLiteral("#chat"));
    typeAndEnter(QStringLiteral("hello all"));
    typeAndEnter(QStringLiteral("/me smiles"));
    typeAndEnter(QStringLiteral("/msg anna back to you"));
    logs().WriteAll();

    EXPECT_EQ(messagesOf(logOf("#chat.log")), (QList<QByteArray>{"* bob waves", "*** bob changes the topic to new topic",
                                                                 "<me> hello all", "* me smiles"}));
    // The nick change is the last line of the old nick's log and the first of the new one's, so a
    // reader of either file can follow the talk to the other.
    EXPECT_EQ(messagesOf(logOf("ann.log")),
              (QList<QByteArray>{"<ann> psst", "-ann- a notice", "*** ann is now known as anna"}));
    EXPECT_EQ(messagesOf(logOf("anna.log")),
              (QList<QByteArray>{"*** ann is now known as anna", "<anna> renamed", "<me> back to you"}));
}

TEST_F(ConversationLogTest, NothingOfAPasswordReachesALog)
{
    server->Send(":NickServ!s@services NOTICE me :This nickname is registered\r\n");
    ASSERT_FALSE(server->ReceiveBeforeSync().startsWith("no answer"));
    // The talk must exist before the passwords are typed, so that there is an open conversation
    // whose log they could reach.
    ASSERT_NE(IRCForm->Conversations().FindTalk("NickServ"), nullptr);

    // The secrets go out in different ways: /msg with either spelling of the nick, raw lines
    // through /quote, and plain text in the selected talk.
    typeAndEnter(QStringLiteral("/msg NickServ IDENTIFY hunter2"));
    typeAndEnter(QStringLiteral("/msg nickserv ghost me hunter3"));
    typeAndEnter(QStringLiteral("/quote OPER me hunter4"));
    typeAndEnter(QStringLiteral("/quote PRIVMSG NickServ :REGISTER hunter5 me@example.org"));
    IRCForm->UserName->setText(QStringLiteral("NickServ"));
    typeAndEnter(QStringLiteral("set password hunter6"));
    logs().WriteAll();

    const QByteArray all = everyLog();
    for (const char* secret : {"hunter2", "hunter3", "hunter4", "hunter5", "hunter6", "example.org"})
        EXPECT_FALSE(all.contains(secret)) << secret << " in\n" << all.toStdString();
    // The command word stays and what follows is masked, so "ghost me hunter3" becomes "ghost
    // ********" without the nick. Neither /quote line leaves an entry here.
    EXPECT_EQ(messagesOf(logOf("nickserv.log")),
              (QList<QByteArray>{"-NickServ- This nickname is registered", "<me> IDENTIFY ********",
                                 "<me> ghost ********", "<me> set password ********"}));
}

TEST_F(ConversationLogTest, AnUnwritableLogFolderIsOneSystemLineAndTheConversationGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(dataHome() + QStringLiteral("/chatova")));
    // A plain file takes the name of the log folder, so no folder can be created there and each
    // attempt to write a log fails.
    QFile taken(logFolder());
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    taken.close();

    server->Send(":me!u@h JOIN :#a\r\n:me!u@h JOIN :#b\r\n");
    // Each round ends in a write that fails, so a report per attempt would give at least three
    // system lines instead of the one expected below.
    for (int second = 0; second < 3; ++second) {
        QByteArray lines;
        for (int i = 0; i < 50; ++i)
            lines += ":bob!b@h PRIVMSG " + QByteArray(i % 2 ? "#a" : "#b") + " :line " + QByteArray::number(i) + "\r\n";
        server->Send(lines);
        ASSERT_FALSE(server->ReceiveBeforeSync().startsWith("no answer"));
        logs().WriteAll();
    }

    EXPECT_EQ(systemLinesWith("The conversation logs cannot be written"), 1);
    const std::vector<PaneLine> shown = DialogPane();
    // Of the 50 lines in a round, odd numbers go to #a and even ones to #b, 25 each. The pane
    // shows one channel, hence 3 * 25 = 75.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const PaneLine& line) { return line.text.find("line ") != std::string::npos; }),
              75)
        << "the shown channel's lines all arrived";
}

TEST_F(ConversationLogTest, TheSettingTurnsLoggingOffAndIsKept)
{
    ASSERT_TRUE(IRCForm->KeepLogs1->isChecked()) << "on by default";
    IRCForm->KeepLogs1->trigger();
    // Read back from the settings file, not from the menu item, to show that the choice was saved
    // as soon as it was made.
    EXPECT_FALSE(ReadKeepLogsSetting(SettingsFile()));

    server->Send(":me!u@h JOIN :#quiet\r\n:bob!b@h PRIVMSG #quiet :not kept\r\n");
    ASSERT_FALSE(server->ReceiveBeforeSync().startsWith("no answer"));
    logs().WriteAll();
    EXPECT_FALSE(QFileInfo::exists(logOf("#quiet.log")));

    IRCForm->KeepLogs1->trigger();
    EXPECT_TRUE(ReadKeepLogsSetting(SettingsFile()));
    server->Send(":bob!b@h PRIVMSG #quiet :kept\r\n");
    ASSERT_FALSE(server->ReceiveBeforeSync().startsWith("no answer"));
    logs().WriteAll();
    // The line that came while logging was off is missing for good: it was dropped, not held back
    // until logging was turned on again.
    EXPECT_EQ(messagesOf(logOf("#quiet.log")), QList<QByteArray>{"<bob> kept"});
}

TEST_F(ConversationLogTest, TheFirstActivationReadsTheSetting)
{
    struct {
        const char* file;
        bool kept;
    } const cases[] = {{"", true}, {"[Logs]\nKeep=0\n", false}, {"[Logs]\nKeep=1\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeSettings(c.file);
        // Clearing the flag makes the next FormActivate count as the first one again, so each case
        // has its settings file read anew.
        FormInitialised = false;
        IRCForm->FormActivate();
        EXPECT_EQ(IRCForm->KeepLogs1->isChecked(), c.kept);
        // The menu item and the logs hold the state separately, so both are checked against the
        // setting.
        EXPECT_EQ(logs().Enabled(), c.kept);
    }
}

TEST_F(ConversationLogTest, WithoutANetworkNameTheHostAsTypedNamesTheFolder)
{
    ServerSupport.network.clear();
    Reconnection.Host = "IRC.Example.org";
    EXPECT_EQ(TConversations::LogNetwork(), "IRC.Example.org");
    // Host is still set at this point, which shows that the announced network name takes
    // precedence over it. Both come back in the case they were given.
    ServerSupport.network = "Libera.Chat";
    EXPECT_EQ(TConversations::LogNetwork(), "Libera.Chat");
}

} // namespace
