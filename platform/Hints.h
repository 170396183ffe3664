#pragma once

#include "Color.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <memory>

class QWindow;
class QWidget;
class TApplication;
class THintWindow;

constexpr TColor DefaultHintColor = RGB(255, 255, 128);

// The application's hint mechanism. When the pointer has rested on a
// control for the hint pause, the one hint window shows the control's hint:
// its own tool tip, else that of the nearest parent with one, up to the
// window's own (about) hint. The hint goes when the pointer moves to another
// control, on a button press, a key press or the wheel, and when the pointer
// leaves the window; Qt's own tool tips never show. Every event of the
// application passes through here, so the hint windows see them all too.
class THints : public QObject {
    Q_OBJECT
public:
    explicit THints(TApplication& application);
    ~THints() override;

    // The class of the hint window; a new class takes effect the next time
    // hints are switched on. It must be THintWindow or derived from it, with
    // an invokable constructor taking no arguments.
    const QMetaObject* WindowClass() const { return windowClass; }
    void SetWindowClass(const QMetaObject* hintWindowClass);

    // On: a hint window of the current class exists. Off: none exists.
    void SetEnabled(bool on);
    THintWindow* Window() const { return window.get(); }

    // Hides the hint (or drops the one pending); the next hint needs the
    // pointer to move again.
    void CancelHint();

    TColor Color() const { return color; }
    void SetColor(TColor hintColor) { color = hintColor; }

    // The control whose hint shows for the widget under the pointer, or
    // nullptr when neither it nor its window has one.
    static QWidget* HintControl(QWidget* underPointer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerMoved(QWindow* window, const QPoint& local, const QPoint& global, bool buttonHeld);
    void HideHint();
    void ShowDueHint();

    TApplication& application;
    const QMetaObject* windowClass;
    std::unique_ptr<THintWindow> window;
    QPointer<QWidget> control;
    QPoint cursor;
    QTimer pause;
    TColor color = DefaultHintColor;
};
