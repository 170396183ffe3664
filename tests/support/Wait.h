#pragma once

// Waiting in a test. The program under test lives on the test's own thread,
// so every wait runs the event loop: sockets, timers and posted events are
// served meanwhile, as they would be by the program's own loop.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds or `timeoutMs` have passed, and
// says whether it holds. The loop sleeps only while no event is due; a
// short timer wakes it for conditions that no event of this thread
// announces (another process's doing).
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop for `milliseconds`: for a check that something does
// not happen, where the other side offers no point to synchronise on (a
// server's answer to a PING, say).
inline void RunEventsFor(int milliseconds)
{
    WaitUntil([] { return false; }, milliseconds);
}
