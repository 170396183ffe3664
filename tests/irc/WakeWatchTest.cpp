// A wake from a sleep: the wall clock ahead of the monotonic one by more
// than the threshold; a clock set back or nudged is none.
#include "irc/WakeWatch.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

struct ClockCase {
    const char* name;
    qint64 moveMs; // the wall clock moved between two looks
    bool woke;
};

const ClockCase clockCases[] = {
    {"slept an hour", 3600000, true},
    {"slept just past the threshold", 30500, true},
    {"nudged by a second", 1000, false},
    {"set back an hour", -3600000, false},
    {"not moved", 0, false},
};

class WakeWatch : public testing::TestWithParam<ClockCase> {};

TEST_P(WakeWatch, TheWallClockAheadOfTheMonotonicOneIsAWake)
{
    qint64 wall = 1'700'000'000'000;
    TWakeWatch watch;
    watch.WallClock = [&] { return wall; };
    watch.Start(60000, 30000);
    QSignalSpy woke(&watch, &TWakeWatch::Woke);

    wall += GetParam().moveMs;
    watch.Look();
    ASSERT_EQ(woke.count(), GetParam().woke ? 1 : 0);
    if (GetParam().woke) {
        EXPECT_GT(woke[0][0].toLongLong(), GetParam().moveMs - 1000) << "about the time slept";
    }

    watch.Look();
    EXPECT_EQ(woke.count(), GetParam().woke ? 1 : 0) << "one wake is told once";
}

INSTANTIATE_TEST_SUITE_P(Clocks, WakeWatch, testing::ValuesIn(clockCases), CaseName);

} // namespace
