// The protocol's rules of the capability negotiation and the account
// login, apart from any window: capability lists and CAP replies, the
// mechanisms a server offers, PLAIN's message and its pieces, and what the
// login's replies mean.
#include "irc/Capabilities.h"
#include "irc/Sasl.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

// A capability list as a server sends it, and the name and value pairs expected from it, in the
// order of the list.
struct ListCase {
    const char* name;
    std::string_view list;
    std::vector<TCapability> items;
};

// An item is split at its first equals sign, so a=b=c gives the name a and the value b=c. An item
// without a sign and one with nothing after it both end with an empty value, and the result does
// not tell them apart. The minus of a capability turned off stays part of its name.
const ListCase listCases[] = {
    {"names", "multi-prefix sasl", {{"multi-prefix", ""}, {"sasl", ""}}},
    {"values", "sasl=PLAIN,EXTERNAL draft/x=1", {{"sasl", "PLAIN,EXTERNAL"}, {"draft/x", "1"}}},
    {"empty value", "sts=", {{"sts", ""}}},
    {"value holding equals signs", "a=b=c", {{"a", "b=c"}}},
    {"extra blanks", "  a   b ", {{"a", ""}, {"b", ""}}},
    {"turned off in an acknowledgement", "-sasl", {{"-sasl", ""}}},
    {"nameless item dropped", "=x sasl", {{"sasl", ""}}},
    {"empty list", "", {}},
};

class CapabilityListTest : public testing::TestWithParam<ListCase> {};

