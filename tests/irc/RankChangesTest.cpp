// The ranks a channel's MODE line gives and takes, read with the server's
// PREFIX and mode groups so that the other letters' parameters stay in step.
#include "irc/RankChanges.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

void PrintTo(const TRankChange& c, std::ostream* out) { *out << (c.given ? "give " : "take ") << c.mark << c.nick; }

namespace {

struct RankCase {
    const char* name;
    const char* modes;
    std::vector<std::string_view> parameters;
    std::vector<TRankChange> changes;
};

void PrintTo(const RankCase& c, std::ostream* out) { *out << c.modes; }

class RankChangesTest : public testing::TestWithParam<RankCase> {};

TEST_P(RankChangesTest, GivesTheRanksInTheirOrder)
{
    TServerSupport ngircd;
    ngircd.prefixModes = "qaohv";
    ngircd.prefixMarks = "~&@%+";
    ngircd.channelModeGroups = {"beI", "k", "l", "imMnOPQRstVz"};
    EXPECT_EQ(RankChanges(GetParam().modes, GetParam().parameters, ngircd), GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Mode, RankChangesTest,
    testing::Values(
        RankCase{"Operator", "+o", {"bob"}, {{true, '@', "bob"}}},
        RankCase{"TakenAndGiven", "-o+v", {"bob", "bob"}, {{false, '@', "bob"}, {true, '+', "bob"}}},
        RankCase{"EveryRankOfThePrefix", "+qaoh", {"a", "b", "c", "d"},
                 {{true, '~', "a"}, {true, '&', "b"}, {true, '@', "c"}, {true, '%', "d"}}},
        // A key, a limit and a ban take their parameters; the limit only
        // when it is set.
        RankCase{"OtherParametersKeepStep", "+klo-lb+v", {"key", "10", "bob", "*!*@x", "carl"},
                 {{true, '@', "bob"}, {true, '+', "carl"}}},
        RankCase{"NoParameterLeft", "+oo", {"bob"}, {{true, '@', "bob"}}},
        RankCase{"ModesWithoutRanks", "+nt", {}, {}}),
    CaseName);

TEST(RankChanges, TheServersOwnPrefixNamesTheMarks)
{
    TServerSupport support;
    support.prefixModes = "yov";
    support.prefixMarks = "!@+";
    EXPECT_EQ(RankChanges("+y-v", {"bob", "carl"}, support),
              (std::vector<TRankChange>{{true, '!', "bob"}, {false, '+', "carl"}}));
}

} // namespace
