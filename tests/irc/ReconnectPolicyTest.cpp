// The waits between attempts to reconnect: doubling from the first, never
// shorter than the doubled wait, capped, and started again only by a login
// that lasted.
#include "irc/ReconnectPolicy.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Checks the waits at two levels: ReconnectWait works out one wait from the attempt's number and a
// random value, and TReconnectPolicy counts the attempts and decides when the count starts again.
// These default times serve all the tests. The policy tests pass in their own time points and a
// random value of 0, so nothing really waits and the results are exact.
const TReconnectTimes times; // 2 s, doubling, at most 5 minutes

struct WaitCase {
    const char* name;
    int attempt;
    double unitRandom;
    milliseconds wait;
};

const WaitCase waitCases[] = {
    {"first without jitter", 1, 0.0, 2000ms},
    {"second", 2, 0.0, 4000ms},
    {"third", 3, 0.0, 8000ms},
    {"fourth", 4, 0.0, 16000ms},
    {"first with the most jitter", 1, 0.999999, 2399ms},
    {"fourth with half the jitter", 4, 0.5, 17600ms},
    {"eighth is the last below the cap", 8, 0.0, 256000ms},
    {"eighth's jitter stops at the cap", 8, 0.999999, 300000ms},
    {"ninth is the cap", 9, 0.0, 300000ms},
    {"a thousandth is still the cap", 1000, 0.999999, 300000ms},
    {"a random out of range is clamped", 1, 7.0, 2400ms},
};

class ReconnectWaits : public testing::TestWithParam<WaitCase> {};

TEST_P(ReconnectWaits, DoubleFromTheFirstUpToTheCap)
{
    const WaitCase& c = GetParam();
    EXPECT_EQ(ReconnectWait(times, c.attempt, c.unitRandom), c.wait);
}

INSTANTIATE_TEST_SUITE_P(Table, ReconnectWaits, testing::ValuesIn(waitCases), CaseName);

TEST(ReconnectWaits, JitterNeverMakesAWaitShorterThanItsBaseNorLongerByMoreThanAFifth)
{
    // Twelve attempts go past the ninth, where the base itself is the cap and jitter can add
    // nothing.
    for (int attempt = 1; attempt <= 12; ++attempt) {
        const milliseconds base = ReconnectWait(times, attempt, 0.0);
        for (double r : {0.0, 0.25, 0.5, 0.75, 0.999}) {
            const milliseconds wait = ReconnectWait(times, attempt, r);
            EXPECT_GE(wait, base) << attempt << " " << r;
            // The cap belongs in the bound: for attempt 8 a fifth more than the base would exceed
            // it.
            EXPECT_LE(wait.count(), std::min<long long>(base.count() * 6 / 5, times.MaxWaitMs)) << attempt << " " << r;
        }
    }
}

TEST(ReconnectPolicy, EachFailureWithoutALoginWaitsTwiceAsLong)
{
    TReconnectPolicy policy;
    const auto start = steady_clock::now();
    std::vector<milliseconds> waits;
    // The calls are only a second apart, closer than the waits they return: without a login the
    // number of calls alone sets the wait.
    for (int i = 0; i < 5; ++i)
        waits.push_back(policy.NextWait(times, start + seconds(i), 0.0));
    EXPECT_EQ(waits, (std::vector<milliseconds>{2s, 4s, 8s, 16s, 32s}));
    EXPECT_EQ(policy.Attempts(), 5);
}

// A ban or an operator's kill lets the login through and ends it at once:
// the waits still grow, so such a server is never hammered.
TEST(ReconnectPolicy, ALoginThatEndsAtOnceKeepsTheWaitGrowing)
{
    TReconnectPolicy policy;
    auto now = steady_clock::now();
    std::vector<milliseconds> waits;
    for (int i = 0; i < 4; ++i) {
        // Each login lasts one second, too short to count as stable, so the attempts before it are
        // kept.
        policy.LoggedIn(now);
        now += 1s;
        waits.push_back(policy.NextWait(times, now, 0.0));
    }
    EXPECT_EQ(waits, (std::vector<milliseconds>{2s, 4s, 8s, 16s}));
}

TEST(ReconnectPolicy, ALoginThatLastedStartsAgainFromTheFirstWait)
{
    TReconnectPolicy policy;
    auto now = steady_clock::now();
    policy.NextWait(times, now, 0.0);
    policy.NextWait(times, now, 0.0);
    policy.NextWait(times, now, 0.0);
    policy.LoggedIn(now);
    // One millisecond short of the limit, the fourth call still doubles on from 2, 4 and 8 s.
    now += milliseconds(times.StableAfterMs) - 1ms;
    EXPECT_EQ(policy.NextWait(times, now, 0.0), 16s) << "not yet stable";
    // The new login is stamped with the current time, so the next span is exactly StableAfterMs:
    // the limit itself already counts as lasted.
    policy.LoggedIn(now);
    now += milliseconds(times.StableAfterMs);
    EXPECT_EQ(policy.NextWait(times, now, 0.0), 2s);
    // The count is 1, not 0, because the call that started again is itself an attempt.
    EXPECT_EQ(policy.Attempts(), 1);
}

TEST(ReconnectPolicy, ResetStartsFromTheFirstWait)
{
    TReconnectPolicy policy;
    const auto now = steady_clock::now();
    policy.NextWait(times, now, 0.0);
    policy.NextWait(times, now, 0.0);
    policy.Reset();
    EXPECT_EQ(policy.Attempts(), 0);
    EXPECT_EQ(policy.NextWait(times, now, 0.0), 2s);
}

} // namespace
