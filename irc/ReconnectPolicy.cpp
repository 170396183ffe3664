/*
 * Counts the attempts since the last lasting login and turns that count into a wait that doubles
 * up to a cap.
 */
#include "ReconnectPolicy.h"

#include <QtGlobal>
#include <algorithm>

std::chrono::milliseconds ReconnectWait(const TReconnectTimes& times, int attempt, double unitRandom)
{
    const double cap = times.MaxWaitMs;
    double base = times.FirstWaitMs;
    // Doubling stops at the cap, which also keeps the number finite for
    // any count of attempts.
    for (int i = 1; i < attempt && base < cap; ++i)
        base *= 2;
    // With the default times, attempt 3 has base 8000; unitRandom 0.5 adds 800, giving 8800 ms.
    const double jitter = base * std::clamp(unitRandom, 0.0, 1.0) / 5;
    return std::chrono::milliseconds(qint64(std::min(base + jitter, cap)));
}

std::chrono::milliseconds TReconnectPolicy::NextWait(const TReconnectTimes& times, Clock::time_point now,
                                                     double unitRandom)
{
    if (loggedInAt && now - *loggedInAt >= std::chrono::milliseconds(times.StableAfterMs))
        attempts = 0;
    // One login is weighed at one loss only; failed attempts after it keep raising the count.
    loggedInAt.reset();
    ++attempts;
    return ReconnectWait(times, attempts, unitRandom);
}
