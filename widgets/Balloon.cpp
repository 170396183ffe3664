/*
 * Holds the state that all balloon hints share: one settings record, the shadow pattern and the
 * desktop that screen and cursor are read from. TBalloonHint's setters write straight to that
 * record, so every instance sees the same values. Screen widths are read through BalloonDesktop(),
 * so an installed desktop also decides the width limits. BalloonModuleStart() puts all this in its
 * starting state and needs the application to exist already, as SetActive() does nothing without
 * one.
 */
#include "Balloon.h"

#include "platform/Application.h"
#include "platform/HintWindow.h"
#include "platform/Hints.h"
#include "widgets/BalloonWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

TBalloonSettings BalloonSettings;

namespace {

QImage Dither;

const TBalloonDesktop RealDesktop;
const TBalloonDesktop* CurrentDesktop = nullptr;

int ScreenWidth()
{
    return BalloonDesktop().ScreenGeometry().width();
}

// A negative limit -n is the screen width divided by n.
int DeriveMaxWidth(int maxWidth)
{
    // The default of -4 on a screen 1920 wide gives 480. Zero takes the first branch, so there is
    // no division by it.
    return maxWidth >= 0 ? maxWidth : ScreenWidth() / -maxWidth;
}

void ReleaseDither()
{
    Dither = QImage();
}

} // namespace

QImage MakeDither()
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    pattern.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0)
                pattern.setPixel(x, y, qRgb(0, 0, 0));
    return pattern;
}

int EffectiveMaxWidth()
{
    // Once SetMaxWidth() has stored a limit it is used as it is, even if the screen width changes
    // later.
    if (BalloonSettings.StoredEffectiveMaxWidth)
        return *BalloonSettings.StoredEffectiveMaxWidth;
    return DeriveMaxWidth(BalloonSettings.MaxWidth);
}

const QImage& DitherBitmap()
{
    return Dither;
}

QRect TBalloonDesktop::ScreenGeometry() const
{
    // There is no screen at the cursor when it lies in a gap between monitors; the primary one
    // stands in, and without any screen the result is an empty rectangle.
    const QScreen* screen = QGuiApplication::screenAt(CursorPos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QPoint TBalloonDesktop::CursorPos() const
{
    return QCursor::pos();
}

const TBalloonDesktop& BalloonDesktop()
{
    return CurrentDesktop ? *CurrentDesktop : RealDesktop;
}

void SetBalloonDesktop(const TBalloonDesktop* desktop)
{
    // Just the pointer is kept, so the desktop must outlive its use here or be replaced first.
    CurrentDesktop = desktop;
}

TBalloonHint::TBalloonHint(QObject* owner) : QObject(owner)
{
    BalloonSettings.Shape = bsRoundRect;
}

qint16 TBalloonHint::MaxWidth() const
{
    return BalloonSettings.MaxWidth;
}

void TBalloonHint::SetMaxWidth(qint16 value)
{
    const int screenWidth = ScreenWidth();
    // On a screen 1920 wide, 3000 is stored as 1920, while -4 stays -4 and gives a derived limit
    // of 480.
    BalloonSettings.MaxWidth = qint16(value < screenWidth ? value : screenWidth);
    BalloonSettings.StoredEffectiveMaxWidth = qint16(DeriveMaxWidth(BalloonSettings.MaxWidth));
}

TBalloonPosition TBalloonHint::Position() const
{
    return BalloonSettings.Position;
}

void TBalloonHint::SetPosition(TBalloonPosition value)
{
    BalloonSettings.Position = value;
}

TShadowDepth TBalloonHint::ShadowDepth() const
{
    return BalloonSettings.ShadowDepth;
}

void TBalloonHint::SetShadowDepth(TShadowDepth value)
{
    BalloonSettings.ShadowDepth = value;
}

TBalloonShape TBalloonHint::Shape() const
{
    return BalloonSettings.Shape;
}

void TBalloonHint::SetShape(TBalloonShape value)
{
    BalloonSettings.Shape = value;
}

bool TBalloonHint::Active() const
{
    const TApplication* application = TApplication::Instance();
    // Compares the exact class, so a window class derived from TBalloonHintWindow would not count
    // as active.
    return application && application->Hints().WindowClass() == &TBalloonHintWindow::staticMetaObject;
}

void TBalloonHint::SetActive(bool on)
{
    TApplication* application = TApplication::Instance();
    if (!application || on == Active())
        return;
    // Switching hints off and on again replaces the hint window by one of
    // the new class; hints end up on or off as they were.
    const bool showHint = application->ShowHint();
    application->SetShowHint(false);
    application->Hints().SetWindowClass(on ? &TBalloonHintWindow::staticMetaObject
                                           : &THintWindow::staticMetaObject);
    application->SetShowHint(showHint);
}

void BalloonModuleStart()
{
    BalloonSettings = TBalloonSettings();
    Dither = MakeDither();
    // A temporary is enough, since what it switches belongs to the application.
    TBalloonHint().SetActive(true);
    // A static is initialised once, so calling this function again does not register the release
    // twice. The comma supplies a value because qAddPostRoutine() returns none.
    static const bool releaseRegistered = (qAddPostRoutine(ReleaseDither), true);
    Q_UNUSED(releaseRegistered);
}
