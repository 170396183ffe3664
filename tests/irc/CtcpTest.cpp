// Client-to-client requests from other users: the standard answers as
// notices, one system line per request, and at most one answer a second.
#include "CommandsFixture.h"

#include <QDateTime>
#include <QLocale>


namespace {

struct RequestCase {
    const char* name;
    const char* line;
    std::vector<std::string> systemLines;
    std::vector<std::string> sent;
    std::vector<std::string> dialogLines;
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << testing::PrintToString(std::string(c.line)); }

class RequestTest : public CommandsTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(RequestTest, ShownAndAnswered)
{
    Receive(GetParam().line);

    EXPECT_EQ(SystemPane(), GetParam().systemLines);
    EXPECT_EQ(Sent(), GetParam().sent);
    EXPECT_EQ(TextsOf(IRCForm->BigText1), GetParam().dialogLines);
}

INSTANTIATE_TEST_SUITE_P(
    Ctcp, RequestTest,
    testing::Values(
        RequestCase{"Version", ":bob!b@h PRIVMSG me :\x01VERSION\x01", {"[bob] asks VERSION"},
                    {"NOTICE bob :\x01VERSION Chatova 1.0\x01\r\n"}, {}},
        RequestCase{"VersionAskedOfTheChannel", ":bob!b@h PRIVMSG #chat :\x01VERSION\x01", {"[bob] asks VERSION"},
                    {"NOTICE bob :\x01VERSION Chatova 1.0\x01\r\n"}, {}},
        RequestCase{"Ping", ":bob!b@h PRIVMSG me :\x01PING 1766508226 123\x01", {"[bob] asks PING"},
                    {"NOTICE bob :\x01PING 1766508226 123\x01\r\n"}, {}},
        RequestCase{"PingWithoutArgument", ":bob!b@h PRIVMSG me :\x01PING\x01", {"[bob] asks PING"},
                    {"NOTICE bob :\x01PING\x01\r\n"}, {}},
        RequestCase{"ClientInfo", ":bob!b@h PRIVMSG me :\x01" "CLIENTINFO\x01", {"[bob] asks CLIENTINFO"},
                    {"NOTICE bob :\x01" "CLIENTINFO ACTION CLIENTINFO PING TIME VERSION\x01\r\n"}, {}},
        // Requests the program does not know are shown, not answered.
        RequestCase{"Unknown", ":bob!b@h PRIVMSG me :\x01" "FINGER\x01", {"[bob] asks FINGER"}, {}, {}},
        RequestCase{"UnknownWithArgument", ":bob!b@h PRIVMSG me :\x01" "DCC SEND f 1 2 3\x01", {"[bob] asks DCC"}, {}, {}},
        RequestCase{"WordsAreExact", ":bob!b@h PRIVMSG me :\x01version\x01", {"[bob] asks version"}, {}, {}},
        // An action stays an action.
        RequestCase{"Action", ":bob!b@h PRIVMSG #chat :\x01" "ACTION waves\x01", {}, {}, {"[bob      ] ACTION [waves]"}},
        // Without both bytes 1 around a word it is no request: plain text
        // (in a channel, where the pane shows it).
        RequestCase{"NoClosingByte", ":bob!b@h PRIVMSG #chat :\x01VERSION", {}, {}, {"[bob      ] \x01VERSION"}},
        RequestCase{"Empty", ":bob!b@h PRIVMSG #chat :\x01\x01", {}, {}, {"[bob      ] \x01\x01"}},
        RequestCase{"LoneByte", ":bob!b@h PRIVMSG #chat :\x01", {}, {}, {"[bob      ] \x01"}},
        RequestCase{"NoWord", ":bob!b@h PRIVMSG #chat :\x01 VERSION\x01", {}, {}, {"[bob      ] \x01 VERSION\x01"}},
        RequestCase{"TextAfterTheRequest", ":bob!b@h PRIVMSG #chat :\x01VERSION\x01 hi", {}, {},
                    {"[bob      ] \x01VERSION\x01 hi"}}),
    CaseName);

TEST_F(CommandsTest, TimeIsAnsweredWithTheLocalTimeInTheLongFormat)
{
    const auto longTime = [] {
        return QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat).toStdString();
    };
    const std::string before = longTime();
    Receive(":bob!b@h PRIVMSG me :\x01TIME\x01");
    const std::string after = longTime();

    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0] == "NOTICE bob :\x01TIME " + before + "\x01\r\n" ||
                sent[0] == "NOTICE bob :\x01TIME " + after + "\x01\r\n")
        << testing::PrintToString(sent[0]) << " at " << before;
    EXPECT_EQ(SystemPane(), std::vector<std::string>{"[bob] asks TIME"});
}

TEST_F(CommandsTest, LongPingArgumentIsCutOnAWholeCharacterBeforeTheClosingByte)
{
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "\xc3\xa9";
    Receive(LineString(":bob!b@h PRIVMSG me :\x01PING x" + accents + "\x01"));

    // The wire line has room for the argument's first 116 accents.
    EXPECT_EQ(Sent(), std::vector<std::string>{"NOTICE bob :\x01PING x" + accents.substr(0, 232) + "\x01\r\n"});
}

TEST_F(CommandsTest, AtMostOneAnswerASecond)
{
    Receive(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    Receive(":carl!c@h PRIVMSG me :\x01PING 1\x01");
    EXPECT_EQ(Sent(), std::vector<std::string>{"NOTICE bob :\x01VERSION Chatova 1.0\x01\r\n"});

    // The second passes: the next answer is due a second earlier than it was.
    NextCtcpAnswer -= std::chrono::seconds(1);
    Receive(":carl!c@h PRIVMSG me :\x01PING 2\x01");

    EXPECT_EQ(Sent(), (std::vector<std::string>{"NOTICE bob :\x01VERSION Chatova 1.0\x01\r\n",
                                                "NOTICE carl :\x01PING 2\x01\r\n"}));
    // Every request is shown, answered or not.
    EXPECT_EQ(SystemPane(), (std::vector<std::string>{"[bob] asks VERSION", "[carl] asks PING", "[carl] asks PING"}));
}

TEST_F(CommandsTest, UnansweredRequestsDoNotUseUpTheAnswer)
{
    Receive(":bob!b@h PRIVMSG me :\x01" "FINGER\x01");
    Receive(":bob!b@h PRIVMSG me :\x01VERSION\x01");
    EXPECT_EQ(Sent(), std::vector<std::string>{"NOTICE bob :\x01VERSION Chatova 1.0\x01\r\n"});
}

TEST_F(CommandsTest, BurstOfRequestsGetsOneAnswer)
{
    for (int i = 0; i < 1000; ++i)
        Receive(":bob!b@h PRIVMSG me :\x01PING " + ShortString(std::to_string(i)) + "\x01");

    EXPECT_EQ(Sent(), std::vector<std::string>{"NOTICE bob :\x01PING 0\x01\r\n"});
    EXPECT_EQ(IRCForm->BigText2->Count(), 1000);
}

} // namespace
