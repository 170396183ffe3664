/*
 * Checks balloon hints as live windows: their shared settings, size, placement, reaction to the
 * mouse and the switch between balloons and plain hints. The fixture replaces the desktop the
 * balloon code asks for screen and cursor, so placement follows numbers the test sets. Settings
 * and the hint window belong to the whole program, not to a test, so BalloonModuleStart brings
 * back the defaults before and after each one. Some tests build a TBalloonHintWindow of their own;
 * the mouse and switching tests use the one the application holds, reached through Balloon().
 */
#include "platform/Application.h"
#include "platform/HintWindow.h"
#include "platform/Hints.h"
#include "tests/support/QtPrinters.h"
#include "widgets/Balloon.h"
#include "widgets/BalloonWindow.h"
#include "tests/support/Wait.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A screen of a fixed size with the cursor where the test puts it.
class TFixedDesktop : public TBalloonDesktop {
public:
    QRect ScreenGeometry() const override { return screen; }
    QPoint CursorPos() const override { return cursor; }
    // Both may be changed in the middle of a test. The cursor is separate from the pointer that
    // QTest moves, so a test that needs both must set them to the same spot.
    QRect screen{0, 0, 640, 480};
    QPoint cursor{320, 240};
};

// Long enough to need several lines at the default limit, where the text gets 117 pixels.
const QString LongHint = QStringLiteral("Users in the joined channel, double click to show his/her information");

class BalloonTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The application object is made in the test program's main and outlives every test, so
        // what is changed on it here has to be put back.
        app = TApplication::Instance();
        SetBalloonDesktop(&desktop);
        app->SetShowHint(true);
        // Comes after hints are switched on, so that the application holds a balloon window when
        // the test begins.
        BalloonModuleStart();
    }

    void TearDown() override
    {
        // Hides a balloon the test left open, so that the next test does not start with it.
        app->Hints().CancelHint();
        // The desktop is a member of this fixture and is destroyed after TearDown; the balloon
        // code must not keep its address.
        SetBalloonDesktop(nullptr);
        app->SetShowHint(true);
        BalloonModuleStart();
    }

    // Null both when hints are off and there is no window, and when the window is a plain hint.
    // Ask for it anew after a switch, since the window may have been replaced.
    TBalloonHintWindow* Balloon() { return qobject_cast<TBalloonHintWindow*>(app->Hints().Window()); }

    TApplication* app = nullptr;
    TFixedDesktop desktop;
};

TEST_F(BalloonTest, ModuleStartSetsTheDefaultsAndInstallsBalloonsKeepingShowHint)
{
    for (bool showHint : {true, false}) {
        SCOPED_TRACE(showHint ? "hints on" : "hints off");
        app->SetShowHint(showHint);
        // The component is gone at the end of the line, but the switch stays off: the state is the
        // program's, not the component's.
        TBalloonHint().SetActive(false);
        // Values unlike the defaults, so that the checks below can only hold if BalloonModuleStart
        // sets them again.
        BalloonSettings.Position = bpBelowLeft;
        BalloonSettings.ShadowDepth = 3;
        BalloonSettings.MaxWidth = 50;
        BalloonModuleStart();
        TBalloonHint hint;
        EXPECT_TRUE(hint.Active());
        EXPECT_EQ(app->ShowHint(), showHint);
        EXPECT_EQ(Balloon() != nullptr, showHint);
        EXPECT_EQ(hint.Position(), bpAboveRight);
        EXPECT_EQ(hint.ShadowDepth(), 8);
        EXPECT_EQ(hint.Shape(), bsRoundRect);
        EXPECT_EQ(hint.MaxWidth(), -4);
    }
}

