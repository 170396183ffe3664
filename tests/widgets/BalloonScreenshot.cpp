// Pictures of balloon hints over the main window, taken from the screen so
// that what shows through the balloon's window is in them too. Not a test:
// run it under a display and look at the pictures.
//
//   xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" balloon_screenshot DIR
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "dialogs/Ircconn.h"
#include "platform/Application.h"
#include "platform/Hints.h"
#include "widgets/Balloon.h"
#include "widgets/BalloonWindow.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Rests the pointer on the control until its balloon shows, then saves the
// screen around the main window.
bool shoot(QWidget* control, QPoint at, const QDir& folder, const QString& name)
{
    TApplication* application = TApplication::Instance();
    application->Hints().CancelHint();
    QCursor::setPos(control->mapToGlobal(at) + QPoint(3, 0));
    settle(50);
    QCursor::setPos(control->mapToGlobal(at));
    THintWindow* balloon = nullptr;
    for (QDeadlineTimer deadline(application->HintPause() + 3000); !deadline.hasExpired(); settle(50)) {
        balloon = application->Hints().Window();
        if (balloon && balloon->isVisible())
            break;
    }
    if (!balloon || !balloon->isVisible()) {
        std::fprintf(stderr, "balloon_screenshot: no balloon for %s\n", qPrintable(name));
        return false;
    }
    settle(300);
    const QRect area = IRCForm->frameGeometry().united(balloon->geometry()).adjusted(-20, -20, 20, 20);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    if (!shot.save(file)) {
        std::fprintf(stderr, "balloon_screenshot: cannot write %s\n", qPrintable(file));
        return false;
    }
    const auto* window = qobject_cast<TBalloonHintWindow*>(balloon);
    std::printf("%s: \"%s\" at %d,%d size %dx%d, placement %d\n", qPrintable(file), qPrintable(balloon->Caption()),
                balloon->x(), balloon->y(), balloon->width(), balloon->height(),
                window ? int(window->ActualPosition()) : -1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: balloon_screenshot DIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;

    StartUp(application);
    IRCForm->show();
    IRCForm->activateWindow();
    for (QDeadlineTimer deadline(5000); !FormInitialised && !deadline.hasExpired();)
        settle(20);
    settle(300);
    ConnectDlg->hide();
    // Close to the screen's top left corner, so that hints near the
    // window's top must open below the pointer.
    IRCForm->move(0, 0);
    settle(300);

    bool ok = true;
    IRCForm->TabbedNotebook1->setCurrentIndex(1);
    settle(200);
    ok &= shoot(IRCForm->Edit2, QPoint(40, 12), folder, QStringLiteral("balloon-edit"));
    ok &= shoot(IRCForm->BigText1, QPoint(200, 100), folder, QStringLiteral("balloon-dialog-pane"));
    IRCForm->TabbedNotebook1->setCurrentIndex(0);
    settle(200);
    ok &= shoot(IRCForm->Outline1, QPoint(60, 2), folder, QStringLiteral("balloon-near-top"));
    // Against the screen's right edge hints must open to the left.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    IRCForm->move(screen.right() + 1 - IRCForm->frameGeometry().width(), 100);
    settle(300);
    ok &= shoot(IRCForm->ListGroupButton, QPoint(80, 10), folder, QStringLiteral("balloon-near-right"));
    IRCForm->BalloonHint1->SetShape(bsRectangle);
    ok &= shoot(IRCForm->SpinEdit1, QPoint(10, 10), folder, QStringLiteral("balloon-rectangle"));
    IRCForm->BalloonHint1->SetActive(false);
    ok &= shoot(IRCForm->SpinEdit1, QPoint(10, 10), folder, QStringLiteral("plain-hint"));

    DestroyForms();
    return ok ? 0 : 1;
}
