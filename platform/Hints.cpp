/*
 * Watches the application's events and turns a resting pointer into a shown hint. Mouse moves go
 * from eventFilter to PointerMoved, which finds the control that owns the hint and restarts the
 * single-shot pause. When the pause runs out, ShowDueHint places the window from the last pointer
 * position. CancelHint ends both a pending and a visible hint, and without a window from
 * SetEnabled nothing is shown.
 */
#include "Hints.h"

#include "Application.h"
#include "HintWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

// A plain hint opens below the pointer, clear of the cursor's shape.
constexpr int CursorHeight = 20;

// Gives nullptr for a native window that belongs to no top-level widget.
QWidget* TopLevelOf(QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

QRect ScreenAt(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

} // namespace

THints::THints(TApplication& app) : application(app), windowClass(&THintWindow::staticMetaObject)
{
    pause.setSingleShot(true);
    connect(&pause, &QTimer::timeout, this, &THints::ShowDueHint);
    application.installEventFilter(this);
}

THints::~THints() = default;

void THints::SetWindowClass(const QMetaObject* hintWindowClass)
{
    windowClass = hintWindowClass;
}

void THints::SetEnabled(bool on)
{
    // Switching on while a window exists keeps that window, so a changed class needs hints
    // switched off and on again.
    if (!on) {
        CancelHint();
        window.reset();
    } else if (!window) {
        QObject* created = windowClass->newInstance();
        window.reset(qobject_cast<THintWindow*>(created));
        // A class that is no hint window gives plain hints.
        if (!window) {
            // created may be null here, when the class could not be instantiated; deleting null
            // does nothing.
            delete created;
            window = std::make_unique<THintWindow>();
        }
    }
}

void THints::CancelHint()
{
    pause.stop();
    // With the control forgotten, the next move counts as entering it and starts a new pause.
    control = nullptr;
    HideHint();
}

void THints::HideHint()
{
    if (window)
        window->hide();
}

QWidget* THints::HintControl(QWidget* underPointer)
{
    for (QWidget* widget = underPointer; widget; widget = widget->parentWidget()) {
        if (!widget->toolTip().isEmpty())
            return widget;
        // Tested after the tool tip, so a window's own hint counts but that of the window's parent
        // does not.
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

bool THints::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // Hints are shown here, never as Qt's tool tips.
        return true;
    case QEvent::MouseMove:
        // Every move reaches the window before its widgets; taking it there
        // sees each move once, whichever widget takes it.
        if (watched->isWindowType()) {
            const auto* move = static_cast<QMouseEvent*>(event);
            PointerMoved(static_cast<QWindow*>(watched), move->position().toPoint(),
                         move->globalPosition().toPoint(), move->buttons() != Qt::NoButton);
        }
        break;
    case QEvent::Leave:
        if (watched->isWindowType())
            CancelHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ApplicationDeactivate:
        CancelHint();
        break;
    default:
        break;
    }
    return false;
}

void THints::PointerMoved(QWindow* pointerWindow, const QPoint& local, const QPoint& global, bool buttonHeld)
{
    cursor = global;
    QWidget* topLevel = TopLevelOf(pointerWindow);
    if (buttonHeld || !topLevel || qobject_cast<THintWindow*>(topLevel)) {
        CancelHint();
        return;
    }
    QWidget* underPointer = topLevel->childAt(local);
    // childAt gives null over the window's bare surface, where the window itself is asked.
    QWidget* found = HintControl(underPointer ? underPointer : topLevel);
    // This compares the owners of the hint, not the widgets under the pointer: moving between two
    // children that take their hint from the same parent leaves it showing.
    if (found != control) {
        HideHint();
        control = found;
    }
    if (!control) {
        pause.stop();
        return;
    }
    // The pause counts from the pointer's last move.
    if (!window || !window->isVisible())
        pause.start(application.HintPause());
}

void THints::ShowDueHint()
{
    // Things may have changed during the pause; control is a QPointer and reads null once its
    // widget is destroyed.
    if (!window || !control || !application.ShowHint())
        return;
    const QString text = control->toolTip();
    if (text.isEmpty())
        return;
    HideHint();
    const QRect screen = ScreenAt(cursor);
    QRect rect = window->CalcHintRect(screen.width(), text);
    rect.moveTo(cursor + QPoint(0, CursorHeight));
    // Keep the whole hint on the pointer's screen; above the pointer where
    // there is no room below it.
    if (rect.bottom() > screen.bottom())
        rect.moveBottom(cursor.y() - 1);
    // The left and top limits come last, so a hint too large for the screen keeps its beginning
    // visible. On a screen spanning 0 to 1023, a 200 pixel hint at 900 ends at 1099 and is moved
    // to start at 824.
    rect.moveRight(qMin(rect.right(), screen.right()));
    rect.moveLeft(qMax(rect.left(), screen.left()));
    rect.moveTop(qMax(rect.top(), screen.top()));
    window->ActivateHint(rect, text);
}
