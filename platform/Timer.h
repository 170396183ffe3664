#pragma once

#include <QObject>
#include <QTimer>

// A form timer with the program's interval rules: interval 0 stops it; a
// new non-zero interval restarts the count; writing the same interval
// changes nothing. It runs while Enabled and Interval > 0.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    int Interval() const { return interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsRunning() const { return timer.isActive(); }

signals:
    void OnTimer();

private:
    void update();

    QTimer timer;
    int interval = 1000;
    bool enabled = true;
};
