/*
 * Measures, places and paints a hint. ActivateHint stores the caption, which sizes the window
 * through TextChanged and CalcHintRect, and then applies the caller's rectangle. paintEvent later
 * draws the stored caption, using offsets that match the measured padding.
 */
#include "HintWindow.h"

#include "Application.h"
#include "Color.h"
#include "Hints.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// Frame plus the text's distance from it.
constexpr int HorizontalPadding = 6;
constexpr int VerticalPadding = 4;
// Half of each padding: text 100 pixels wide gets a 106 pixel window, starts at 3 and has 3 left
// over.
constexpr int TextLeft = 3;
constexpr int TextTop = 2;

// Shared by measuring and painting, so that the lines wrap alike in both.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

int ScreenWidthAtCursor()
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 640;
}

} // namespace

THintWindow::THintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

void THintWindow::SetCaption(const QString& text)
{
    if (text == caption)
        return;
    caption = text;
    TextChanged();
}

QRect THintWindow::CalcHintRect(int maxWidth, const QString& text) const
{
    // The height of 0 does not limit the result, which grows with the wrapped lines; qMax keeps
    // the wrapping width positive.
    const QRect textRect = fontMetrics().boundingRect(
        QRect(0, 0, qMax(1, maxWidth - HorizontalPadding), 0), TextFlags, text);
    return QRect(0, 0, textRect.width() + HorizontalPadding, textRect.height() + VerticalPadding);
}

void THintWindow::ActivateHint(const QRect& rect, const QString& text)
{
    // Must come before setGeometry, because a new caption resizes the window.
    SetCaption(text);
    setGeometry(rect);
    show();
    raise();
    update();
}

void THintWindow::TextChanged()
{
    resize(CalcHintRect(ScreenWidthAtCursor(), caption).size());
}

void THintWindow::paintEvent(QPaintEvent*)
{
    const TApplication* application = TApplication::Instance();
    const TColor fill = application ? application->Hints().Color() : DefaultHintColor;
    QPainter painter(this);
    painter.setPen(ColorToQColor(clWindowFrame, palette()));
    painter.setBrush(ColorToQColor(fill, palette()));
    // The one-pixel outline is drawn a pixel past the right and bottom of the rectangle, hence the
    // -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(TextLeft, TextTop, 0, 0), TextFlags, caption);
}
