#include "FormFixture.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QMenuBar>

namespace {

using ResizeTest = FormsTest;

struct Place {
    QWidget* control;
    QRect before;
};

// Every control of the component list with its place now; the notebook,
// which fills the client area through its layout, is not scaled.
std::vector<Place> controlPlaces()
{
    std::vector<Place> places;
    for (QObject* component : IRCForm->Components())
        if (auto* widget = qobject_cast<QWidget*>(component); widget && widget != IRCForm->TabbedNotebook1
                                                               && !qobject_cast<QMenuBar*>(widget)
                                                               && !qobject_cast<QMenu*>(widget))
            places.push_back({widget, widget->geometry()});
    return places;
}

// The window is not shown here, so its size changes at once and no
// activation comes between the steps; the handlers run as the events would
// run them.
void resizeTo(int width, int height)
{
    IRCForm->resize(width, height);
    IRCForm->FormResize();
}

TEST_F(ResizeTest, TwiceTheWidthDoublesEveryLeftAndWidth)
{
    IRCForm->FormActivate();
    const std::vector<Place> places = controlPlaces();
    ASSERT_EQ(places.size(), 35u);
    const QFont font = IRCForm->Edit2->font();

    resizeTo(1280, 480);
    for (const Place& p : places) {
        const QRect doubled(p.before.x() * 2, p.before.y(), p.before.width() * 2, p.before.height());
        EXPECT_EQ(p.control->geometry(), doubled) << p.control->objectName().toStdString();
    }
    EXPECT_EQ(IRCForm->Edit2->geometry(), QRect(336, 364, 906, 29));
    EXPECT_EQ(IRCForm->Edit2->font(), font) << "fonts are not scaled";
}

TEST_F(ResizeTest, NarrowerThan640SnapsBackTo640)
{
    IRCForm->FormActivate();
    const std::vector<Place> places = controlPlaces();
    resizeTo(500, 480);
    EXPECT_EQ(IRCForm->width(), 640);
    for (const Place& p : places)
        EXPECT_EQ(p.control->geometry(), p.before) << p.control->objectName().toStdString();
}

TEST_F(ResizeTest, ChangingTheHeightScalesTopsAndHeightsDownToTheDesignHeight)
{
    IRCForm->FormActivate();
    const std::vector<Place> places = controlPlaces();
    struct Case {
        int height;
        const char* control;
        QRect place; // truncated toward zero
    };
    const Case cases[] = {
        {720, "Edit2", {168, 546, 453, 43}},   // 364 × 720 ÷ 480 = 546; 29 × 1.5 = 43.5
        {720, "Outline1", {12, 12, 601, 445}}, // 12; 445.5
        {720, "SpinEdit1", {372, 22, 45, 39}}, // 22.5; 39
        {600, "Edit2", {168, 455, 453, 36}},   // 455; 36.25
    };
    for (const Case& c : cases) {
        resizeTo(640, c.height);
        ASSERT_EQ(IRCForm->height(), c.height);
        EXPECT_EQ(IRCForm->findChild<QWidget*>(QString::fromLatin1(c.control))->geometry(), c.place)
            << c.control << " at height " << c.height;
    }

    // Lower than the design, the height snaps back, and every control is
    // where the design put it.
    for (const int height : {357, 48}) {
        resizeTo(640, height);
        EXPECT_EQ(IRCForm->height(), 480) << height;
        for (const Place& p : places)
            EXPECT_EQ(p.control->geometry(), p.before) << p.control->objectName().toStdString() << " at " << height;
    }
}

TEST_F(ResizeTest, EachResizeScalesFromTheLayoutOfTheLastActivation)
{
    IRCForm->FormActivate();
    resizeTo(960, 480);
    EXPECT_EQ(IRCForm->Edit2->geometry(), QRect(252, 364, 679, 29)); // 453 × 1.5 = 679.5
    IRCForm->FormActivate(); // back from a dialog: the scaled layout is the new reference
    resizeTo(640, 480);
    EXPECT_EQ(IRCForm->Edit2->geometry(), QRect(168, 364, 452, 29)) << "679 × 640 ÷ 960 = 452.7: a pixel lost";
}

TEST_F(ResizeTest, BeforeTheFirstActivationControlsStayAsTheyAre)
{
    const std::vector<Place> places = controlPlaces();
    resizeTo(1280, 200);
    for (const Place& p : places)
        EXPECT_EQ(p.control->geometry(), p.before) << p.control->objectName().toStdString();
    resizeTo(300, 480);
    EXPECT_EQ(IRCForm->width(), 640) << "the width floor holds from the start";
}

// A shown window has a frame: the widths and heights that count are the
// outer ones.
TEST_F(ResizeTest, ResizingTheShownWindowScalesItsControls)
{
    IRCForm->show();
    QApplication::setActiveWindow(IRCForm);
    ASSERT_TRUE(WaitUntil([] { return FormInitialised; }));
    EXPECT_TRUE(WaitUntil([] { return DesignWidth == 640 && DesignHeight == 480; }))
        << DesignWidth << " x " << DesignHeight;
    const QSize frame = IRCForm->frameGeometry().size() - IRCForm->size();
    IRCForm->resize(QSize(500, 480) - frame);
    EXPECT_TRUE(WaitUntil([] { return IRCForm->frameGeometry().width() == 640; }))
        << IRCForm->frameGeometry().width();
    IRCForm->resize(QSize(1280, 480) - frame);
    EXPECT_TRUE(WaitUntil([] { return IRCForm->Edit2->geometry() == QRect(336, 364, 906, 29); }))
        << testing::PrintToString(IRCForm->Edit2->geometry());
    EXPECT_EQ(IRCForm->ListBox1->geometry(), QRect(0, 64, 210, 225));
}

// At the smallest size the window manager allows, every control of both
// pages lies inside its page: none is out of reach.
TEST_F(ResizeTest, AtTheSmallestSizeEveryControlIsOnItsPage)
{
    IRCForm->show();
    QApplication::setActiveWindow(IRCForm);
    ASSERT_TRUE(WaitUntil([] { return FormInitialised; }));
    const QSize frame = IRCForm->frameGeometry().size() - IRCForm->size();
    IRCForm->resize(QSize(320, 240) - frame);
    ASSERT_TRUE(WaitUntil([] { return IRCForm->frameGeometry().size() == QSize(640, 480); }))
        << testing::PrintToString(IRCForm->frameGeometry().size());
    EXPECT_GE(IRCForm->minimumWidth() + frame.width(), 640);
    EXPECT_GE(IRCForm->minimumHeight() + frame.height(), 480);
    for (int index = 0; index < IRCForm->TabbedNotebook1->count(); ++index) {
        QWidget* page = IRCForm->TabbedNotebook1->widget(index);
        IRCForm->TabbedNotebook1->setCurrentIndex(index);
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(page->rect().contains(control->geometry()))
                << control->objectName().toStdString() << " " << testing::PrintToString(control->geometry()) << " on "
                << testing::PrintToString(page->rect());
    }
}

} // namespace
