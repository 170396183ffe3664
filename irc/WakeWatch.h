#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Notices that the machine slept. Through a suspend the wall clock runs on
// while the monotonic clock, and with it every timer, stands still: after
// the wake the wall clock is ahead of the monotonic one by the time slept.
// A connection that slept that long is likely dead, and the server has
// long stopped waiting for it.
class TWakeWatch : public QObject {
    Q_OBJECT
public:
    explicit TWakeWatch(QObject* parent = nullptr);

    // Compares the clocks every intervalMs; the wall clock ahead by more
    // than thresholdMs is a wake.
    void Start(int intervalMs, int thresholdMs);
    // Compares them now (the timer calls it).
    void Look();

    // The wall clock, milliseconds since the epoch; tests move it.
    std::function<qint64()> WallClock;

signals:
    void Woke(qint64 SleptMs);

private:
    QTimer timer;
    QElapsedTimer monotonic;
    qint64 wallAtLastLook = 0;
    int thresholdMs = 0;
};
