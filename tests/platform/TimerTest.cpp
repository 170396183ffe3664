/*
 * Checks when a TTimer runs and when its count starts anew, by reading its state and by timing
 * real ticks with a signal spy.
 */
#include "platform/Timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(TTimer, IntervalRules)
{
    TTimer timer;
    EXPECT_TRUE(timer.IsRunning()); // enabled with the default interval
    timer.SetInterval(0);
    EXPECT_FALSE(timer.IsRunning());
    timer.SetInterval(50);
    EXPECT_TRUE(timer.IsRunning());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsRunning());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.IsRunning());
}

TEST(TTimer, SameIntervalDoesNotRestartTheCount)
{
    TTimer timer;
    timer.SetInterval(200);
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    QElapsedTimer clock;
    clock.start();
    // Rewriting the same interval every 50 ms must not push the tick back.
    while (ticks.isEmpty() && clock.elapsed() < 1000) {
        ticks.wait(50);
        timer.SetInterval(200);
    }
    // Restarting at each 50 ms rewrite would never let 200 ms pass, leaving no tick after 1000 ms.
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_LT(clock.elapsed(), 400);
}

TEST(TTimer, NewIntervalRestartsTheCount)
{
    TTimer timer;
    timer.SetInterval(150);
    QSignalSpy ticks(&timer, &TTimer::OnTimer);
    QElapsedTimer clock;
    clock.start();
    ticks.wait(100);
    timer.SetInterval(160);
    ASSERT_TRUE(ticks.wait(1000));
    // A restart at about 100 ms puts the tick near 260; without one it would come by about 160.
    EXPECT_GE(clock.elapsed(), 240);
}
