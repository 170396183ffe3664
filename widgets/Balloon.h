#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

// The balloon hint module: pop-up hints drawn as speech balloons with a
// dithered drop shadow, the tail pointing at the mouse cursor. The window
// class is in widgets/BalloonWindow.h; this header holds the shared settings
// and the component that sets them.

// Bit 1 set: below the cursor; bit 0 set: to the right of it. The tail sits
// at the balloon's corner nearest the cursor.
enum TBalloonPosition : quint8 { bpAboveLeft, bpAboveRight, bpBelowLeft, bpBelowRight };
enum TBalloonShape : quint8 { bsRoundRect, bsRectangle };
// Shadow offset in pixels, meant to stay within 0 to 16.
using TShadowDepth = quint8;

// The one set of settings every balloon uses; every TBalloonHint reads and
// writes it. Changes take effect with the next balloon shown.
struct TBalloonSettings {
    TBalloonPosition Position = bpAboveRight;
    TShadowDepth ShadowDepth = 8;
    TBalloonShape Shape = bsRoundRect;
    // 0 or more: pixels; -n: the screen width divided by n.
    qint16 MaxWidth = -4;
    // The limit in pixels, derived whenever MaxWidth is written through a
    // TBalloonHint; before that EffectiveMaxWidth() derives it on the fly.
    std::optional<qint16> StoredEffectiveMaxWidth;
};
extern TBalloonSettings BalloonSettings;

// The width limit in pixels that balloons wrap their text to.
int EffectiveMaxWidth();

// The 8 x 8 shadow pattern: black where x + y is even, white elsewhere.
QImage MakeDither();
// The pattern built at module start (null before it and after exit).
const QImage& DitherBitmap();

// Where balloons read the screen (the one under the cursor) and the mouse
// cursor. Tests install a fixed one; nullptr restores the real desktop.
class TBalloonDesktop {
public:
    virtual ~TBalloonDesktop() = default;
    virtual QRect ScreenGeometry() const;
    virtual QPoint CursorPos() const;
};
const TBalloonDesktop& BalloonDesktop();
void SetBalloonDesktop(const TBalloonDesktop* desktop);

// The component that publishes the shared settings. It has no state of its
// own: all instances read and write the same settings.
class TBalloonHint : public QObject {
    Q_OBJECT
public:
    explicit TBalloonHint(QObject* owner = nullptr);

    // True while the application's hint windows are balloons. Switching
    // keeps the application's show-hints setting as it was.
    bool Active() const;
    void SetActive(bool on);

    // Stored as written, except that a value at or beyond the screen width
    // becomes the screen width; also derives the effective width limit.
    qint16 MaxWidth() const;
    void SetMaxWidth(qint16 value);

    TBalloonPosition Position() const;
    void SetPosition(TBalloonPosition value);
    TShadowDepth ShadowDepth() const;
    void SetShadowDepth(TShadowDepth value);
    TBalloonShape Shape() const;
    void SetShape(TBalloonShape value);
};

// Module start: the default settings, the shadow pattern, the balloon window
// installed as the application's hint window class (the show-hints setting
// kept), and the pattern's release at program exit.
void BalloonModuleStart();
