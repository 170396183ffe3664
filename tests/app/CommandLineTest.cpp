#include "FormFixture.h"

#include "app/CommandLine.h"
#include "dialogs/Debug.h"
#include "dialogs/Ircconn.h"
#include "widgets/BigText.h"

#include <QProcess>

namespace {

struct AddressCase {
    const char* argument;
    const char* host;
    int port;
    const char* portText; // in the connect dialog's port field
    const char* channel;
};

TEST(CommandLine, ServerAddresses)
{
    const AddressCase cases[] = {
        {"irc://127.0.0.1:6667/#chat", "127.0.0.1", 6667, "6667", "#chat"},
        {"irc://irc.libera.chat", "irc.libera.chat", 6667, "6667", ""},
        {"irc://irc.libera.chat/", "irc.libera.chat", 6667, "6667", ""},
        {"irc://irc.libera.chat/chatova", "irc.libera.chat", 6667, "6667", "#chatova"},
        {"irc://irc.libera.chat/%23chatova", "irc.libera.chat", 6667, "6667", "#chatova"},
        {"irc://irc.libera.chat/&local", "irc.libera.chat", 6667, "6667", "&local"},
        {"IRC://localhost:1", "localhost", 1, "1", ""},
        {"irc://localhost:65535", "localhost", 65535, "65535", ""},
        {"ircs://irc.libera.chat/#chat", "irc.libera.chat", 6697, "6697", "#chat"},
        {"ircs://irc.libera.chat:6697", "irc.libera.chat", 6697, "6697", ""},
        {"ircs://irc.example.org:7000/x", "irc.example.org", 7000, "+7000", "#x"},
        // An IPv6 address, in brackets as the host field takes it.
        {"irc://[2001:db8::1]:6697/#chat", "[2001:db8::1]", 6697, "6697", "#chat"},
        {"irc://[::1]", "[::1]", 6667, "6667", ""},
        {"ircs://[::1]:7000", "[::1]", 7000, "+7000", ""},
        {"irc://[2001:DB8::7]/chat", "[2001:DB8::7]", 6667, "6667", "#chat"},
        {"irc://[fe80::1%25lo]:6667", "[fe80::1%lo]", 6667, "6667", ""},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.argument);
        const TCommandLine line = ParseCommandLine({QString::fromLatin1(c.argument)});
        ASSERT_EQ(line.Action, TCommandLine::Run) << line.Error.toStdString();
        ASSERT_TRUE(line.Server.has_value());
        EXPECT_EQ(line.Server->Host, QString::fromLatin1(c.host));
        EXPECT_EQ(line.Server->Port, c.port);
        EXPECT_EQ(line.Server->PortText(), QString::fromLatin1(c.portText));
        EXPECT_EQ(line.Server->Channel, QString::fromLatin1(c.channel));
    }
}

struct BadCase {
    QStringList arguments;
    const char* error; // part of the message the user sees
};

TEST(CommandLine, MalformedInputIsNamed)
{
    const BadCase cases[] = {
        {{"irc://"}, "no server named"},
        {{"irc://:6667"}, "no server named"},
        {{"irc://host:99999"}, "the port \"99999\" is not a number from 1 to 65535"},
        {{"irc://host:0"}, "the port \"0\""},
        {{"irc://host:"}, "the port \"\""},
        {{"irc://host:66a7"}, "the port \"66a7\""},
        {{"irc://host:-1"}, "the port \"-1\""},
        {{"ftp://x"}, "the scheme \"ftp\" is not irc or ircs"},
        {{"irc.libera.chat"}, "not an irc:// or ircs:// address"},
        {{"irc://user@host"}, "\"user@host\" is not a host name"},
        {{"irc://host/#a b"}, "the channel name \"#a b\" holds a blank"},
        {{"irc://host/#a%20b"}, "the channel name \"#a b\" holds a blank"},
        {{"irc://host/#a,#b"}, "holds a blank, a comma"},
        {{"irc://host/#a%07"}, "a control character"},
        // Control characters in what is quoted are shown escaped: a line
        // break starts no line of its own and a zero byte cuts nothing.
        {{"irc://host/#a%0d%0aQUIT"}, "the channel name \"#a\\r\\nQUIT\" holds"},
        {{"irc://host/#a%00b"}, "the channel name \"#a\\x00b\" holds"},
        {{"irc://ho\u202est"}, "\"ho\\u{202e}st\" is not a host name"},
        {{"irc://ho\x7fst"}, "\"ho\\x7fst\" is not a host name"},
        {{"irc://host:6\u20287"}, "the port \"6\\u{2028}7\""},
        {{"--x\ny"}, "unknown option \"--x\\ny\""},
        {{"irc://user:pass@host"}, "user information (before \"@\") is not taken"},
        {{"irc://user:pass@host:6667/#chat"}, "user information (before \"@\") is not taken"},
        {{"irc://[::1"}, "\"[::1\" is not an IPv6 address"},
        {{"irc://[not:an:address]/#c"}, "\"[not:an:address]\" is not an IPv6 address"},
        {{"irc://[zz::1]:6667"}, "\"[zz::1]\" is not an IPv6 address"},
        {{"irc://[]"}, "\"[]\" is not an IPv6 address"},
        {{"irc://[::1]x/#chat"}, "\"[::1]x\": only \":\" and a port may follow \"]\""},
        {{"irc://[::1]:"}, "the port \"\" is not a number from 1 to 65535"},
        {{"irc://[::1]:0"}, "the port \"0\""},
        {{"irc://[fe80::1%25nosuch0]"}, "this machine has no network interface \"nosuch0\""},
        {{"irc://::1"}, "\"::1\" is not a host and a port: an IPv6 address is written in brackets"},
        {{"irc://2001:db8::1:6697/#chat"}, "an IPv6 address is written in brackets, as in irc://[2001:db8::1]:6697"},
        {{"irc://[::1\r\n]"}, "\"[::1\\r\\n]\" is not an IPv6 address"},
        {{"--verbose"}, "unknown option \"--verbose\""},
        {{"irc://a", "irc://b"}, "more than one server given"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Action, TCommandLine::Fail);
        EXPECT_FALSE(line.Server.has_value());
        EXPECT_TRUE(line.Error.contains(QString::fromUtf8(c.error))) << line.Error.toStdString();
    }
}

