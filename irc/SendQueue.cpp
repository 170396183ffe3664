/*
 * Paces lines with one time stamp, usedUntil, which each charge pushes an interval ahead. Add and
 * TakeDue ask mayGo before charging; SendingFirst charges unasked. The caller supplies the time
 * and does the sending.
 */
#include "SendQueue.h"

#include <algorithm>

TSendQueue::Clock::duration TSendQueue::interval() const
{
    return std::chrono::milliseconds(std::max(Pace.IntervalMs, 0));
}

bool TSendQueue::mayGo(Clock::time_point now) const
{
    // With a burst of 5 and 2000 ms, usedUntil may lie 8 s ahead: five lines go at once, the sixth
    // 2 s later.
    return usedUntil <= now + (std::max(Pace.Burst, 1) - 1) * interval();
}

void TSendQueue::charge(Clock::time_point now)
{
    usedUntil = std::max(usedUntil, now) + interval();
}

TSendQueue::Outcome TSendQueue::Add(std::string_view wire, Clock::time_point now)
{
    if (waiting.empty() && mayGo(now)) {
        charge(now);
        return Outcome::SendNow;
    }
    if (Full())
        return Outcome::Refused;
    waiting.push_back({std::string(wire), nextNumber++, now});
    return Outcome::Queued;
}

void TSendQueue::SendingFirst(Clock::time_point now)
{
    charge(now);
}

std::vector<TSendQueue::Line> TSendQueue::TakeDue(Clock::time_point now)
{
    std::vector<Line> due;
    while (!waiting.empty() && mayGo(now)) {
        charge(now);
        due.push_back(std::move(waiting.front()));
        waiting.pop_front();
    }
    return due;
}

std::optional<TSendQueue::Clock::time_point> TSendQueue::NextDue() const
{
    if (waiting.empty())
        return std::nullopt;
    return usedUntil - (std::max(Pace.Burst, 1) - 1) * interval();
}

size_t TSendQueue::Clear()
{
    const size_t dropped = waiting.size();
    waiting.clear();
    // nextNumber is kept, so numbers handed out before are not used again.
    usedUntil = {};
    return dropped;
}
