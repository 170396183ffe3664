// The form's reading of a server line: the traffic log, the keep-alive
// answer, and the hand-over to the word command and numeric reply handlers.
#include "PipelineFixture.h"
#include "SocketPeer.h"

#include "dialogs/Ircconn.h"
#include "platform/Exception.h"

namespace {

class ServerInputTest : public PipelineTest {
protected:
    void interpret(const LineString& line)
    {
        int16_t count = -1;
        form().AnalystServerInput(line, TokenTable, count);
    }
};

TEST_F(ServerInputTest, EveryLineIsLoggedAsReceivedFirst)
{
    const std::vector<std::string> lines = {"", ":only.prefix", "PING :x", ":s 999 me a b", "\x01\x7f junk"};
    for (const std::string& line : lines)
        interpret(LineString(line));
    EXPECT_EQ(received(), lines);
}

TEST_F(ServerInputTest, ProbeGetsItsArgumentBackAndIsNotTokenized)
{
    ConnectDlg->HostNameEdit->setEditText("irc.example.net");
    TokenTable[1] = "kept";
    CurrentLine = "kept";
    const std::pair<std::string, std::string> cases[] = {
        {"PING :abc", "PONG :abc"},
        {"PING abc", "PONG abc"},
        {"PING irc.x :abc def", "PONG irc.x :abc def"},
        {"PING :", "PONG :"},
        // Without an argument the answer names the server.
        {"PING", "PONG irc.example.net"},
        {"PING ", "PONG irc.example.net"},
        // The server's name before it changes nothing.
        {":irc.example PING :x", "PONG :x"},
        {":irc.example PING irc.example", "PONG irc.example"},
        {":irc.example PING", "PONG irc.example.net"},
        // A long argument goes back as far as a sent line holds it.
        {"PING :" + std::string(300, 'c'), "PONG :" + std::string(247, 'c')},
    };
    for (const auto& [probe, answer] : cases) {
        interpret(LineString(probe));
        ASSERT_FALSE(sent().empty()) << probe;
        EXPECT_EQ(sent().back(), answer + "\r\n") << probe;
    }
    EXPECT_EQ(sent().size(), std::size(cases));
    EXPECT_EQ(TokenTable[1], "kept");
    EXPECT_EQ(CurrentLine, "kept");
}

// Only the command word PING is the probe: a longer word that begins with
// it, another letter case or a PING elsewhere in the line is tokenized.
TEST_F(ServerInputTest, LookAlikesOfTheProbeAreTokenized)
{
    for (const char* line : {"PINGER", "PINGU :x", ":irc.example PINGU :x", "ping :x", ":irc.example ping :x", " PING :x",
                             ":irc.example  PING :x", ":irc.example", ":bob!b@h PRIVMSG #c :PING :x", "PONG :x"}) {
        interpret(line);
        EXPECT_EQ(CurrentLine, line) << "tokenized";
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(ServerInputTest, WordCommandReachesItsHandler)
{
    interpret(":bob!b@h PRIVMSG #c :hello");
    EXPECT_EQ(LinesOf(dialogPane()), (std::vector<PaneLine>{{"[bob      ] hello", clBlue}}));
    EXPECT_EQ(systemPane()->Count(), 0);
}

TEST_F(ServerInputTest, NumericReplyReachesTheReplyTable)
{
    interpret(":s 999 me a b");
    EXPECT_EQ(LinesOf(systemPane()), (std::vector<PaneLine>{{"? *** -  a b", clBlue}}));
    EXPECT_EQ(dialogPane()->Count(), 0);
}

TEST_F(ServerInputTest, UnknownWordCommandGetsTheDefaultReplyLineToo)
{
    interpret(":irc.x WALLOPS :hi");
    EXPECT_EQ(TextsOf(systemPane(), clBlue), (std::vector<std::string>{"->[WALLOPS]:irc.x WALLOPS :hi", "? *** -  "}));
}

TEST_F(ServerInputTest, FewerThanTwoCountedTokensAreOnlyLogged)
{
    for (const char* line : {"", ":only.prefix", ":s 001", "QUIT", "NICK newnick"})
        interpret(line);
    EXPECT_EQ(received().size(), 5u);
    EXPECT_EQ(systemPane()->Count(), 0);
    EXPECT_EQ(dialogPane()->Count(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ServerInputTest, NumberWithBlanksIsAConversionError)
{
    try {
        interpret(":x :12 34");
        ADD_FAILURE() << "no conversion error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message, "'12 34' is not a valid integer value");
    }
    EXPECT_EQ(systemPane()->Count(), 0);
}

TEST_F(ServerInputTest, ConversionErrorFromTheServerReachesTheErrorBox)
{
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());

    server.Send(":x :12 34\r\n:s 999 me after it\r\n");

    EXPECT_TRUE(WaitUntil([this] { return received().size() == 2; }));
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), (std::vector<QString>{"'12 34' is not a valid integer value"}));
    EXPECT_EQ(received(), (std::vector<std::string>{":x :12 34", ":s 999 me after it"}));
    EXPECT_EQ(TextsOf(systemPane(), clBlue), std::vector<std::string>{"? *** -  after it"});
}

} // namespace