// User information is named as such, not taken for a port or a host.
TEST(CommandLine, UserInformationIsNotTakenForAPort)
{
    const TCommandLine line = ParseCommandLine({"irc://user:pass@host"});
    EXPECT_FALSE(line.Error.contains(QStringLiteral("port"))) << line.Error.toStdString();
}

TEST(CommandLine, HelpAndVersionWinOverEverythingElse)
{
    EXPECT_EQ(ParseCommandLine({}).Action, TCommandLine::Run);
    EXPECT_FALSE(ParseCommandLine({}).Server.has_value());
    EXPECT_EQ(ParseCommandLine({"--help"}).Action, TCommandLine::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"ftp://x", "-h"}).Action, TCommandLine::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"--version"}).Action, TCommandLine::ShowVersion);
    EXPECT_EQ(VersionText(), QStringLiteral("Chatova 1.0\n"));
}

// The program itself: what it prints, its exit code, and that a bad
// address starts nothing (no display is needed to refuse it, so with a
// platform that cannot start the program still answers before it).
struct ProgramCase {
    QStringList arguments;
    int exitCode;
    const char* out;
    const char* err;
};

TEST(CommandLine, TheProgramAnswersWithoutStarting)
{
    const ProgramCase cases[] = {
        {{"--help"}, 0, "Usage: chatova [irc://host[:port][/channel]", ""},
        {{"--version"}, 0, "Chatova 1.0\n", ""},
        {{"irc://"}, 2, "", "chatova: irc://: no server named\n"},
        {{"irc://host:99999"}, 2, "", "chatova: irc://host:99999: the port \"99999\" is not a number from 1 to 65535\n"},
        {{"ftp://x"}, 2, "", "chatova: ftp://x: the scheme \"ftp\" is not irc or ircs\n"},
        {{"irc://host/#a b"}, 2, "", "holds a blank"},
        {{"irc://host/#a%0d%0ab"}, 2, "",
         "chatova: irc://host/#a%0d%0ab: the channel name \"#a\\r\\nb\" holds a blank, a comma or a control character\n"},
        {{"irc://host/#a%00b"}, 2, "",
         "chatova: irc://host/#a%00b: the channel name \"#a\\x00b\" holds a blank, a comma or a control character\n"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CHATOVA_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        if (*c.out)
            EXPECT_TRUE(out.startsWith(QString::fromUtf8(c.out))) << out.toStdString();
        else
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        if (*c.err)
            EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.err)) || err.contains(QString::fromUtf8(c.err)))
                << err.toStdString();
        else
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
}

using StartServerTest = FormsTest;

// The first activation presets the connect dialog with the server of the
// command line, over the default server of the settings.
TEST_F(StartServerTest, TheConnectDialogShowsTheGivenServer)
{
    QString error;
    IRCForm->StartServer = ParseServerAddress(QStringLiteral("ircs://irc.example.org:7000/#chat"), error);
    IRCForm->FormActivate();
    EXPECT_EQ(ConnectDlg->HostNameEdit->currentText(), QStringLiteral("irc.example.org"));
    EXPECT_EQ(ConnectDlg->PortEdit->text(), QStringLiteral("+7000"));
    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_EQ(IRCForm->Topic->currentText(), QString()) << "the channel waits for the login";
}

TEST_F(StartServerTest, WithoutOneTheSettingsDecide)
{
    IRCForm->FormActivate();
    EXPECT_EQ(ConnectDlg->HostNameEdit->currentText(), QStringLiteral("irc.libera.chat"));
    EXPECT_EQ(ConnectDlg->PortEdit->text(), QStringLiteral("6667"));
}

// The server's welcome ends the login: the channel goes into the channel
// field and is joined, once.
TEST_F(StartServerTest, TheLoginJoinsTheGivenChannelOnce)
{
    QString error;
    IRCForm->StartServer = ParseServerAddress(QStringLiteral("irc://127.0.0.1/chat"), error);
    IRCForm->FormActivate();
    const auto joinsSent = [] {
        int joins = 0;
        const TBigText* log = DebugBox->BigText1;
        for (int32_t i = 0; i < log->Count(); ++i)
            joins += log->LineText(i).toQString().startsWith(QStringLiteral("JOIN #chat"));
        return joins;
    };
    IRCForm->ReceiveChunk(":irc.local 002 NickName1 :Your host is irc.local\r\n");
    EXPECT_EQ(IRCForm->Topic->currentText(), QStringLiteral("#chat"));
    EXPECT_EQ(IRCForm->PChannel->text(), QStringLiteral("#chat"));
    EXPECT_EQ(joinsSent(), 1);
    IRCForm->ReceiveChunk(":irc.local 002 NickName1 :Your host is irc.local\r\n");
    EXPECT_EQ(joinsSent(), 1) << "a later login keeps the channel the user is in";
}

} // namespace
