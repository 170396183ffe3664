#pragma once

#include "platform/HintWindow.h"
#include "widgets/Balloon.h"
#include "widgets/BalloonPicture.h"

#include <QImage>

// The hint window that shows hints as balloons. It sizes and places itself
// at the mouse cursor (the rectangle the hint mechanism offers is not
// used), flipping to the other side at the screen's edges. Outside the
// balloon and its shadow the screen shows through unchanged: a window mask
// where the windowing system shapes windows, else a capture of the screen
// under the window taken as it is shown.
//
// While it shows it watches every event of the program: the first mouse
// move is ignored, the second one or any mouse button press cancels the
// hint.
class TBalloonHintWindow : public THintWindow {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBalloonHintWindow(QWidget* parent = nullptr);
    ~TBalloonHintWindow() override;

    void ActivateHint(const QRect& rect, const QString& text) override;
    void ShowBalloon(const QRect& rect, const QString& text);

    // The window size for the caption, the shared settings and the cursor.
    void CalcBalloonSize();

    // The placement of the balloon showing, after the flips at the edges.
    TBalloonPosition ActualPosition() const { return look.position; }
    // What the balloon showing looks like.
    const TBalloonLook& Look() const { return look; }

protected:
    void TextChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SeeThrough();
    void Hook();
    void Unhook();
    void Cancel();

    TBalloonLook look;
    QImage under;
    bool hooked = false;
    bool mouseMoved = false;
};
