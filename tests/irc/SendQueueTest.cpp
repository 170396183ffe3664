// The pace of the lines to the server: a burst at once, then one line an
// interval, the order kept, the lines that go first counted, the queue's
// memory bounded.
#include "irc/SendQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = TSendQueue::Clock;

class SendQueueTest : public testing::Test {
protected:
    SendQueueTest() { queue.Pace = {5, 2000}; }

    std::vector<std::string> due(Clock::time_point now)
    {
        std::vector<std::string> wires;
        for (const TSendQueue::Line& line : queue.TakeDue(now))
            wires.push_back(line.wire);
        return wires;
    }
    // Offers count lines "<first>" .. at now; their outcomes.
    std::vector<TSendQueue::Outcome> add(int first, int count, Clock::time_point now)
    {
        std::vector<TSendQueue::Outcome> outcomes;
        for (int i = first; i < first + count; ++i)
            outcomes.push_back(queue.Add(std::to_string(i), now));
        return outcomes;
    }

    TSendQueue queue;
    const Clock::time_point start = Clock::now();
};

using Outcome = TSendQueue::Outcome;

TEST_F(SendQueueTest, ABurstGoesAtOnceThenOneLineAnInterval)
{
    EXPECT_EQ(add(1, 7, start), (std::vector<Outcome>{Outcome::SendNow, Outcome::SendNow, Outcome::SendNow,
                                                      Outcome::SendNow, Outcome::SendNow, Outcome::Queued,
                                                      Outcome::Queued}));
    ASSERT_EQ(queue.NextDue(), start + 2s);
    EXPECT_TRUE(due(start + 1999ms).empty());
    EXPECT_EQ(due(start + 2s), std::vector<std::string>{"6"});
    EXPECT_EQ(queue.NextDue(), start + 4s);
    EXPECT_EQ(due(start + 4s), std::vector<std::string>{"7"});
    EXPECT_FALSE(queue.NextDue().has_value());
}

TEST_F(SendQueueTest, ALineNeverOvertakesTheWaitingOnes)
{
    add(1, 6, start);
    // The pace would allow a line by now, but "6" waits before it.
    EXPECT_EQ(queue.Add("7", start + 2s), Outcome::Queued);
    EXPECT_EQ(due(start + 4s), (std::vector<std::string>{"6", "7"}));
}

TEST_F(SendQueueTest, ALateTimerSendsWhatThePaceAllowsByThen)
{
    add(1, 10, start);
    // Three intervals have passed: three lines, in order.
    EXPECT_EQ(due(start + 6s), (std::vector<std::string>{"6", "7", "8"}));
}

TEST_F(SendQueueTest, AQuietSpellGivesBackABurstAndNoMore)
{
    add(1, 5, start);
    const Clock::time_point later = start + 1h;
    EXPECT_EQ(add(6, 6, later), (std::vector<Outcome>{Outcome::SendNow, Outcome::SendNow, Outcome::SendNow,
                                                      Outcome::SendNow, Outcome::SendNow, Outcome::Queued}));
}

TEST_F(SendQueueTest, LinesThatGoFirstCountForThePace)
{
    for (int i = 0; i < 5; ++i)
        queue.SendingFirst(start);
    EXPECT_EQ(queue.Add("1", start), Outcome::Queued);
    // And they go whatever waits: the pace only delays what follows.
    queue.SendingFirst(start);
    EXPECT_EQ(queue.NextDue(), start + 4s);
}

TEST_F(SendQueueTest, NoIntervalSendsEveryLineAtOnce)
{
    queue.Pace = {5, 0};
    for (const Outcome outcome : add(1, 100, start))
        ASSERT_EQ(outcome, Outcome::SendNow);
    EXPECT_TRUE(queue.Waiting().empty());
}

TEST_F(SendQueueTest, AFullQueueRefusesMoreLines)
{
    add(1, 5, start);
    add(6, int(TSendQueue::MaxLines), start);
    EXPECT_EQ(queue.Waiting().size(), TSendQueue::MaxLines);
    EXPECT_TRUE(queue.Full());
    EXPECT_EQ(queue.Add("more", start), Outcome::Refused);
    EXPECT_EQ(queue.Waiting().back().wire, std::to_string(5 + TSendQueue::MaxLines));
}

TEST_F(SendQueueTest, QueuedLinesCarryTheirNumberAndTime)
{
    add(1, 5, start);
    const uint64_t next = queue.NextNumber();
    queue.Add("6", start + 1ms);
    queue.Add("7", start + 2ms);
    ASSERT_EQ(queue.Waiting().size(), 2u);
    EXPECT_EQ(queue.Waiting()[0].number, next);
    EXPECT_EQ(queue.Waiting()[1].number, next + 1);
    EXPECT_EQ(queue.Waiting()[1].queued, start + 2ms);
}

TEST_F(SendQueueTest, ClearDropsTheLinesAndStartsThePaceAfresh)
{
    add(1, 12, start);
    EXPECT_EQ(queue.Clear(), 7u);
    EXPECT_TRUE(queue.Waiting().empty());
    // A new connection has its whole burst at once.
    EXPECT_EQ(add(1, 5, start), std::vector<Outcome>(5, Outcome::SendNow));
}

} // namespace
