// The LED gadget's properties, layout sizes and events.
#include "platform/Exception.h"
#include "widgets/Ledgadgt.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(LedGadget, StartsWithItsDefaults)
{
    TLEDGadget gadget;
    // The starting size is set on its own and not worked out from the layout: four cells of
    // segment size 2 in polygon mode would come to 68 x 30.
    EXPECT_EQ(gadget.size(), QSize(75, 31));
    EXPECT_EQ(gadget.BackColor(), clBlack);
    EXPECT_EQ(gadget.UnlitColor(), RGB(0, 64, 0));
    EXPECT_EQ(gadget.LitColor(), clLime);
    EXPECT_EQ(gadget.DrawMode(), dmPolygon);
    EXPECT_FALSE(gadget.DrawOnScreen());
    EXPECT_EQ(gadget.Digits(), 4);
    EXPECT_EQ(gadget.Rows(), 1);
    EXPECT_EQ(gadget.SegmentSize(), 2);
    EXPECT_TRUE(gadget.testAttribute(Qt::WA_OpaquePaintEvent));
}

struct LayoutCase {
    TLEDDrawMode mode;
    int rows, digits, size;
    QSize expected;
};

// Pins down the size worked out for each combination of mode, rows, cells and segment size. Each
// case uses a fresh gadget, so no earlier layout can leak into the next result.
TEST(LedGadget, LayoutSizesTheControl)
{
    // Polygon cells measure 17 x 30 times (size - 1): four cells in two rows at size 3 give 4 * 34
    // = 136 by 2 * 60 = 120. Line cells measure 9 x 20 times the size, and above size 1 the last 7
    // * size pixels of the width are left off: 8 * 18 - 14 = 130 at size 2. Zero or negative
    // counts give 0 and not a negative length, although the counts themselves are kept as given.
    const LayoutCase cases[] = {
        {dmPolygon, 1, 5, 2, {85, 30}},   // the main window's clock
        {dmPolygon, 1, 8, 2, {136, 30}},
        {dmPolygon, 2, 4, 3, {136, 120}},
        {dmPolygon, 3, 2, 16, {510, 1350}},
        {dmPolygon, 2, 4, 1, {36, 40}},   // size 1 draws lines in either mode
        {dmLine, 1, 3, 1, {27, 20}},
        {dmLine, 2, 4, 3, {87, 120}},
        {dmLine, 1, 8, 2, {130, 40}},
        {dmPolygon, 1, 0, 2, {0, 30}},
        {dmLine, 1, 0, 2, {0, 40}},
        {dmPolygon, -1, -3, 2, {0, 0}},
    };
    for (const LayoutCase& c : cases) {
        TLEDGadget gadget;
        gadget.SetDrawMode(c.mode);
        // Moved away from the origin so that the position check below can tell a plain resize from
        // a layout that also resets the position.
        gadget.move(7, 9);
        gadget.SetLayout(int16_t(c.rows), int16_t(c.digits), c.size);
        EXPECT_EQ(gadget.size(), c.expected) << "mode " << c.mode << ", " << c.rows << " rows of " << c.digits
                                             << " cells, segment size " << c.size;
        EXPECT_EQ(gadget.pos(), QPoint(7, 9));
        EXPECT_EQ(gadget.sizeHint(), c.expected);
        EXPECT_EQ(gadget.Rows(), c.rows);
        EXPECT_EQ(gadget.Digits(), c.digits);
        EXPECT_EQ(gadget.SegmentSize(), c.size);
    }
}

// Each setter lays the control out again with the other values as they stand, so the steps build
// on each other and their order matters.
TEST(LedGadget, LayoutPropertiesResizeTheControl)
{
    TLEDGadget gadget;
    gadget.SetDigits(5);
    EXPECT_EQ(gadget.size(), QSize(85, 30));
    gadget.SetSegmentSize(3);
    EXPECT_EQ(gadget.size(), QSize(170, 60));
    gadget.SetDrawMode(dmLine);
    EXPECT_EQ(gadget.size(), QSize(5 * 9 * 3 - 7 * 3, 60));
    gadget.SetSegmentSize(1);
    EXPECT_EQ(gadget.size(), QSize(45, 20));
    gadget.SetDrawMode(dmPolygon);
    // At segment size 1 both modes share the line measures, 5 * 9 = 45 by 20, so the mode changes
    // here and the size does not.
    EXPECT_EQ(gadget.size(), QSize(45, 20));
    gadget.SetLayout(2, 5, 2);
    EXPECT_EQ(gadget.size(), QSize(85, 60));

    // Writing an unchanged value leaves a size given by hand alone.
    gadget.resize(50, 50);
    gadget.SetDigits(5);
    gadget.SetSegmentSize(2);
    gadget.SetDrawMode(dmPolygon);
    EXPECT_EQ(gadget.size(), QSize(50, 50));
}

