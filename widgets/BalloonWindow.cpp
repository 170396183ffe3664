#include "BalloonWindow.h"

#include "platform/Application.h"
#include "platform/Color.h"
#include "platform/Hints.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// The text's distance from the window's sides, the room for the tail and
// the shadow included.
constexpr int TextMargin = 35;
constexpr int ExtraHeight = 40;
constexpr int MinimumWidth = 61;

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The top-left corner of a window of this size placed with its tail's
// corner at the cursor.
QPoint PlaceAtCursor(QSize size, QPoint cursor, int position)
{
    switch (position & 3) {
    case bpAboveLeft:
        return {cursor.x() - size.width(), cursor.y() - size.height()};
    case bpAboveRight:
        return {cursor.x(), cursor.y() - size.height()};
    case bpBelowLeft:
        return {cursor.x() - size.width(), cursor.y()};
    default:
        return {cursor.x() + 1, cursor.y() + 1};
    }
}

bool WindowSystemShapesWindows()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TBalloonHintWindow::TBalloonHintWindow(QWidget* parent) : THintWindow(parent)
{
    // Every pixel is painted, from the screen under the window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

TBalloonHintWindow::~TBalloonHintWindow()
{
    Unhook();
}

void TBalloonHintWindow::ActivateHint(const QRect& rect, const QString& text)
{
    ShowBalloon(rect, text);
}

void TBalloonHintWindow::TextChanged()
{
    THintWindow::TextChanged();
    CalcBalloonSize();
}

void TBalloonHintWindow::CalcBalloonSize()
{
    const int shadow = BalloonSettings.ShadowDepth;
    const int margin = shadow + TextMargin;
    const QRect screen = BalloonDesktop().ScreenGeometry();
    const QPoint cursor = BalloonDesktop().CursorPos() - screen.topLeft();
    const int available = qMax(cursor.x(), screen.width() - cursor.x());
    const int limit = qMin(EffectiveMaxWidth(), available);
    // With no room at all for the text every word gets a line of its own.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, qMax(1, limit - margin), 0), TextFlags, Caption());
    resize(qMax(text.width() + margin, MinimumWidth), text.height() + ExtraHeight + shadow);
}

void TBalloonHintWindow::ShowBalloon(const QRect&, const QString& text)
{
    // A fresh look at the screen needs the old balloon out of the way.
    hide();
    SetCaption(text);
    CalcBalloonSize();

    const QRect screen = BalloonDesktop().ScreenGeometry();
    const QPoint cursor = BalloonDesktop().CursorPos() - screen.topLeft();
    const int position = BalloonSettings.Position;
    QPoint at = PlaceAtCursor(size(), cursor, position);
    // Where two tests apply the later one wins.
    bool below = position & 2;
    bool right = position & 1;
    if (at.y() + height() > screen.height())
        below = false;
    if (at.y() < 0)
        below = true;
    if (at.x() + width() > screen.width())
        right = false;
    if (at.x() < 0)
        right = true;
    const auto actual = TBalloonPosition(int(below) * 2 + int(right));
    if (actual != position)
        at = PlaceAtCursor(size(), cursor, actual);

    const TApplication* application = TApplication::Instance();
    look.position = actual;
    look.shape = BalloonSettings.Shape;
    look.shadowDepth = BalloonSettings.ShadowDepth;
    look.fill = ColorToQColor(application ? application->Hints().Color() : DefaultHintColor, palette());
    look.frame = ColorToQColor(clWindowFrame, palette());
    look.textColor = Qt::black;
    look.font = font();
    look.text = Caption();

    move(at + screen.topLeft());
    SeeThrough();
    show();
    raise();
    update();
    Hook();
}

void TBalloonHintWindow::SeeThrough()
{
    under = QImage();
    if (!WindowSystemShapesWindows()) {
        QScreen* screen = QGuiApplication::screenAt(geometry().center());
        if (!screen)
            screen = this->screen();
        if (screen) {
            const QPoint at = pos() - screen->geometry().topLeft();
            under = screen->grabWindow(0, at.x(), at.y(), width(), height()).toImage();
        }
    }
    if (under.size() == size()) {
        clearMask();
        return;
    }
    // Shaped: the pixels outside the mask are the live screen, and the
    // picture inside it is the same whatever lies beneath.
    under = QImage(size(), QImage::Format_RGB32);
    under.fill(Qt::black);
    setMask(QBitmap::fromImage(BalloonMask(size(), look)));
}

void TBalloonHintWindow::paintEvent(QPaintEvent*)
{
    const QImage picture = BalloonPicture(under.size() == size() ? under : under.copy(rect()), look);
    QPainter(this).drawImage(0, 0, picture);
}

void TBalloonHintWindow::hideEvent(QHideEvent* event)
{
    Unhook();
    THintWindow::hideEvent(event);
}

void TBalloonHintWindow::Hook()
{
    mouseMoved = false;
    if (!hooked)
        qApp->installEventFilter(this);
    hooked = true;
}

void TBalloonHintWindow::Unhook()
{
    if (hooked)
        qApp->removeEventFilter(this);
    hooked = false;
}

void TBalloonHintWindow::Cancel()
{
    if (TApplication* application = TApplication::Instance())
        application->Hints().CancelHint();
    hide();
}

bool TBalloonHintWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        Cancel();
        break;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        // A move reaches the window before its widgets: count it there once.
        if (event->type() == QEvent::MouseMove && !watched->isWindowType())
            break;
        if (mouseMoved)
            Cancel();
        else
            mouseMoved = true;
        break;
    default:
        break;
    }
    return false;
}
