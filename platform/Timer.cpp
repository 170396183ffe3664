#include "Timer.h"

TTimer::TTimer(QObject* parent) : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &TTimer::OnTimer);
    update();
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds == interval)
        return;
    interval = milliseconds;
    update();
}

void TTimer::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    update();
}

void TTimer::update()
{
    timer.stop();
    if (enabled && interval > 0)
        timer.start(interval);
}