TEST(LedGadget, SegmentSizeOutsideItsRangeIsRefused)
{
    TLEDGadget gadget;
    // 1 and 16 are the accepted ends, both used in the layout table, so 0 and 17 lie just outside.
    // 256 would become 0 if it were cut to a byte before the check.
    for (int size : {0, -1, 17, 256}) {
        EXPECT_THROW(gadget.SetSegmentSize(size), ERangeError) << size;
        EXPECT_THROW(gadget.SetLayout(2, 3, size), ERangeError) << size;
    }
    // SetLayout() was also given 2 rows and 3 cells, so these values show that the range is
    // checked before anything is stored.
    EXPECT_EQ(gadget.SegmentSize(), 2);
    EXPECT_EQ(gadget.Rows(), 1);
    EXPECT_EQ(gadget.Digits(), 4);
    EXPECT_EQ(gadget.size(), QSize(75, 31));
}

TEST(LedGadget, FormSetsPropertiesByName)
{
    TLEDGadget gadget;
    // setProperty() returns true just for a declared, writable property; an unknown name would
    // become a dynamic property and return false. The results therefore check the names as well as
    // the values.
    EXPECT_TRUE(gadget.setProperty("BackColor", clBtnFace));
    EXPECT_TRUE(gadget.setProperty("UnlitColor", clBtnFace));
    EXPECT_TRUE(gadget.setProperty("LitColor", clRed));
    // The mode is given by its enumerator's name, which works because the enum is known to Qt's
    // meta-object system.
    EXPECT_TRUE(gadget.setProperty("DrawMode", "dmLine"));
    EXPECT_TRUE(gadget.setProperty("SegmentSize", 3));
    EXPECT_TRUE(gadget.setProperty("DrawOnScreen", true));
    EXPECT_TRUE(gadget.setProperty("Text", "12:30"));
    EXPECT_EQ(gadget.BackColor(), clBtnFace);
    EXPECT_EQ(gadget.UnlitColor(), clBtnFace);
    EXPECT_EQ(gadget.LitColor(), clRed);
    EXPECT_EQ(gadget.DrawMode(), dmLine);
    EXPECT_EQ(gadget.SegmentSize(), 3);
    EXPECT_TRUE(gadget.DrawOnScreen());
    EXPECT_EQ(gadget.Text(), "12:30");
    EXPECT_EQ(gadget.property("Digits").toInt(), 4);
    // The cell count is set from code only.
    EXPECT_FALSE(gadget.setProperty("Digits", 6));
    EXPECT_EQ(gadget.Digits(), 4);
}

TEST(LedGadget, TextIsCutAt255Bytes)
{
    TLEDGadget gadget;
    gadget.SetText(QString(300, u'8'));
    EXPECT_EQ(gadget.Text(), QString(255, u'8'));
    // A cut keeps multi-byte characters whole.
    gadget.SetText(QString(128, u'\u00e9'));
    // 128 characters of two bytes each make 256 bytes. Cutting at 255 would split the last one, so
    // it goes as a whole and 127 characters, 254 bytes, remain.
    EXPECT_EQ(gadget.Text(), QString(127, u'\u00e9'));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget; true would swallow the paint that is
        // being counted.
        return false;
    }
};

TEST(LedGadget, NewTextRepaintsAtOnce)
{
    TLEDGadget gadget;
    gadget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gadget));
    // Handles paints still queued from showing the window, so that the counter starts from a quiet
    // state.
    QCoreApplication::processEvents();
    PaintCounter counter;
    gadget.installEventFilter(&counter);

    gadget.SetText("12");
    EXPECT_EQ(counter.paints, 1); // painted before any event is handled
    gadget.SetText("12");
    EXPECT_EQ(counter.paints, 1); // the same text does not paint
    gadget.SetLitColor(clRed);
    EXPECT_EQ(counter.paints, 1); // a colour only marks the control for painting
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
}

TEST(LedGadget, ReportsClicksAndDoubleClicks)
{
    TLEDGadget gadget;
    gadget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gadget));
    QSignalSpy clicks(&gadget, &TLEDGadget::OnClick);
    QSignalSpy doubleClicks(&gadget, &TLEDGadget::OnDblClick);

    QTest::mouseClick(&gadget, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubleClicks.count(), 0);

    // A double click is made of presses and releases of its own, which may count as clicks too, so
    // the click count is read again afterwards and not assumed.
    QTest::mouseDClick(&gadget, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(doubleClicks.count(), 1);

    // A press that is let go outside the control is no click.
    const int before = int(clicks.count());
    QTest::mousePress(&gadget, Qt::LeftButton, {}, QPoint(10, 10));
    // The gadget is 75 x 31 here, so (200, 200) lies well outside it.
    QTest::mouseRelease(&gadget, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicks.count(), before);
}

} // namespace
