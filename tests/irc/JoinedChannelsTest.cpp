// The channels a reconnect joins again: those the server confirmed, with
// the keys they were joined with, without those the user left.
#include "irc/JoinedChannels.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

// A step is a line sent ("> ...") or the server's echo of the user's own
// join ("+#c") or departure ("-#c").
struct RejoinCase {
    const char* name;
    // Played in order, and the order counts: a key is known from the line sent, but the channel is
    // listed only once the echo has come.
    std::vector<std::string> steps;
    // One JOIN line for each channel, in the order joined, spelled as the server's echo spells it:
    // "#Chat" sent and "#chat" echoed gives "JOIN #chat key".
    std::vector<std::string> rejoin;
};

// Keys go to channels by position: "JOIN #a,#b,#c ka,kb" leaves #c without one. A later join
// replaces the key only when it brings a new one.
const RejoinCase rejoinCases[] = {
    {"nothing joined", {}, {}},
    {"one channel", {"> JOIN #chat", "+#chat"}, {"JOIN #chat"}},
    {"a key", {"> JOIN #secret hunter2", "+#secret"}, {"JOIN #secret hunter2"}},
    {"keys paired by position", {"> JOIN #a,#b,#c ka,kb", "+#a", "+#b", "+#c"}, {"JOIN #a ka", "JOIN #b kb", "JOIN #c"}},
    {"a trailing channel list", {"> JOIN :#chat", "+#chat"}, {"JOIN #chat"}},
    {"the command in any case", {"> join #x k", "+#x"}, {"JOIN #x k"}},
    {"echo in another case", {"> JOIN #Chat key", "+#chat"}, {"JOIN #chat key"}},
    {"a join the server never confirmed", {"> JOIN #banned"}, {}},
    {"the server's own join", {"+#forced"}, {"JOIN #forced"}},
    {"parted", {"> JOIN #a", "+#a", "> JOIN #b", "+#b", "-#a"}, {"JOIN #b"}},
    {"left in another case", {"+#Chat", "-#CHAT"}, {}},
    {"joined twice is one", {"> JOIN #a", "+#a", "> JOIN #a", "+#a"}, {"JOIN #a"}},
    {"a later key replaces the first", {"> JOIN #a k1", "+#a", "> JOIN #a k2", "+#a"}, {"JOIN #a k2"}},
    {"a repeated join without a key keeps it", {"> JOIN #a k1", "+#a", "> JOIN #a", "+#a"}, {"JOIN #a k1"}},
    {"other lines leave it alone", {"> PRIVMSG #a :JOIN #b k", "> JOINED #c", "+#a"}, {"JOIN #a"}},
    {"in join order", {"+#z", "+#a", "+#m"}, {"JOIN #z", "JOIN #a", "JOIN #m"}},
};

class RejoinLines : public testing::TestWithParam<RejoinCase> {};

TEST_P(RejoinLines, JoinWhatTheServerConfirmedWithItsKey)
{
    TJoinedChannels channels;
    for (const std::string& step : GetParam().steps) {
        // The marks are cut off before the call, two characters for a sent line and one for an
        // echo. Whatever starts with neither "> " nor "+" counts as a departure, so a new kind of
        // step needs its own branch before the last.
        if (step.starts_with("> "))
            channels.Sending(std::string_view(step).substr(2));
        else if (step.starts_with('+'))
            channels.Joined(std::string_view(step).substr(1));
        else
            channels.Left(std::string_view(step).substr(1));
    }
    std::vector<std::string> lines;
    for (const ShortString& line : channels.RejoinLines())
        lines.emplace_back(line.view());
    EXPECT_EQ(lines, GetParam().rejoin);
    // Empty() has to agree with the list: a join that was sent but not confirmed doesn't count as
    // a channel.
    EXPECT_EQ(channels.Empty(), GetParam().rejoin.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RejoinLines, testing::ValuesIn(rejoinCases), CaseName);

TEST(JoinedChannels, ClearForgetsChannelsAndKeysNotYetConfirmed)
{
    TJoinedChannels channels;
    channels.Sending("JOIN #a,#b ka,kb");
    channels.Joined("#a");
    // At this point #a is confirmed and #b still waits with its key "kb"; both must go.
    channels.Clear();
    EXPECT_TRUE(channels.Empty());
    // The echo arriving after Clear still adds the channel, but with no key to pair it with; a key
    // left over would give "JOIN #b kb".
    channels.Joined("#b");
    ASSERT_EQ(channels.RejoinLines().size(), 1u);
    EXPECT_EQ(channels.RejoinLines()[0], "JOIN #b") << "the key asked before Clear is gone";
}

} // namespace