TEST_F(BalloonTest, TheShadowPatternIsACheckerboard)
{
    // An even tile size matters: repeated side by side, 8 x 8 tiles continue the checkerboard
    // without a break, so the parity rule holds across a whole window.
    const QImage& pattern = DitherBitmap();
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    int black = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QRgb expected = (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            EXPECT_EQ(pattern.pixel(x, y), expected) << x << ", " << y;
            black += pattern.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    EXPECT_EQ(black, 32);
}

TEST_F(BalloonTest, BeforeMaxWidthIsSetTheLimitFollowsTheStoredQuarterOfTheScreen)
{
    // The stored value is -4, and a negative value stands for a fraction of the screen's width:
    // 640 / 4 = 160.
    EXPECT_EQ(EffectiveMaxWidth(), 160);
    // No setter is called here, so the limit has to be worked out from the current screen each
    // time it is asked for.
    desktop.screen = QRect(0, 0, 1024, 768);
    EXPECT_EQ(EffectiveMaxWidth(), 256);
}

TEST_F(BalloonTest, MaxWidthIsCutToTheScreenWidthAndGivesTheEffectiveLimit)
{
    struct Case {
        int written;
        int stored;
        int effective;
    };
    // Negative values are stored as they are and divide the width, so -3 gives 640 / 3 = 213,
    // rounded down. Positive ones are cut when written: 700 is stored as 640. 32767 is the largest
    // value the 16-bit setting can take.
    const Case cases[] = {
        {-4, -4, 160}, {-1, -1, 640}, {-3, -3, 213}, {0, 0, 0},       {100, 100, 100},
        {639, 639, 639}, {640, 640, 640}, {700, 640, 640}, {32767, 640, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TBalloonHint hint;
        hint.SetMaxWidth(qint16(c.written));
        EXPECT_EQ(hint.MaxWidth(), c.stored);
        EXPECT_EQ(EffectiveMaxWidth(), c.effective);
        // Every component shares the one setting.
        EXPECT_EQ(TBalloonHint().MaxWidth(), c.stored);
    }
}

TEST_F(BalloonTest, SettingsAreSharedAndANewComponentResetsTheShape)
{
    TBalloonHint first;
    first.SetPosition(bpBelowLeft);
    first.SetShadowDepth(0);
    first.SetShape(bsRectangle);
    EXPECT_EQ(first.Shape(), bsRectangle);
    // Creating a component sets the shared shape back to round, even for components that already
    // exist, while placement and depth keep what was written. A shape must therefore be chosen
    // after the last component is created.
    TBalloonHint second;
    EXPECT_EQ(second.Position(), bpBelowLeft);
    EXPECT_EQ(second.ShadowDepth(), 0);
    EXPECT_EQ(second.Shape(), bsRoundRect);
    EXPECT_EQ(first.Shape(), bsRoundRect);
}

TEST_F(BalloonTest, TheWindowIsSizedToTheWrappedTextWithinTheLimits)
{
    struct Case {
        const char* name;
        int shadow;
        int maxWidth;
        int cursorX;
        QString text;
        int wrapWidth;
    };
    // The wrap width is the smaller of the limit and the larger room beside the cursor, less the
    // shadow and 35 pixels for tail and margins. The default gives 160 - 8 - 35 = 117, or 125
    // without a shadow. With the limit at 640 the room decides: 320 - 43 = 277 in the middle, 600
    // - 43 = 557 with the cursor at 600. Limit 0 would go negative and becomes 1.
    const Case cases[] = {
        {"640 screen, default limit 160", 8, -4, 320, LongHint, 117},
        {"cursor near the left edge", 8, -4, 10, LongHint, 117},
        {"short hint", 8, -4, 320, QStringLiteral("A"), 117},
        {"no shadow", 0, -4, 320, LongHint, 125},
        {"limit beyond the room on either side", 8, 640, 320, LongHint, 277},
        {"more room left of the cursor", 8, 640, 600, LongHint, 557},
        {"no room at all: a word a line", 8, 0, 320, LongHint, 1},
    };
    TBalloonHint hint;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hint.SetShadowDepth(TShadowDepth(c.shadow));
        hint.SetMaxWidth(qint16(c.maxWidth));
        // Must be set before the caption, because the window takes its size from the cursor's room
        // when the caption is set.
        desktop.cursor = QPoint(c.cursorX, 240);
        TBalloonHintWindow window;
        window.SetCaption(c.text);
        // Measured with the window's own font, so the expected size holds whatever font the
        // machine offers. Word wrap does not split a word, so at width 1 the longest word decides
        // the window's width.
        const QRect text = window.fontMetrics().boundingRect(QRect(0, 0, c.wrapWidth, 0), Qt::TextWordWrap, c.text);
        // 61 is the least width, which a one-letter hint gets.
        EXPECT_EQ(window.width(), qMax(61, text.width() + c.shadow + 35));
        EXPECT_EQ(window.height(), text.height() + 40 + c.shadow);
    }
}

TEST_F(BalloonTest, DefaultLimitWrapsLongHintsAndKeepsShortOnesAtTheMinimum)
{
    TBalloonHint().SetMaxWidth(-4);
    TBalloonHintWindow window;
    const int lineHeight = window.fontMetrics().boundingRect(QRect(0, 0, 117, 0), Qt::TextWordWrap, "A").height();
    window.SetCaption(LongHint);
    EXPECT_LE(window.width(), 160);
    // 48 is the fixed 40 pixels plus the shadow's 8, so this asks for at least two lines of text.
    EXPECT_GE(window.height(), 2 * lineHeight + 48);
    window.SetCaption(QStringLiteral("A"));
    EXPECT_EQ(window.width(), 61);
    EXPECT_EQ(window.height(), lineHeight + 48);
}

TEST_F(BalloonTest, TheBalloonOpensAtTheCursorAndFlipsAtTheScreenEdges)
{
    struct Case {
        const char* name;
        QRect screen;
        TBalloonPosition wanted;
        QPoint cursor;
        TBalloonPosition actual;
    };
    const QRect vga(0, 0, 640, 480);
    // The wanted side is given up when the balloon would cross the screen's edge, across and up or
    // down independently, so a corner flips both. At x = 630 only 10 pixels are left, fewer than
    // the least width of 61. The last two cases need the screen's left edge counted in: x = 700
    // lies beyond 640, yet on a screen running to 1279 there is room.
    const Case cases[] = {
        {"above left", vga, bpAboveLeft, {320, 240}, bpAboveLeft},
        {"above right", vga, bpAboveRight, {320, 240}, bpAboveRight},
        {"below left", vga, bpBelowLeft, {320, 240}, bpBelowLeft},
        {"below right", vga, bpBelowRight, {320, 240}, bpBelowRight},
        {"10 from the right edge", vga, bpAboveRight, {630, 240}, bpAboveLeft},
        {"10 below the top edge", vga, bpAboveRight, {320, 10}, bpBelowRight},
        {"top right corner", vga, bpAboveRight, {630, 10}, bpBelowLeft},
        {"near the bottom", vga, bpBelowRight, {320, 470}, bpAboveRight},
        {"near the left edge", vga, bpAboveLeft, {10, 240}, bpAboveRight},
        {"bottom left corner", vga, bpBelowLeft, {10, 470}, bpAboveRight},
        {"second screen, near its right edge", QRect(640, 0, 640, 480), bpAboveRight, {1270, 240}, bpAboveLeft},
        {"second screen, away from its edges", QRect(640, 0, 640, 480), bpAboveRight, {700, 240}, bpAboveRight},
    };
    TBalloonHint hint;
    hint.SetShadowDepth(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.screen = c.screen;
        desktop.cursor = c.cursor;
        hint.SetMaxWidth(-4);
        hint.SetPosition(c.wanted);
        TBalloonHintWindow window;
        window.ShowBalloon(QRect(), QStringLiteral("Channel you are joined"));
        EXPECT_EQ(window.ActualPosition(), c.actual);
        EXPECT_TRUE(window.isVisible());
        // The tail's corner of the window is at the cursor.
        const QRect frame = window.geometry();
        const QPoint p = c.cursor;
        // QRect's right and bottom are the last pixels inside. With the cursor at (320, 240),
        // bpAboveLeft ends at (319, 239), so the window does not cover the cursor's own pixel.
        switch (c.actual) {
        case bpAboveLeft:
            EXPECT_EQ(frame.bottomRight(), p - QPoint(1, 1));
            break;
        case bpAboveRight:
            EXPECT_EQ(frame.bottomLeft(), p - QPoint(0, 1));
            break;
        case bpBelowLeft:
            EXPECT_EQ(frame.topRight(), p - QPoint(1, 0));
            break;
        case bpBelowRight:
            EXPECT_EQ(frame.topLeft(), p + QPoint(1, 1));
            break;
        }
        // The tip lies at the cursor, moved up or left by the shadow's room.
        const QPoint tipOffsets[] = {{-8, -8}, {0, -8}, {-8, 0}, {1, 1}};
        // The offsets are indexed by placement and follow from the corners above. For bpAboveLeft
        // the window starts at the cursor less its size, and the tip sits 8 pixels before its
        // right and bottom ends, which leaves (-8, -8).
        const QPoint tip = frame.topLeft() + ComputeShape(frame.size(), c.actual, 8).tail[0];
        EXPECT_EQ(tip, p + tipOffsets[c.actual]);
    }
}

TEST_F(BalloonTest, ChangedSettingsTakeEffectWithTheNextBalloon)
{
    TBalloonHint hint;
    hint.SetMaxWidth(-4);
    TBalloonHintWindow window;
    window.ShowBalloon(QRect(), QStringLiteral("First"));
    hint.SetShape(bsRectangle);
    hint.SetShadowDepth(0);
    // The window keeps the look it was shown with, so a balloon on the screen does not change
    // halfway; the shared settings are read again at the next ShowBalloon.
    EXPECT_EQ(window.Look().shape, bsRoundRect);
    EXPECT_EQ(window.Look().shadowDepth, 8);
    window.ShowBalloon(QRect(), QStringLiteral("Second"));
    EXPECT_EQ(window.Look().shape, bsRectangle);
    EXPECT_EQ(window.Look().shadowDepth, 0);
    EXPECT_EQ(window.Look().text, QStringLiteral("Second"));
}

// A window of the program for the pointer to move over and click in.
class BalloonHookTest : public BalloonTest {
protected:
    void SetUp() override
    {
        BalloonTest::SetUp();
        TBalloonHint().SetMaxWidth(-4);
        // Clear of the balloon, which opens above and right of the fixed cursor at (320, 240). The
        // mouse events thus go to another window of the program, and the balloon has to notice
        // them there.
        other.setGeometry(20, 300, 200, 100);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        ASSERT_NE(Balloon(), nullptr);
    }

    void Show() { Balloon()->ShowBalloon(QRect(), QStringLiteral("Hint")); }
    void Move()
    {
        // Each move goes to a new x, 7, 14, 21 and so on, because a move to the same spot might
        // not count as one. The remainder keeps x at 156 or less, inside the 200-pixel window.
        step = QPoint(step.x() % 150 + 7, 50);
        QTest::mouseMove(other.windowHandle(), step);
    }
    void Press(Qt::MouseButton button)
    {
        QTest::mousePress(other.windowHandle(), button, {}, QPoint(100, 50));
        QTest::mouseRelease(other.windowHandle(), button, {}, QPoint(100, 50));
    }

    QWidget other;
    QPoint step{0, 50};
};

TEST_F(BalloonHookTest, TheFirstMoveIsIgnoredTheSecondHidesTheBalloon)
{
    // The second round shows that the count of moves starts afresh with each balloon.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first balloon" : "balloon shown again");
        Show();
        ASSERT_TRUE(Balloon()->isVisible());
        Move();
        EXPECT_TRUE(Balloon()->isVisible());
        Move();
        EXPECT_FALSE(Balloon()->isVisible());
    }
}

