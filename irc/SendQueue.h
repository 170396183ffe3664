#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How fast lines go to the server. Servers drop a client that sends
// faster than they allow (InspIRCd's "RecvQ exceeded", the "Excess Flood"
// of others) or hold its lines back (ngircd), so a burst of Burst lines
// goes at once and then one line every IntervalMs: half the rate that
// ngircd and InspIRCd take without delay in their default settings. An
// interval of 0 sends every line at once (tests that send many lines in a
// row and do not test the pace).
struct TSendPace {
    int Burst = 5;
    int IntervalMs = 2000;
};

// The lines to the server that wait for their turn, and the pace's
// account of the lines sent. The account works as a budget that refills:
// every line sent spends one interval of it, a quiet spell gives back up to
// a whole burst.
class TSendQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Most lines that wait at once: at one line every two seconds, more
    // than half an hour of them. Lines beyond are refused.
    static constexpr size_t MaxLines = 1000;

    struct Line {
        std::string wire;
        uint64_t number; // counts every line queued on the connection, from 1
        Clock::time_point queued;
    };

    enum class Outcome { SendNow, Queued, Refused };

    TSendPace Pace;

    // A line of the normal traffic: it goes now when nothing waits before
    // it and the pace allows (the pace's account is then charged), else it
    // waits behind the others, unless the queue is full.
    Outcome Add(std::string_view wire, Clock::time_point now);
    // A line that never waits (the keep-alive answer, QUIT, the login):
    // it goes ahead of every waiting line, and the pace counts it.
    void SendingFirst(Clock::time_point now);
    // The waiting lines whose turn has come by now, in order, taken off
    // the queue and charged to the pace.
    std::vector<Line> TakeDue(Clock::time_point now);
    // When the first waiting line's turn comes; nothing when none waits.
    std::optional<Clock::time_point> NextDue() const;

    const std::deque<Line>& Waiting() const { return waiting; }
    bool Full() const { return waiting.size() >= MaxLines; }
    // The number the next line queued will carry.
    uint64_t NextNumber() const { return nextNumber; }
    // Whether the line that carries the number still waits.
    bool Holds(uint64_t number) const
    {
        return !waiting.empty() && number >= waiting.front().number && number <= waiting.back().number;
    }
    // Drops every waiting line and starts the pace afresh (the connection
    // ended); returns how many were dropped.
    size_t Clear();

private:
    Clock::duration interval() const;
    bool mayGo(Clock::time_point now) const;
    void charge(Clock::time_point now);

    std::deque<Line> waiting;
    uint64_t nextNumber = 1;
    // The moment up to which the lines sent have used the pace's budget;
    // a line may go while it lies less than a burst ahead of now.
    Clock::time_point usedUntil{};
};
