#pragma once

#include <chrono>
#include <optional>

// How long to wait before connecting again after a connection was lost or
// an attempt to reconnect failed. The first wait is short; each further
// one doubles, with a little random extra so that many clients dropped by
// the same server do not all come back at the same instant, up to a cap.
// A login that then lasts only a moment (a ban, an operator's kill) does
// not start the count again: only a connection that stayed logged in for a
// while does, so a server that refuses the user is never hammered.
struct TReconnectTimes {
    int FirstWaitMs = 2000;
    int MaxWaitMs = 300000;
    int StableAfterMs = 60000; // logged in this long, the next loss waits FirstWaitMs again
};

// The wait before attempt number attempt (1 for the first after a loss):
// FirstWaitMs doubled attempt - 1 times, plus up to a fifth of that as
// jitter (unitRandom in [0, 1)), never more than MaxWaitMs.
std::chrono::milliseconds ReconnectWait(const TReconnectTimes& times, int attempt, double unitRandom);

class TReconnectPolicy {
public:
    using Clock = std::chrono::steady_clock;

    // The connection was lost, or an attempt failed, at now: the wait
    // before the next attempt.
    std::chrono::milliseconds NextWait(const TReconnectTimes& times, Clock::time_point now, double unitRandom);
    // A login succeeded at now.
    void LoggedIn(Clock::time_point now) { loggedInAt = now; }
    // The user ended the connection or chose another server: the next
    // loss starts from the first wait.
    void Reset() { *this = {}; }

    int Attempts() const { return attempts; }

private:
    int attempts = 0;
    std::optional<Clock::time_point> loggedInAt;
};