TEST_F(BalloonHookTest, AnyButtonPressHidesTheBalloonAtOnce)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        Show();
        Press(button);
        EXPECT_FALSE(Balloon()->isVisible());
        // Also after the first move has been seen.
        Show();
        Move();
        Press(button);
        EXPECT_FALSE(Balloon()->isVisible());
    }
}

TEST_F(BalloonHookTest, AHiddenBalloonIgnoresTheMouse)
{
    Show();
    app->Hints().CancelHint();
    ASSERT_FALSE(Balloon()->isVisible());
    // Moves while hidden do not count towards the next balloon.
    Move();
    Move();
    Show();
    Move();
    EXPECT_TRUE(Balloon()->isVisible());
}

TEST_F(BalloonTest, ActiveSwitchesBetweenPlainHintsAndBalloonsKeepingShowHint)
{
    for (bool showHint : {true, false}) {
        SCOPED_TRACE(showHint ? "hints on" : "hints off");
        app->SetShowHint(showHint);
        TBalloonHint hint;
        hint.SetActive(false);
        EXPECT_FALSE(hint.Active());
        EXPECT_EQ(app->ShowHint(), showHint);
        // Tells the two reasons for a null Balloon() apart: with hints on a plain hint window
        // exists, with hints off there is none.
        EXPECT_EQ(app->Hints().Window() != nullptr, showHint);
        EXPECT_EQ(Balloon(), nullptr);
        hint.SetActive(true);
        EXPECT_TRUE(hint.Active());
        EXPECT_EQ(app->ShowHint(), showHint);
        EXPECT_EQ(Balloon() != nullptr, showHint);
    }
    // With hints off the next switch-on brings the class last chosen.
    app->SetShowHint(true);
    // The loop's last round chose balloons while hints were off, when no window could be made; the
    // choice must have been kept until now.
    EXPECT_NE(Balloon(), nullptr);
}