TEST_P(CapabilityListTest, Items)
{
    EXPECT_EQ(CapabilityList(GetParam().list), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(Lists, CapabilityListTest, testing::ValuesIn(listCases), CaseName);

// The parameters of a CAP reply and the parts expected from them. In a row where valid is false
// the remaining fields are placeholders, since the test returns before comparing them.
struct ReplyCase {
    const char* name;
    std::vector<std::string_view> parameters; // after the command word
    bool valid;
    std::string_view subcommand;
    // True when a star between the subcommand and the list says that further lines follow.
    bool more;
    std::string_view list;
};

// The star has two meanings by position: first it is the target, third it is the mark for more
// lines. A third parameter that is a lone star is therefore read as the mark with an empty list,
// not as a list naming a star. Any other word before a fourth parameter makes the whole reply
// invalid, as does a subcommand that is not in capital letters.
const ReplyCase replyCases[] = {
    {"last line of a list", {"*", "LS", "sasl multi-prefix"}, true, "LS", false, "sasl multi-prefix"},
    {"line with more to follow", {"*", "LS", "*", "sasl"}, true, "LS", true, "sasl"},
    {"empty line with more to follow", {"*", "LS", "*"}, true, "LS", true, ""},
    {"acknowledgement", {"ann", "ACK", "sasl"}, true, "ACK", false, "sasl"},
    {"refusal", {"ann", "NAK", "sasl"}, true, "NAK", false, "sasl"},
    {"no list", {"*", "LS"}, true, "LS", false, ""},
    {"nothing after the command", {}, false, "", false, ""},
    {"target only", {"*"}, false, "", false, ""},
    {"more marked by another word", {"*", "LS", "+", "sasl"}, false, "", false, ""},
    {"too many parameters", {"*", "LS", "*", "a", "b"}, false, "", false, ""},
    {"subcommand in small letters", {"*", "ls", "sasl"}, false, "", false, ""},
    {"subcommand with digits", {"*", "L5", "sasl"}, false, "", false, ""},
};

class CapReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(CapReplyTest, Reading)
{
    const ReplyCase& c = GetParam();
    const std::optional<TCapReply> reply = ReadCapReply(c.parameters);
    // A disagreement ends the test here, so the early return below is reached only when the reply
    // was rightly refused, and the optional is not read while empty.
    ASSERT_EQ(reply.has_value(), c.valid);
    if (!reply)
        return;
    EXPECT_EQ(reply->subcommand, c.subcommand);
    EXPECT_EQ(reply->more, c.more);
    EXPECT_EQ(reply->list, c.list);
}

INSTANTIATE_TEST_SUITE_P(Replies, CapReplyTest, testing::ValuesIn(replyCases), CaseName);

// A list may arrive over several lines, so Add gathers instead of replacing: multi-prefix from the
// first line is still offered after the second. When a name comes again, only its value changes.
TEST(OfferedCapabilities, GatherLinesAndKeepValues)
{
    TOfferedCapabilities offered;
    offered.Add("multi-prefix sasl=PLAIN");
    offered.Add("away-notify sasl=PLAIN,EXTERNAL");
    EXPECT_TRUE(offered.Offers("multi-prefix"));
    EXPECT_TRUE(offered.Offers("away-notify"));
    EXPECT_FALSE(offered.Offers("message-tags"));
    EXPECT_EQ(offered.Value("sasl"), "PLAIN,EXTERNAL") << "a later line's value wins";
    EXPECT_EQ(offered.Value("multi-prefix"), "");
}

// A server could go on sending names without end, so the store takes a limited number of them. The
// names count from 0, which makes cap(MaxOffered - 1) the last one kept and cap(MaxOffered) the
// first one dropped. The loop has to run past MaxOffered for the test to mean anything.
TEST(OfferedCapabilities, AFloodStopsAtTheLimit)
{
    TOfferedCapabilities offered;
    for (int i = 0; i < 10000; ++i)
        offered.Add("cap" + std::to_string(i));
    EXPECT_TRUE(offered.Offers("cap" + std::to_string(TOfferedCapabilities::MaxOffered - 1)));
    EXPECT_FALSE(offered.Offers("cap" + std::to_string(TOfferedCapabilities::MaxOffered)));
}

// What a server offers, whether the user has an account to log in with, and the blank-separated
// request that follows. An empty request means that nothing is to be asked for.
struct RequestCase {
    const char* name;
    const char* offered;
    bool accountLogin;
    std::string request;
};

// The request has an order of its own: in the second row sasl is offered first, yet multi-prefix
// leads. The value after the equals sign is left out too, so sasl=PLAIN is requested as sasl.
const RequestCase requestCases[] = {
    {"multi-prefix without an account", "multi-prefix sasl away-notify", false, "multi-prefix"},
    {"multi-prefix and sasl for an account", "sasl=PLAIN away-notify multi-prefix", true, "multi-prefix sasl"},
    {"sasl alone", "sasl", true, "sasl"},
    {"nothing the program uses", "away-notify extended-join", true, ""},
    {"sasl is not asked for without an account", "sasl", false, ""},
    {"a name that begins like one is not it", "multi-prefixes sasl-v2", true, ""},
    {"nothing offered", "", true, ""},
};

class RequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestTest, WhatTheProgramUses)
{
    TOfferedCapabilities offered;
    offered.Add(GetParam().offered);
    EXPECT_EQ(CapabilitiesToRequest(offered, GetParam().accountLogin), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(Offers, RequestTest, testing::ValuesIn(requestCases), CaseName);

// Names are compared whole, after a value such as =PLAIN is taken off. An item with a minus before
// it says the capability was turned off, so -sasl must not count as sasl, and neither may the
// longer name sasl-v2.
TEST(CapabilityLists, NameTheCapabilitiesTurnedOn)
{
    EXPECT_TRUE(ListsCapability("multi-prefix sasl", "sasl"));
    EXPECT_TRUE(ListsCapability(" sasl=PLAIN ", "sasl"));
    EXPECT_FALSE(ListsCapability("multi-prefix -sasl", "sasl"));
    EXPECT_FALSE(ListsCapability("sasl-v2", "sasl"));
    EXPECT_FALSE(ListsCapability("", "sasl"));
}

struct MechanismCase {
    const char* name;
    std::string_view value;
    std::string_view mechanism;
    bool offered;
};

// The value is the comma-separated list that came with the sasl capability. Older servers give no
// list, and an empty value therefore cannot rule a mechanism out. Once any name is listed, only a
// whole match counts.
const MechanismCase mechanismCases[] = {
    {"first of two", "PLAIN,EXTERNAL", "PLAIN", true},
    {"second of two", "PLAIN,EXTERNAL", "EXTERNAL", true},
    {"not named", "EXTERNAL,SCRAM-SHA-256", "PLAIN", false},
    {"a prefix of a name is not it", "PLAINER", "PLAIN", false},
    {"none named lets the client try", "", "PLAIN", true},
    {"empty items", ",,PLAIN,", "PLAIN", true},
};

class MechanismTest : public testing::TestWithParam<MechanismCase> {};

TEST_P(MechanismTest, Offered)
{
    EXPECT_EQ(OffersMechanism(GetParam().value, GetParam().mechanism), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Values, MechanismTest, testing::ValuesIn(mechanismCases), CaseName);

TEST(PlainMessage, ActsAsTheAccountItLogsIn)
{
    const QByteArray message = QByteArray::fromBase64(PlainMessage("ann", "p:w é"));
    // The parts are the identity to act as, the account and the password, divided by zero bytes.
    // The length is given because the array would otherwise end at the first zero: 3 + 1 + 3 + 1 +
    // 6 makes 14, with the accented letter taking two bytes in UTF-8.
    EXPECT_EQ(message, QByteArray("ann\0ann\0p:w \xc3\xa9", 14));
}

struct PiecesCase {
    const char* name;
    size_t length;
    std::vector<size_t> pieces; // their lengths; 0 stands for "+"
};

// A piece of 400 bytes tells the server that more is coming, so a message that fills its last
// piece exactly needs a closing +. That is why 400 gives two pieces while 399 gives one. An empty
// message is sent as + alone.
const PiecesCase piecesCases[] = {
    {"empty message", 0, {0}},
    {"short message", 10, {10}},
    {"one byte short of a piece", 399, {399}},
    {"exactly one piece", 400, {400, 0}},
    {"one byte over", 401, {400, 1}},
    {"exactly two pieces", 800, {400, 400, 0}},
    {"two and a bit", 850, {400, 400, 50}},
};

class PiecesTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(PiecesTest, FourHundredBytesEach)
{
    const PiecesCase& c = GetParam();
    // The letters repeat every 26 bytes, which does not divide 400: the second piece starts with
    // K, not A. A piece cut at the wrong offset would therefore differ in its text and not just in
    // its length.
    std::string message;
    for (size_t i = 0; i < c.length; ++i)
        message += char('A' + i % 26);
    std::vector<std::string> expected;
    size_t at = 0;
    // For a length of 850 the offsets are 0, 400 and 800, and the last piece has the 50 bytes
    // left. A 0 adds the + and leaves the offset where it is.
    for (size_t length : c.pieces) {
        expected.push_back(length == 0 ? "+" : message.substr(at, length));
        at += length;
    }
    EXPECT_EQ(AuthenticatePieces(message), expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PiecesTest, testing::ValuesIn(piecesCases), CaseName);

struct OutcomeCase {
    const char* name;
    int code;
    TSaslOutcome outcome;
};

// None means that the reply does not settle the login, which holds for logging out (901) and for
// replies that have nothing to do with it. 900 is kept apart from 903, since it tells of the
// account and not of the end of the exchange. 907 counts as success because the login is already
// in place.
const OutcomeCase outcomeCases[] = {
    {"logged in", 900, TSaslOutcome::LoggedIn},       {"logged out", 901, TSaslOutcome::None},
    {"nick locked", 902, TSaslOutcome::Failure},      {"success", 903, TSaslOutcome::Success},
    {"failed", 904, TSaslOutcome::Failure},           {"too long", 905, TSaslOutcome::Failure},
    {"aborted", 906, TSaslOutcome::Failure},          {"already logged in", 907, TSaslOutcome::Success},
    {"mechanisms offered", 908, TSaslOutcome::Failure}, {"welcome", 1, TSaslOutcome::None},
    {"unknown command", 421, TSaslOutcome::None},
};

class OutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTest, OfTheReply)
{
    EXPECT_EQ(SaslOutcomeOf(GetParam().code), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Replies, OutcomeTest, testing::ValuesIn(outcomeCases), CaseName);

// The wording depends on the mechanism as well as on the code: 904 blames the name or password for
// PLAIN but the certificate for EXTERNAL, and 908 names the mechanism that was tried.
TEST(SaslFailureReason, SaysWhyInWords)
{
    EXPECT_EQ(SaslFailureReason(904, TSaslMechanism::Plain),
              QStringLiteral("the server did not accept the account name or the password"));
    EXPECT_EQ(SaslFailureReason(904, TSaslMechanism::External),
              QStringLiteral("the server did not accept the client certificate for the account"));
    EXPECT_EQ(SaslFailureReason(908, TSaslMechanism::External),
              QStringLiteral("the server does not offer the login mechanism EXTERNAL"));
    // The exact words for these codes are left open; the test only demands that the text does not
    // speak of a reply.
    for (int code : {902, 905, 906}) {
        EXPECT_FALSE(SaslFailureReason(code, TSaslMechanism::Plain).contains(QStringLiteral("reply"))) << code;
    }
}

} // namespace
