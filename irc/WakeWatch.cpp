/*
 * Compares how far the wall clock and a monotonic clock moved between looks, and emits Woke when
 * the difference passes the threshold.
 */
#include "WakeWatch.h"

#include <QDateTime>

TWakeWatch::TWakeWatch(QObject* parent)
    : QObject(parent), WallClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(&timer, &QTimer::timeout, this, &TWakeWatch::Look);
}

void TWakeWatch::Start(int intervalMs, int thresholdMs_)
{
    thresholdMs = thresholdMs_;
    wallAtLastLook = WallClock();
    monotonic.start();
    timer.start(intervalMs);
}

void TWakeWatch::Look()
{
    const qint64 wall = WallClock();
    // With the wall clock moved by 65000 and the monotonic by 5000, ahead is 60000.
    const qint64 ahead = (wall - wallAtLastLook) - monotonic.restart();
    wallAtLastLook = wall;
    // A clock set back, or corrected by a little, is no sleep.
    if (ahead > thresholdMs)
        emit Woke(ahead);
}