TEST_F(BalloonTest, WritingTheSameActiveValueKeepsTheHintWindow)
{
    // Comparing addresses shows whether the window was replaced; a plain hint or a second balloon
    // window would fail.
    THintWindow* before = app->Hints().Window();
    ASSERT_NE(Balloon(), nullptr);
    TBalloonHint().SetActive(true);
    EXPECT_EQ(app->Hints().Window(), before);
}

// A form with a striped background, so that what shows through is known.
class TStripedForm : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Bands of four rows, orange where y is a multiple of 8 and blue between. Neither colour
        // is the balloon's fill or the shadow's black, and a picture shifted up or down by a few
        // rows would not match.
        for (int y = 0; y < height(); y += 4)
            painter.fillRect(0, y, width(), 4, y % 8 ? QColor(40, 120, 200) : QColor(220, 90, 30));
    }
};

TEST_F(BalloonTest, ABalloonShownByTheHintMechanismShowsTheFormThroughOutsideItsShape)
{
    const int savedPause = app->HintPause();
    // Without the pause the hint comes as soon as the event loop has handled the move.
    app->SetHintPause(0);
    TStripedForm form;
    form.setGeometry(100, 100, 400, 300);
    form.setToolTip(QStringLiteral("About Chatova"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TBalloonHint().SetMaxWidth(-4);
    desktop.screen = QRect(0, 0, 800, 600);
    // The form's client area starts at (100, 100), so this is the same spot as (100, 200) inside
    // the form, where the mouse move below goes.
    desktop.cursor = QPoint(200, 300);
    QTest::mouseMove(form.windowHandle(), QPoint(100, 200));
    ASSERT_TRUE(WaitUntil([&] { return Balloon()->isVisible(); }));
    app->SetHintPause(savedPause);

    TBalloonHintWindow* balloon = Balloon();
    EXPECT_EQ(balloon->Caption(), QStringLiteral("About Chatova"));
    EXPECT_EQ(balloon->ActualPosition(), bpAboveRight);
    // Grabbing renders the widget alone, so form pixels found in this picture were painted by the
    // balloon itself.
    const QImage shown = balloon->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage formPicture = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Turns a pixel of the balloon's window into the form's pixel behind it.
    const QPoint offset = balloon->geometry().topLeft() - form.mapToGlobal(QPoint(0, 0));
    const TBalloonOutline outline = ComputeShape(balloon->size(), bpAboveRight, 8);
    // The top-right corner beyond the rounded body, and the strip left of
    // the body above the tail: the form unchanged.
    for (const QPoint& p : {QPoint(balloon->width() - 1, 0), QPoint(3, 5), QPoint(5, 20)})
        EXPECT_EQ(shown.pixel(p), formPicture.pixel(p + offset)) << p.x() << ", " << p.y();
    // About three rows above the body's lower edge, below the text and inside the outline, where
    // only the fill can be.
    EXPECT_EQ(shown.pixel(outline.body.center() + QPoint(0, outline.body.height() / 2 - 3)), qRgb(255, 255, 128));
    // The shadow right of the body, clear of its rounded corners: every
    // other pixel black, the rest the form.
    const int y = outline.body.top() + (outline.body.height() + 8) / 2;
    // Eight columns, the default shadow depth. The checkerboard is counted in the window's
    // coordinates, the form's pixel is looked up with the offset added.
    for (int x = outline.body.right() + 1; x <= outline.body.right() + 8; ++x) {
        const QRgb expected = (x + y) % 2 == 0 ? qRgb(0, 0, 0) : formPicture.pixel(QPoint(x, y) + offset);
        EXPECT_EQ(shown.pixel(x, y), expected) << x;
    }
}

} // namespace
