/*
 * Moves a simulated pointer over a shown window and checks when the application's hint window
 * appears, what it says, where it opens and how it is painted. The fixture sets the hint pause to
 * 0, and its helpers move the pointer, wait for the window or run pending events. The application
 * object and its hints outlive a single test, so SetUp saves the pause, and TearDown puts it back
 * and has a plain hint window made again.
 */
#include "platform/Application.h"
#include "platform/HintWindow.h"
#include "platform/Hints.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// A hint window class that records what the mechanism asks of it.
class TRecordingHintWindow : public THintWindow {
    Q_OBJECT
public:
    // SetWindowClass is given a meta-object, and a constructor can be called through one only if
    // it is marked Q_INVOKABLE.
    Q_INVOKABLE explicit TRecordingHintWindow(QWidget* parent = nullptr) : THintWindow(parent) {}
    void ActivateHint(const QRect& rect, const QString& text) override
    {
        offered = rect;
        THintWindow::ActivateHint(rect, text);
    }
    QRect offered;
};

// A window with controls that have hints, controls that have none, and a
// window (about) hint of its own.
class HintsTest : public testing::Test {
protected:
    void SetUp() override
    {
        app = TApplication::Instance();
        savedPause = app->HintPause();
        app->SetHintPause(0);
        form.setGeometry(50, 50, 400, 220);
        form.setToolTip(QStringLiteral("About Chatova"));
        button.setGeometry(10, 10, 80, 30);
        button.setToolTip(QStringLiteral("Button hint"));
        disabled.setGeometry(200, 10, 80, 30);
        disabled.setToolTip(QStringLiteral("Disabled hint"));
        disabled.setEnabled(false);
        frame.setGeometry(10, 60, 300, 120);
        label.setGeometry(5, 5, 50, 20);
        edit.setGeometry(80, 5, 100, 24);
        edit.setToolTip(QStringLiteral("Edit hint"));
        form.show();
        // Pointer moves are sent to form.windowHandle(), which exists only once the window has
        // been created by showing it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Drops a hint that showing the window may have started, so each test begins with none.
        Hints().CancelHint();
    }

    void TearDown() override
    {
        Hints().CancelHint();
        app->SetHintPause(savedPause);
        // Turning hints off drops the hint window and turning them on creates one of the current
        // class, so the class is changed in between.
        app->SetShowHint(false);
        Hints().SetWindowClass(&THintWindow::staticMetaObject);
        app->SetShowHint(true);
    }

    THints& Hints() { return app->Hints(); }
    // Window() is null while hints are off, hence the first half of the test.
    bool HintShowing() { return Hints().Window() && Hints().Window()->isVisible(); }

