#pragma once

#include "platform/Color.h"
#include "platform/Timer.h"

#include <QString>
#include <QTime>
#include <QWidget>
#include <cstdint>

class QPainter;

// Segment thickness in cell units: 1 to 16.
using TSegmentSize = uint8_t;

// An LED display: its text shown as rows of fourteen-segment character
// cells, each with a decimal point, a comma and two colon dots. Lit
// segments take LitColor, unlit ones UnlitColor, on a BackColor ground; a
// segment whose colour is the ground colour is not drawn at all.
class TLEDGadget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TColor UnlitColor READ UnlitColor WRITE SetUnlitColor)
    Q_PROPERTY(TColor LitColor READ LitColor WRITE SetLitColor)
    Q_PROPERTY(TLEDDrawMode DrawMode READ DrawMode WRITE SetDrawMode)
    Q_PROPERTY(bool DrawOnScreen READ DrawOnScreen WRITE SetDrawOnScreen)
    Q_PROPERTY(int SegmentSize READ SegmentSize WRITE SetSegmentSize)
    // The cell layout changes through SetLayout or SetDigits from code.
    Q_PROPERTY(int Digits READ Digits)
    Q_PROPERTY(int Rows READ Rows)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // Segments as filled polygons, or as lines SegmentSize pixels wide.
    enum TLEDDrawMode : uint8_t { dmPolygon, dmLine };
    Q_ENUM(TLEDDrawMode)

    explicit TLEDGadget(QWidget* parent = nullptr);

    TColor BackColor() const { return backColor; }
    void SetBackColor(TColor color);
    TColor UnlitColor() const { return unlitColor; }
    void SetUnlitColor(TColor color);
    TColor LitColor() const { return litColor; }
    void SetLitColor(TColor color);

    TLEDDrawMode DrawMode() const { return drawMode; }
    void SetDrawMode(TLEDDrawMode mode);
    // Paint straight onto the control instead of through an off-screen bitmap.
    bool DrawOnScreen() const { return drawOnScreen; }
    void SetDrawOnScreen(bool on);

    // SegmentSize must lie in 1..16, otherwise ERangeError.
    int SegmentSize() const { return segmentSize; }
    void SetSegmentSize(int size);
    int Digits() const { return digits; }
    void SetDigits(int16_t count);
    int Rows() const { return rows; }

    // Stores the cell layout and sizes the control to it, keeping its place.
    void SetLayout(int16_t rowCount, int16_t digitCount, int size);

    // The text shown, at most 255 bytes; a change repaints at once.
    QString Text() const { return text; }
    void SetText(const QString& value);

    QSize sizeHint() const override { return layoutSize; }

signals:
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Draw(QPainter& painter, const QRect& area);

    TColor backColor = clBlack;
    int16_t digits = 4;
    TLEDDrawMode drawMode = dmPolygon;
    TColor unlitColor = RGB(0, 64, 0);
    TColor litColor = clLime;
    bool drawOnScreen = false;
    int16_t rows = 1;
    TSegmentSize segmentSize = 2;
    QString text;
    QSize layoutSize{75, 31};
    bool pressed = false;
};

using TLEDDrawMode = TLEDGadget::TLEDDrawMode;
constexpr TLEDDrawMode dmPolygon = TLEDGadget::dmPolygon;
constexpr TLEDDrawMode dmLine = TLEDGadget::dmLine;

// An LED gadget that shows the local time of day, refreshed by a timer of
// its own while the control is enabled.
class TLEDClock : public TLEDGadget {
    Q_OBJECT
    Q_PROPERTY(quint16 Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool ShowSeconds READ ShowSeconds WRITE SetShowSeconds)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    explicit TLEDClock(QWidget* parent = nullptr);
    ~TLEDClock() override;

    // Timer interval in milliseconds; 0 stops the clock.
    uint16_t Interval() const { return interval; }
    void SetInterval(uint16_t milliseconds);
    // Eight cells (hours, minutes and seconds) or five (hours and minutes).
    bool ShowSeconds() const { return showSeconds; }
    void SetShowSeconds(bool on);
    // The control's own enabled flag; the timer runs only while it is set.
    bool Enabled() const;
    void SetEnabled(bool on);

    // The time of day last shown, as a fraction of a day.
    double LastTime() const { return lastTime; }
    TTimer* Timer() { return &timer; }

    // The format the clock shows the time in: the default locale's long
    // time format without its time zone part.
    static QString TimeFormat();
    // Where the clock reads the local time of day; tests fix it here.
    static inline QTime (*CurrentTime)() = &QTime::currentTime;

public slots:
    // Shows the time of day from CurrentTime and raises OnTimer.
    void TimerTick();
    // The same for a given time of day (milliseconds are dropped).
    void TimerTick(QTime now);

signals:
    // Raised on every tick, whether the text changed or not.
    void OnTimer();

protected:
    void changeEvent(QEvent* event) override;

private:
    double lastTime = -1; // no time shown yet, so even midnight shows at once
    TTimer timer;
    uint16_t interval = 100;
    bool showSeconds = true;
};

// A time format with its time zone fields (and the blanks or brackets
// around them) taken out; quoted literal text is kept as it is.
QString WithoutTimeZone(const QString& format);
