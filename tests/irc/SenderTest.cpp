// What goes on the wire for a command text, and what the traffic log
// shows for it.
#include "PipelineFixture.h"
#include "SocketPeer.h"

#include "dialogs/Ircconn.h"

namespace {

// Sends command texts through the form and compares the bytes that reach a socket peer with the
// line the traffic log shows. The parameterized test covers the cutting, the ending and the
// masking of a single line. The tests after it cover sending without a connection or after closing
// it, raw user input, and the answer to a server's probe.
struct SendCase {
    const char* name;
    std::string text;
    std::string wire; // the line as the server receives it
    std::string log;  // the traffic log's copy
};

// Repeats whole pieces, so with a two-byte character n counts characters, not bytes.
std::string times(int n, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

// A sent line is at most 255 bytes with its line end, which leaves 253 for the text: "PRIVMSG #c
// :" takes 12, so 241 of the 243 x's remain. With two-byte characters 12 + 2 * 120 = 252 is the
// most that fits without splitting one. The mask has one star for each hidden byte, blanks and a
// leading colon included.
const SendCase sendCases[] = {
    {"command", "JOIN #x", "JOIN #x\r\n", "JOIN #x\r\n"},
    {"empty text", "", "\r\n", "\r\n"},
    {"operator password masked in the log only", "OPER ann secret", "OPER ann secret\r\n", "OPER ann ******\r\n"},
    {"any spelling of the operator login", "oper ann secret", "oper ann secret\r\n", "oper ann ******\r\n"},
    {"operator login without password", "OPER ann", "OPER ann\r\n", "OPER ann\r\n"},
    {"blanks in the password are masked too", "OPER ann a b", "OPER ann a b\r\n", "OPER ann ***\r\n"},
    {"not an operator login", "OPERATOR ann secret", "OPERATOR ann secret\r\n", "OPERATOR ann secret\r\n"},
    {"server password masked", "PASS :bouncer/net:pw", "PASS :bouncer/net:pw\r\n", "PASS ***************\r\n"},
    {"account credentials masked", "AUTHENTICATE YW5uAGFubgBwdw==", "AUTHENTICATE YW5uAGFubgBwdw==\r\n",
     "AUTHENTICATE ****************\r\n"},
    {"login mechanism shown", "AUTHENTICATE PLAIN", "AUTHENTICATE PLAIN\r\n", "AUTHENTICATE PLAIN\r\n"},
    {"empty answer and abort shown", "authenticate +", "authenticate +\r\n", "authenticate +\r\n"},
    {"long text keeps its line end", "PRIVMSG #c :" + std::string(243, 'x'),
     "PRIVMSG #c :" + std::string(241, 'x') + "\r\n", "PRIVMSG #c :" + std::string(241, 'x') + "\r\n"},
    {"cut keeps characters whole", "PRIVMSG #c :" + times(121, "\xc3\xa9"),
     "PRIVMSG #c :" + times(120, "\xc3\xa9") + "\r\n", "PRIVMSG #c :" + times(120, "\xc3\xa9") + "\r\n"},
    {"cut of bytes that are not UTF-8", std::string(255, '\x80'), std::string(253, '\x80') + "\r\n",
     std::string(253, '\x80') + "\r\n"},
    // Pasted or prompted text never smuggles in a second command.
    {"line end inside ends the command", "PRIVMSG #c :hi\r\nQUIT :bye", "PRIVMSG #c :hi\r\n", "PRIVMSG #c :hi\r\n"},
    {"line feed alone ends it too", "JOIN #a\nPART #a", "JOIN #a\r\n", "JOIN #a\r\n"},
    {"carriage return alone ends it too", "JOIN #a\rPART #a", "JOIN #a\r\n", "JOIN #a\r\n"},
    {"NUL ends it too", std::string("NICK ann\0QUIT", 13), "NICK ann\r\n", "NICK ann\r\n"},
    {"nothing before the line end", "\nQUIT", "\r\n", "\r\n"},
};

// WithParamInterface adds only the parameter; the test base class already comes from PipelineTest,
// and a second one would clash.
class SendTest : public PipelineTest, public testing::WithParamInterface<SendCase> {};

TEST_P(SendTest, WireBytesAndLogLine)
{
    const SendCase& c = GetParam();
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());
    CurrentNick = "ann";

    form().SendMsgToServer(ShortString(c.text));

    EXPECT_EQ(server.Receive(qsizetype(c.wire.size())).toStdString(), c.wire);
    // The whole log is compared, so a second entry, or one in another color, fails the case.
    EXPECT_EQ(LinesOf(trafficLog()), (std::vector<PaneLine>{{c.log, clRed}}));
}

INSTANTIATE_TEST_SUITE_P(Texts, SendTest, testing::ValuesIn(sendCases), CaseName);

// With no peer set up, the log still gets the line with its line end, as if it had been sent.
TEST_F(PipelineTest, WithoutConnectionLinesAreOnlyLogged)
{
    form().SendMsgToServer("NICK :ann");
    EXPECT_EQ(sent(), std::vector<std::string>{"NICK :ann\r\n"});
}

TEST_F(PipelineTest, ClosedConnectionSendsNothing)
{
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());
    // The program closes its own side first, so the QUIT is logged but no byte reaches the peer.
    form().ClientSocket1->Close();

    form().SendMsgToServer("QUIT");

    EXPECT_EQ(server.ReceiveNothing(), QByteArray());
    EXPECT_EQ(sent(), std::vector<std::string>{"QUIT\r\n"});
}

// Raw input gives two log entries: the text as typed, without a line end, then the sent line with
// one. The password is masked in both, but goes out whole on the wire.
TEST_F(PipelineTest, RawInputIsLoggedAsTypedThenSent)
{
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());

    form().AnalystUserInput("WHO");
    form().AnalystUserInput("OPER ann secret");

    // 22 bytes are both lines: 5 for WHO and 17 for OPER, line ends included.
    EXPECT_EQ(server.Receive(22), "WHO\r\nOPER ann secret\r\n");
    EXPECT_EQ(sent(), (std::vector<std::string>{"WHO", "WHO\r\n", "OPER ann ******", "OPER ann ******\r\n"}));
}

TEST_F(PipelineTest, ProbeIsAnsweredOnTheWire)
{
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());
    // A host name is set, yet the answer expected carries only the probe's own text.
    ConnectDlg->HostNameEdit->setEditText("irc.example.net");

    server.Send("PING :2768737177\r\n");

    EXPECT_EQ(server.Receive(18), "PONG :2768737177\r\n");
    // The probe is logged before its answer, and without the line end that the sent line keeps.
    EXPECT_EQ(LinesOf(trafficLog()), (std::vector<PaneLine>{{"PING :2768737177", clBlue},
                                                           {"PONG :2768737177\r\n", clRed}}));
}

} // namespace
