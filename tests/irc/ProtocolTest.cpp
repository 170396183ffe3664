// A server line into the token table, the test for a numeric command word
// and the parts of a prefix.
#include "irc/Protocol.h"

#include "app/ConnectionState.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs server lines through SplitServerLine and checks what it leaves behind: the token table, the
// returned count, and the shared CurrentLine and TokenLengths. Each row of the table becomes one
// parameterized test, which first fills the table and the lengths with marker values so that
// entries left alone can be told from entries written. Two plain tests then cover IsNumeric and
// the pair NickOf and UserHostOf, which read a command word and a prefix.
struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> tokens; // from index 0; every later entry is empty
    int16_t count;
    int closed; // TokenLengths entries written, from index 0
};

// Each word brings its own closing blank, so words(120) is 240 bytes: far below the 512 a line
// keeps, but more words than the table has entries.
std::string words(int n)
{
    std::string line;
    for (int i = 0; i < n; ++i)
        line += "w ";
    return line;
}

// A token counts once a blank closes it or when it is the trailing text; one ended by the end of
// the line is stored but not counted. So ":a bc:de f" fills three entries and gives 2. The count
// stops at 100 even when all 101 entries are closed. In the row past 512 bytes, ":a b :" takes 6,
// which leaves 506 for the trailing text.
const SplitCase splitCases[] = {
    {"welcome", ":server 001 me :Welcome to the net", {"server", "001", "me", "Welcome to the net"}, 4, 4},
    {"last token uncounted", ":n!u@h NICK newnick", {"n!u@h", "NICK", "newnick"}, 2, 2},
    {"probe with prefix", ":abc PING :x", {"abc", "PING", "x"}, 3, 3},
    {"no prefix", "NOTICE AUTH :*** Looking up your hostname", {"NOTICE", "AUTH", "*** Looking up your hostname"}, 3, 3},
    {"two blanks", ":a  b :z", {"a", "", "b", "z"}, 4, 4},
    {"colon inside a token", ":a bc:de f", {"a", "bc:de", "f"}, 2, 2},
    {"colon inside the first token", "ERROR:x y", {"ERROR:x", "y"}, 1, 1},
    {"colon ending a token", ":a bc:", {"a", "bc:"}, 1, 1},
    {"colons inside the prefix", ":bob!b@2001:db8::1 PRIVMSG #c :hi :) there",
     {"bob!b@2001:db8::1", "PRIVMSG", "#c", "hi :) there"}, 4, 4},
    {"ISUPPORT entries", ":s 005 me CHANLIMIT=#:25 MAXLIST=b:100 IDCHAN=!:5 :are supported by this server",
     {"s", "005", "me", "CHANLIMIT=#:25", "MAXLIST=b:100", "IDCHAN=!:5", "are supported by this server"}, 7, 7},
    {"IPv6 host in a user reply", ":s 311 me bob ~bob 2001:db8::1 * :Bob Smith",
     {"s", "311", "me", "bob", "~bob", "2001:db8::1", "*", "Bob Smith"}, 8, 8},
    {"version with a colon", ":s 351 me ircd-hybrid-1:8.2.43+dfsg.1-1 s :TS6ow",
     {"s", "351", "me", "ircd-hybrid-1:8.2.43+dfsg.1-1", "s", "TS6ow"}, 6, 6},
    {"colon beginning the trailing text", ":a b ::x: y", {"a", "b", ":x: y"}, 3, 3},
    {"trailing of 450 bytes", ":bob!b@h PRIVMSG #c :" + std::string(450, 'x'),
     {"bob!b@h", "PRIVMSG", "#c", std::string(450, 'x')}, 4, 4},
    {"middle token of 500 bytes", ":a " + std::string(500, 'm') + " :t", {"a", std::string(500, 'm'), "t"}, 3, 3},
    {"line past 512 bytes", ":a b :" + std::string(600, 't'), {"a", "b", std::string(506, 't')}, 3, 3},
    {"empty trailing", ":n!u@h PRIVMSG #c :", {"n!u@h", "PRIVMSG", "#c", ""}, 4, 4},
    {"colon right after the marker", "::x y", {"x y"}, 1, 1},
    {"final blank", "a b ", {"a", "b", ""}, 2, 2},
    {"empty", "", {}, 0, 0},
    {"only a prefix", ":irc.server", {"irc.server"}, 0, 0},
    {"error line keeps its first token whole", "ERROR :Closing Link", {"ERROR", "Closing Link"}, 2, 2},
    {"part keeps the whole prefix", ":n!u@h PART #c", {"n!u@h", "PART", "#c"}, 2, 2},
    {"only blanks", std::string(255, ' '), std::vector<std::string>(101, ""), 100, 101},
    {"more than 101 tokens", words(120), std::vector<std::string>(101, "w"), 100, 101},
    {"trailing after token 100", words(100) + ":rest of it", [] {
         // Indexes 0 to 99 hold the words, so the trailing text lands at 100, the table's last
         // entry, with its blanks kept.
         std::vector<std::string> t(100, "w");
         t.push_back("rest of it");
         return t;
     }(), 100, 101},
};

class SplitServerLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitServerLineTest, FillsTableCountAndLengths)
{
    const SplitCase& c = GetParam();
    std::array<LineString, 101> tokens;
    // Old text in every entry shows that the split also empties those past the line's last token.
    for (LineString& token : tokens)
        token = "stale";
    // No length can be negative, so an entry still at -7 was not written, while a written 0 means
    // an empty token.
    constexpr int16_t untouched = -7;
    TokenLengths.fill(untouched);

    const int16_t count = SplitServerLine(LineString(c.line), tokens);

    EXPECT_EQ(count, c.count);
    // CurrentLine keeps the line as it came, leading colon included, up to 512 bytes.
    EXPECT_EQ(std::string(CurrentLine.view()), c.line.substr(0, 512));
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string expected = k < c.tokens.size() ? c.tokens[k] : "";
        EXPECT_EQ(std::string(tokens[k].view()), expected) << "token " << k;
        // For ":n!u@h NICK newnick" the lengths 6 and 4 are written, and entry 2 stays at -7
        // although token 2 holds "newnick".
        const int16_t length = int(k) < c.closed ? int16_t(expected.size()) : untouched;
        EXPECT_EQ(TokenLengths[k], length) << "length of token " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitServerLineTest, testing::ValuesIn(splitCases),
                         CaseName);

// A blank alone passes but an empty text does not; signs and hex digits fail, so passing does not
// mean that the text converts to a number.
TEST(IsNumeric, DigitsAndBlanksOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"001", true}, {"433", true}, {"12 34", true}, {" ", true}, {"", false},
        {"1a", false}, {"-1", false}, {"+1", false}, {"$1F", false}, {"PRIVMSG", false},
    };
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(IsNumeric(text), numeric) << '"' << text << '"';
}

// Without a bang both functions return the whole prefix, so a server's name serves as nick and as
// host. Later bangs stay in the second part: "a!b!c" gives "a" and "b!c".
TEST(Prefix, SplitsAtTheFirstBang)
{
    const struct {
        const char* prefix;
        const char* nick;
        const char* userHost;
    } cases[] = {
        {"nick!user@host", "nick", "user@host"},
        {"irc.example.net", "irc.example.net", "irc.example.net"},
        {"!user@host", "", "user@host"},
        {"a!b!c", "a", "b!c"},
        {"nick!", "nick", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(NickOf(c.prefix).view()), c.nick) << c.prefix;
        EXPECT_EQ(std::string(UserHostOf(c.prefix).view()), c.userHost) << c.prefix;
    }
}

} // namespace
