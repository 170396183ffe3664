// The capability negotiation and the account login as the main window
// runs them: what it sends for each answer of the server, what it tells
// the user, and that registration never waits on a server that does not
// answer.
#include "PipelineFixture.h"
#include "SocketPeer.h"

#include "dialogs/Ircconn.h"

#include <QTimer>

namespace {

// No mechanism is named, and the cases below expect PLAIN for it. The login message is ann, NUL,
// ann, NUL, secret: 14 bytes, which base64 turns into 20 characters, hence the 20 asterisks in the
// expected AUTHENTICATE lines.
const QByteArray plainAccount = "[Account]\nName=ann\nPassword=secret\n";

// One conversation and what must come of it. The sent lines are compared whole and in order, while
// systemHas and boxHas name only parts that must occur. An empty systemHas checks nothing, but an
// empty boxHas demands that no error box opened.
struct LoginCase {
    const char* name;
    QByteArray settings;
    std::vector<std::string> server;     // lines, without line end
    std::vector<std::string> sent;       // after CAP LS and NICK, as the traffic log shows them
    std::vector<std::string> systemHas;  // parts of the system pane's text
    std::vector<std::string> boxHas;     // parts of the one error box, when one opens
};

// The expected requests follow from two things: multi-prefix is asked for whenever it is offered,
// sasl only when an account is set. A NAK refuses a request as a whole, so after a refusal of
// both, sasl is asked for alone. An asterisk after LS says that more lines follow, so the list
// over three lines brings its request only after the third. Cases whose sent part stops before CAP
// END leave the login open on purpose: they check the steps up to there.
const LoginCase loginCases[] = {
    {"no account: the list ends the negotiation", "", {":s CAP * LS :sasl away-notify"}, {"CAP END"}, {}, {}},
    {"no account: multi-prefix is requested all the same",
     "",
     {":s CAP * LS :multi-prefix sasl", ":s CAP * ACK :multi-prefix"},
     {"CAP REQ :multi-prefix", "CAP END"},
     {},
     {}},
    {"no account: a refused multi-prefix ends the negotiation quietly",
     "",
     {":s CAP * LS :multi-prefix", ":s CAP * NAK :multi-prefix"},
     {"CAP REQ :multi-prefix", "CAP END"},
     {},
     {}},
    {"multi-prefix and the PLAIN login in one request",
     plainAccount,
     {":s CAP * LS :multi-prefix sasl", ":s CAP * ACK :multi-prefix sasl", "AUTHENTICATE +",
      ":s 903 ann :SASL authentication successful"},
     {"CAP REQ :multi-prefix sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE ********************", "CAP END"},
     {},
     {}},
    {"a refused request of both asks for sasl alone",
     plainAccount,
     {":s CAP * LS :multi-prefix sasl", ":s CAP * NAK :multi-prefix sasl", ":s CAP * ACK :sasl"},
     {"CAP REQ :multi-prefix sasl", "CAP REQ :sasl", "AUTHENTICATE PLAIN"},
     {},
     {}},
    {"PLAIN login",
     plainAccount,
     {":s CAP * LS :sasl=PLAIN,EXTERNAL", ":s CAP * ACK :sasl", "AUTHENTICATE +",
      ":s 900 ann ann!u@h ann :You are now logged in as ann", ":s 903 ann :SASL authentication successful"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE ********************", "CAP END"},
     {"*** You are now logged in as ann"},
     {}},
    {"a list over several lines is requested from once it ends",
     plainAccount,
     {":s CAP * LS * :multi-prefix", ":s CAP * LS * :away-notify", ":s CAP * LS :sasl"},
     {"CAP REQ :multi-prefix sasl"},
     {},
     {}},
    {"the request with a prefix-less AUTHENTICATE or with a prefix alike",
     plainAccount,
     {":s CAP * LS :sasl", ":s CAP ann ACK :sasl ", ":s AUTHENTICATE +", "AUTHENTICATE +"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE ********************"},
     {},
     {}},
    {"server without SASL",
     plainAccount,
     {":s CAP * LS :multi-prefix", ":s CAP * ACK :multi-prefix"},
     {"CAP REQ :multi-prefix", "CAP END"},
     {"*** Not logged in to the account ann (the server does not offer an account login (SASL)); going on without it"},
     {}},
    {"mechanism not offered",
     plainAccount,
     {":s CAP * LS :sasl=EXTERNAL,SCRAM-SHA-256"},
     {"CAP END"},
     {"the server does not offer the login mechanism PLAIN (only EXTERNAL,SCRAM-SHA-256)"},
     {}},
    {"EXTERNAL without a secure connection",
     "[Account]\nMechanism=EXTERNAL\nCertificate=me.pem\n",
     {":s CAP * LS :sasl"},
     {"CAP END"},
     {"EXTERNAL logs in with the client certificate, which needs a secure connection"},
     {}},
    {"request refused",
     plainAccount,
     {":s CAP * LS :sasl", ":s CAP * NAK :sasl"},
     {"CAP REQ :sasl", "CAP END"},
     {"the server refused the account login (SASL)"},
     {}},
    {"server that does not know CAP",
     plainAccount,
     {":s 421 * CAP :Unknown command"},
     {},
     {"the server does not negotiate capabilities"},
     {}},
    {"server that refuses everything before registration",
     plainAccount,
     {":s 451 * :You have not registered"},
     {},
     {"the server does not negotiate capabilities"},
     {}},
    {"welcome without an answer to CAP",
     plainAccount,
     {":s 001 ann :Welcome"},
     {},
     {"the server registered the connection without an account login (SASL)"},
     {}},
    {"wrong password",
     plainAccount,
     {":s CAP * LS :sasl", ":s CAP * ACK :sasl", "AUTHENTICATE +", ":s 904 ann :SASL authentication failed"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE ********************", "CAP END"},
     {"*** Not logged in to the account ann (the server did not accept the account name or the password); going on "
      "without it"},
     {"Logging in to the account ann failed: the server did not accept the account name or the password.",
      "The server says: SASL authentication failed", "The connection goes on without the account"}},
    {"wrong password with the setting to disconnect",
     plainAccount + "OnFailure=disconnect\n",
     {":s CAP * LS :sasl", ":s CAP * ACK :sasl", "AUTHENTICATE +", ":s 904 ann :SASL authentication failed"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE ********************", "CAP END", "QUIT"},
     {},
     {"The connection is closed, as the account settings ask"}},
    {"mechanisms named before the failure: one box",
     plainAccount,
     {":s CAP * LS :sasl", ":s CAP * ACK :sasl", ":s 908 ann EXTERNAL :are available SASL mechanisms",
      ":s 904 ann :SASL authentication failed"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "CAP END"},
     {"? *** -  SASL authentication failed"},
     {"the server does not offer the login mechanism PLAIN", "The server offers: EXTERNAL."}},
    {"locked account",
     plainAccount,
     {":s CAP * LS :sasl", ":s CAP * ACK :sasl", ":s 902 ann :You must use a nick assigned to you"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "CAP END"},
     {},
     {"the account is locked, or the nick belongs to another account"}},
    // Bad input: nothing of it sends a password.
    {"request for credentials nobody asked for", plainAccount, {"AUTHENTICATE +", ":s AUTHENTICATE +"}, {},
     {"->[AUTHENTICATE]:s AUTHENTICATE +"}, {}},
    {"request before the login began",
     plainAccount,
     {"AUTHENTICATE +", ":s CAP * LS :sasl", ":s CAP * ACK :sasl"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN"},
     {},
     {}},
    {"garbage answers to CAP are no answer",
     plainAccount,
     {":s CAP", ":s CAP *", ":s CAP * ls :sasl", ":s CAP * LS + :sasl", ":s CAP * LS * * :sasl", ":s CAP * ACK :sasl",
      "CAP"},
     {},
     {},
     {}},
    {"acknowledgement that turns sasl off",
     plainAccount,
     {":s CAP * LS :sasl", ":s CAP * ACK :-sasl"},
     {"CAP REQ :sasl", "CAP END"},
     {"the server refused the account login (SASL)"},
     {}},
    {"success replies outside the login are shown", "", {":s 903 ann :SASL authentication successful"}, {},
     {"? *** -  SASL authentication successful"}, {}},
};

// Plays the server's side by hand: serverSays feeds lines in, while sentAfterLogin and systemText
// read back what went out and what the user was shown.
class AccountLogin : public PipelineTest {
protected:
    void SetUp() override
    {
        // Gives the NICK :ann that the tests expect, and matches the nick in the server's replies.
        CurrentNick = "ann";
        // Wide enough that a long message stays on one row. systemText puts a line end after each
        // row, so a wrapped message would not be found by its text.
        systemPane()->resize(4000, 300);
    }
    void serverSays(const std::string& line) { form().ReceiveChunk(ShortString(line + "\r\n")); }
    std::string systemText()
    {
        std::string text;
        for (const std::string& row : TextsOf(systemPane()))
            text += row + "\n";
        return text;
    }
    // The lines sent after the login's first step, without line ends.
    std::vector<std::string> sentAfterLogin()
    {
        // Cuts two bytes, CR and LF, off each line. Nothing is left out at the front, so expected
        // lists begin with CAP LS 302 and NICK, or with PASS when a server password is set.
        std::vector<std::string> lines;
        for (const std::string& line : sent())
            lines.push_back(line.substr(0, line.size() - 2));
        return lines;
    }
};

class AccountLoginTest : public AccountLogin, public testing::WithParamInterface<LoginCase> {};

TEST_P(AccountLoginTest, SentToldAndBoxed)
{
    // The settings are in place before the connect step, and the server's lines come one at a time
    // after it, so each answer is handled before the next line arrives.
    const LoginCase& c = GetParam();
    writeSettings(c.settings);
    form().SXConnectMsg();
    for (const std::string& line : c.server)
        serverSays(line);

    // Compared as a whole list, so an extra line fails as a missing one does. That is how the
    // cases of bad input show that no credentials go out: a row with nothing in sent allows only
    // these two lines.
    std::vector<std::string> expected{"CAP LS 302", "NICK :ann"};
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    EXPECT_EQ(sentAfterLogin(), expected);
    const std::string shown = systemText();
    for (const std::string& part : c.systemHas) {
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in\n" << shown;
    }
    const std::vector<QString> errors = boxes.messages(TMsgDlgType::mtError);
    if (c.boxHas.empty()) {
        // The message after the check is evaluated only when it fails, so front is not called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    } else {
        // An assertion that ends the test, since front below needs an element. It also holds the
        // login to one box where the server sends two replies about the same failure, as with 908
        // and then 904.
        ASSERT_EQ(errors.size(), 1u);
        for (const std::string& part : c.boxHas) {
            EXPECT_TRUE(errors.front().contains(QString::fromStdString(part))) << part << " in\n"
                                                                               << errors.front().toStdString();
        }
    }
}

// Each row of the table runs as a test of its own, so a new case needs only a new row.
INSTANTIATE_TEST_SUITE_P(Servers, AccountLoginTest, testing::ValuesIn(loginCases), CaseName);

// The server password goes first, before the negotiation, whatever it holds.
TEST_F(AccountLogin, ServerPasswordGoesFirstAndIsMaskedInTheLog)
{
    writeSettings("[Account]\nServerPassword=bouncer/net:pass word\n");
    form().SXConnectMsg();
    // The 22 asterisks cover the colon before the password and its 21 characters; the space inside
    // is masked too.
    EXPECT_EQ(sentAfterLogin(), (std::vector<std::string>{"PASS **********************", "CAP LS 302", "NICK :ann"}));
}

// A server that never answers: the negotiation ends by itself, and the
// user learns why only when an account was to be logged in.
struct SilenceCase {
    const char* name;
    QByteArray settings;
    std::vector<std::string> server;
    std::vector<std::string> sent; // after CAP LS and NICK
    std::string told;              // empty: nothing
};

// The times in the texts are those the test sets: 50 ms for an answer to CAP, shown as 0.05 s, and
// 100 ms for the login, shown as 0.1 s. Every row but the welcomed one ends in CAP END, which lets
// the server go on with the registration. A login already under way is first broken off with
// AUTHENTICATE *.
const SilenceCase silenceCases[] = {
    {"no answer to CAP", plainAccount, {}, {"CAP END"}, "the server did not answer CAP within 0.05 s"},
    {"no answer and no account", "", {}, {"CAP END"}, ""},
    {"a list that never ends", plainAccount, {":s CAP * LS * :sasl"}, {"CAP END"},
     "the server's list of capabilities did not end within 0.05 s"},
    {"no answer to the request of multi-prefix", "", {":s CAP * LS :multi-prefix"}, {"CAP REQ :multi-prefix", "CAP END"},
     ""},
    {"no answer to the request", plainAccount, {":s CAP * LS :sasl"}, {"CAP REQ :sasl", "CAP END"},
     "the server did not answer the request for SASL within 0.05 s"},
    {"a login that never ends", plainAccount, {":s CAP * LS :sasl", ":s CAP * ACK :sasl", "AUTHENTICATE +"},
     {"CAP REQ :sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE ********************", "AUTHENTICATE *", "CAP END"},
     "the server did not finish the account login within 0.1 s"},
    {"welcomed before the time-out: no CAP END", "", {":s 001 ann :Welcome"}, {}, ""},
};

class SilentServerTest : public AccountLogin, public testing::WithParamInterface<SilenceCase> {};

TEST_P(SilentServerTest, RegistrationGoesOn)
{
    const SilenceCase& c = GetParam();
    // Set before connecting, so that the negotiation runs with the short times. The expected texts
    // quote both values: a change here needs the same change in the table.
    ConnectionTimes.CapAnswer = 50;
    ConnectionTimes.SaslAnswer = 100;
    writeSettings(c.settings);
    form().SXConnectMsg();
    for (const std::string& line : c.server)
        serverSays(line);
    // The timer at rest marks the end of the negotiation, whether it ran out or the welcome
    // stopped it.
    EXPECT_TRUE(WaitUntil([&] { return !form().CapTimer->isActive(); }));

    std::vector<std::string> expected{"CAP LS 302", "NICK :ann"};
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    EXPECT_EQ(sentAfterLogin(), expected);
    const std::string shown = systemText();
    // Without an account a time-out must stay silent, so the pane is searched for the words that
    // open every such report rather than for one reason.
    if (c.told.empty()) {
        EXPECT_EQ(shown.find("Not logged in"), std::string::npos) << shown;
    } else {
        EXPECT_NE(shown.find(c.told), std::string::npos) << shown;
    }
    // Boxes of any kind count here, not only errors: a silent server is reported in the system
    // pane alone.
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, SilentServerTest, testing::ValuesIn(silenceCases), CaseName);

// A refusal of CAP that comes after the time-out's CAP END, from a slow
// server that does not know the command, is no error for the user.
TEST_F(AccountLogin, LateRefusalsOfCapRaiseNoBox)
{
    ConnectionTimes.CapAnswer = 20;
    form().SXConnectMsg();
    // Lets the time-out send its CAP END first, so that the replies below arrive late.
    EXPECT_TRUE(WaitUntil([&] { return !form().CapTimer->isActive(); }));
    // The refusal is tried both before the welcome, addressed to an asterisk, and after it,
    // addressed to the nick.
    serverSays(":s 421 * CAP :Unknown command");
    serverSays(":s 001 ann :Welcome");
    serverSays(":s 421 ann CAP :Unknown command");
    EXPECT_TRUE(boxes.boxes.empty());
    // The same reply for another command must still open a box, which shows that the exception
    // covers CAP alone.
    serverSays(":s 421 ann FOO :Unknown command");
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtError).size(), 1u) << "other unknown commands are refused as before";
}

// Ten thousand lines of one list: the negotiation keeps a bounded list and
// ends once the server does.
TEST_F(AccountLogin, AFloodOfCapLinesEndsWithTheList)
{
    writeSettings(plainAccount);
    form().SXConnectMsg();
    std::string chunk;
    for (int i = 0; i < 10000; ++i) {
        // The asterisk after LS keeps the list open, so none of these lines may bring a request.
        const std::string line = ":s CAP * LS * :cap" + std::to_string(i) + "\r\n";
        // Packs whole lines into chunks of at most 255 bytes, the most a ShortString holds. The
        // first chunk takes cap0 to cap11: ten lines of 21 bytes and two of 22 make 254.
        if (chunk.size() + line.size() > 255) {
            form().ReceiveChunk(ShortString(chunk));
            chunk.clear();
        }
        chunk += line;
    }
    // The loop sends a chunk only when the next line does not fit, so the last one is still
    // waiting here.
    form().ReceiveChunk(ShortString(chunk));
    serverSays(":s CAP * LS :sasl");
    // An account is set and the last line offers sasl, yet no request is expected: the name comes
    // after ten thousand others, beyond what the bounded list keeps.
    EXPECT_EQ(sentAfterLogin(), (std::vector<std::string>{"CAP LS 302", "NICK :ann", "CAP END"}));
    EXPECT_FALSE(form().CapTimer->isActive());
}

// What the server receives of the credentials: PLAIN's message in pieces
// of 400 bytes, whole, whatever the password holds.
TEST_F(AccountLogin, CredentialsReachTheServerWhole)
{
    // Nine bytes here, 72 times four in the loop and three at the end make 300; the x added to
    // both the settings and the expected value makes 301. The colons and the characters of several
    // bytes must come through unchanged.
    std::string password = "p\xc3\xa4ss:wor";
    for (int i = 0; i < 72; ++i)
        password += "\xe2\x82\xac:";
    password += "xyz";
    ASSERT_EQ(password.size(), 300u);
    writeSettings("[Account]\nName=ann\nPassword=" + QByteArray::fromStdString(password) + "x\n");
    password += "x";
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());
    form().SXConnectMsg();
    // All three lines go out together. They are handled in order, so the acknowledgement starts
    // the login before the request for credentials is read.
    server.Send(":s CAP * LS :sasl\r\n:s CAP * ACK :sasl\r\nAUTHENTICATE +\r\n");
    const QByteArray wire = server.ReceiveBeforeSync();

    QByteArray message;
    int pieces = 0;
    // Splitting at LF leaves the CR on each line, which is why the comparison includes it and
    // chopped removes it. The 13 bytes skipped are the command and its space.
    for (const QByteArray& line : wire.split('\n')) {
        if (!line.startsWith("AUTHENTICATE ") || line == "AUTHENTICATE PLAIN\r")
            continue;
        const QByteArray piece = line.mid(13).chopped(1);
        EXPECT_LE(piece.size(), 400);
        ++pieces;
        // A lone plus stands for an empty piece: it counts as a line sent but adds nothing to the
        // message.
        if (piece != "+")
            message += piece;
    }
    // Name, NUL, name, NUL and 301 bytes of password make 309 bytes, or 412 in base64: one piece
    // of 400 and one of 12.
    EXPECT_EQ(pieces, 2) << wire.toStdString();
    // The NUL bytes are added as arrays of one byte, because inside a literal they would end the
    // string.
    EXPECT_EQ(QByteArray::fromBase64(message), "ann" + QByteArray(1, '\0') + "ann" + QByteArray(1, '\0') +
                                                   QByteArray::fromStdString(password));
    // The wire has to carry the password, the traffic log must not; the start of it is enough to
    // search for.
    for (const std::string& line : sent()) {
        EXPECT_EQ(line.find("p\xc3\xa4ss"), std::string::npos) << "the log shows no password: " << line;
    }
}

TEST_F(AccountLogin, ServerPasswordReachesTheServerWhole)
{
    // 306 bytes, more than a ShortString could hold, with a colon and accented letters among them.
    const std::string password = "\xc3\xa9t\xc3\xa9:" + std::string(300, 'p');
    writeSettings("[Account]\nServerPassword=" + QByteArray::fromStdString(password) + "\n");
    SocketPeer server(form());
    ASSERT_TRUE(server.Ready());
    form().SXConnectMsg();
    const QByteArray wire = server.ReceiveBeforeSync();
    // Looks at the bytes on the wire, where the password stands unmasked, and fixes the order too:
    // nothing comes before PASS, and CAP LS follows at once.
    EXPECT_TRUE(wire.startsWith(QByteArray::fromStdString("PASS :" + password + "\r\nCAP LS 302\r\n")))
        << wire.toStdString();
}

} // namespace