    // Moves are given in the form's coordinates, so nested controls are mapped. The edit's centre
    // (49, 11) plus its place (80, 5) and the frame's (10, 60) gives (139, 76).
    QPoint PointIn(QWidget* target) { return target->mapTo(&form, target->rect().center()); }
    // Qt drops a move to where the pointer already is, so come from a pixel
    // to the side.
    void MoveTo(QWidget* target)
    {
        QTest::mouseMove(form.windowHandle(), PointIn(target) + QPoint(1, 0));
        QTest::mouseMove(form.windowHandle(), PointIn(target));
    }
    bool HintComesUp(int milliseconds = 2000)
    {
        return WaitUntil([&] { return HintShowing(); }, milliseconds);
    }
    // Lets a due hint (pause 0) come up.
    void RunPending()
    {
        // Several rounds, because handling one event can queue another.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TApplication* app = nullptr;
    int savedPause = 0;
    // The controls below are members and also children of this form. Members are destroyed in
    // reverse order, so each control leaves its parent before the parent goes; declared the other
    // way round, a parent would delete a member.
    QWidget form;
    QPushButton button{QStringLiteral("Button"), &form};
    QPushButton disabled{QStringLiteral("Off"), &form};
    QFrame frame{&form};
    QLabel label{QStringLiteral("Label"), &frame};
    QLineEdit edit{&frame};
};

TEST_F(HintsTest, ShowsTheControlsOwnHintElseTheWindowsHint)
{
    struct Case {
        const char* name;
        QWidget* target;
        QString expected;
    };
    const Case cases[] = {
        {"button", &button, QStringLiteral("Button hint")},
        {"disabled button", &disabled, QStringLiteral("Disabled hint")},
        {"edit inside a frame", &edit, QStringLiteral("Edit hint")},
        {"label without a hint", &label, QStringLiteral("About Chatova")},
        {"frame without a hint", &frame, QStringLiteral("About Chatova")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the hint of the previous case could satisfy the wait below.
        Hints().CancelHint();
        MoveTo(c.target);
        ASSERT_TRUE(HintComesUp());
        EXPECT_EQ(Hints().Window()->Caption(), c.expected);
    }
}

TEST_F(HintsTest, AWindowWithoutHintsShowsNone)
{
    QWidget bare;
    // The first window ends at x = 450, so the two do not overlap.
    bare.setGeometry(500, 50, 100, 100);
    QPushButton plain(QStringLiteral("Plain"), &bare);
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    QTest::mouseMove(bare.windowHandle(), plain.geometry().center() + QPoint(1, 0));
    QTest::mouseMove(bare.windowHandle(), plain.geometry().center());
    RunPending();
    EXPECT_FALSE(HintShowing());
}

TEST_F(HintsTest, MovingToAnotherControlHidesTheHintAtOnceAndTheNextWaitsForThePause)
{
    MoveTo(&button);
    ASSERT_TRUE(HintComesUp());
    // Set while the hint is already up, so only the next one is held back, for far longer than the
    // test runs.
    app->SetHintPause(60000);
    MoveTo(&edit);
    EXPECT_FALSE(HintShowing());
    RunPending();
    EXPECT_FALSE(HintShowing());
}

TEST_F(HintsTest, TheHintComesAfterThePointerHasRestedForTheHintPause)
{
    app->SetHintPause(150);
    QElapsedTimer clock;
    // Started before the move, so the measured time cannot come out shorter than the pause itself.
    // The limit of 142 is 95% of 150, rounded down.
    clock.start();
    MoveTo(&button);
    RunPending();
    EXPECT_FALSE(HintShowing());
    ASSERT_TRUE(HintComesUp(3000));
    // Timers may run up to 5% early.
    EXPECT_GE(clock.elapsed(), 142);
    EXPECT_EQ(Hints().Window()->Caption(), QStringLiteral("Button hint"));
}

TEST_F(HintsTest, PressesKeysAndCancelHintEndTheHintUntilThePointerMovesAgain)
{
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"left press", [&] { QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, PointIn(&button)); }},
        {"right press", [&] { QTest::mousePress(form.windowHandle(), Qt::RightButton, {}, PointIn(&label)); }},
        {"key press", [&] { QTest::keyPress(&form, Qt::Key_A); }},
        {"cancel-hint", [&] { Hints().CancelHint(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(&button);
        ASSERT_TRUE(HintComesUp());
        c.end();
        EXPECT_FALSE(HintShowing());
        RunPending();
        EXPECT_FALSE(HintShowing());
        // Releases both buttons and the key whichever case ran, so nothing stays pressed in the
        // next round.
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, PointIn(&button));
        QTest::mouseRelease(form.windowHandle(), Qt::RightButton, {}, PointIn(&label));
        QTest::keyRelease(&form, Qt::Key_A);
        Hints().CancelHint();
    }
}

TEST_F(HintsTest, QtsOwnToolTipsNeverShow)
{
    // This is the event Qt sends when its own tool tip is due; the button has a tool tip text, so
    // Qt would show it if the event got through.
    QHelpEvent help(QEvent::ToolTip, button.rect().center(), button.mapToGlobal(button.rect().center()));
    QCoreApplication::sendEvent(&button, &help);
    RunPending();
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(HintsTest, HintsOffMeansNoHintWindowAndOnCreatesOneOfTheCurrentClass)
{
    app->SetShowHint(false);
    EXPECT_EQ(Hints().Window(), nullptr);
    MoveTo(&button);
    RunPending();
    EXPECT_EQ(Hints().Window(), nullptr);

    // Set while no window exists, so the class takes effect when hints are turned on again.
    Hints().SetWindowClass(&TRecordingHintWindow::staticMetaObject);
    app->SetShowHint(true);
    // Gives null both for a missing window and for one of another class.
    auto* recording = qobject_cast<TRecordingHintWindow*>(Hints().Window());
    ASSERT_NE(recording, nullptr);
    MoveTo(&edit);
    ASSERT_TRUE(HintComesUp());
    EXPECT_EQ(recording->Caption(), QStringLiteral("Edit hint"));
    // A plain hint opens just below the pointer, starting at its column.
    const QPoint pointer = form.mapToGlobal(PointIn(&edit));
    EXPECT_NEAR(recording->offered.left(), pointer.x(), 1);
    EXPECT_GT(recording->offered.top(), pointer.y());
    EXPECT_LT(recording->offered.top(), pointer.y() + 40);
    EXPECT_EQ(recording->geometry(), recording->offered);
}

TEST_F(HintsTest, APlainHintIsItsTextOnTheHintColourInsideAFrame)
{
    MoveTo(&button);
    ASSERT_TRUE(HintComesUp());
    THintWindow* window = Hints().Window();
    const QSize text = window->fontMetrics().size(0, QStringLiteral("Button hint"));
    EXPECT_GE(window->width(), text.width());
    EXPECT_GE(window->height(), text.height());
    const QImage picture = window->grab().toImage();
    // The frame is one pixel wide: the outermost corner pixels have its colour, and those one step
    // further in have the hint colour.
    const QRgb frame = ColorToQColor(clWindowFrame, window->palette()).rgb();
    const QRgb hintColour = qRgb(255, 255, 128);
    EXPECT_EQ(picture.pixel(0, 0), frame);
    EXPECT_EQ(picture.pixel(1, 1), hintColour);
    EXPECT_EQ(picture.pixel(window->width() - 2, window->height() - 2), hintColour);
    EXPECT_EQ(picture.pixel(window->width() - 1, window->height() - 1), frame);
    bool hasText = false;
    // Looks along the middle row, inside the frame, for a dark pixel. The hint colour has a
    // lightness of about (255 + 128) / 2 = 191, so a value below 100 can only come from the text.
    for (int x = 2; x < window->width() - 2; ++x)
        hasText |= QColor(picture.pixel(x, window->height() / 2)).lightness() < 100;
    EXPECT_TRUE(hasText);
}

TEST_F(HintsTest, AHintNeverTakesFocusOrActivation)
{
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Focus counts only in an active window, which is why the activation comes first.
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());
    MoveTo(&button);
    ASSERT_TRUE(HintComesUp());
    RunPending();
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_TRUE(edit.hasFocus());
}

} // namespace

#include "HintsTest.moc"
