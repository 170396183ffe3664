// The text view's lines, limits, positions, keys and scroll requests.
#include "BigTextFixture.h"
#include "BigTextMemory.h"

#include "platform/Exception.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <climits>

namespace {

TEST(BigTextStart, InitialValues)
{
    TBigText view;
    EXPECT_EQ(view.size(), QSize(320, 200));
    EXPECT_EQ(view.Font().family(), "Courier");
    // A limit of 0 means no limit: the tests of the full store add 65472 lines with this value.
    EXPECT_EQ(view.MaxLines(), 0);
    // The number of oldest lines dropped when there is no room for a new one. Tests that don't set
    // it count on 200.
    EXPECT_EQ(view.PurgeLines(), 200);
    EXPECT_EQ(view.ForeColor(), clBlack);
    EXPECT_EQ(view.BackColor(), clWhite);
    EXPECT_EQ(view.Color(), clWindow);
    EXPECT_FALSE(view.FillBack());
    EXPECT_FALSE(view.ParentColor());
    EXPECT_EQ(view.ScrollBars(), ssVertical);
    EXPECT_EQ(view.Align(), TBigText::alNone);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.HPos(), 0);
    EXPECT_EQ(view.VPos(), 0);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(BigTextStart, KeepsItsOwnFontInsideAParentWithAnother)
{
    QWidget form;
    form.setFont(QFont("Arial", 10));
    TBigText view(&form);
    QFont before = view.Font();
    // Differs from the first form font in size, weight and slant, which Qt would hand down to a
    // child whose own font leaves them open.
    form.setFont(QFont("Arial", 24, QFont::Bold, true));
    EXPECT_EQ(view.Font(), before);
    EXPECT_EQ(view.Font().family(), "Courier");

    QFont pane("Courier");
    pane.setPixelSize(13);
    // This font sets a family and a pixel size and says nothing of weight or slant, so the bold
    // italic of the form must not come through where it is silent.
    view.SetFont(pane);
    EXPECT_EQ(view.Font().pixelSize(), 13);
    EXPECT_FALSE(view.Font().bold());
    EXPECT_FALSE(view.Font().italic());
    form.setFont(QFont("Arial", 30));
    EXPECT_EQ(view.Font().pixelSize(), 13);
}

TEST_F(BigTextTest, BarsKeepARangeOfAtLeastOne)
{
    QScrollBar* vertical = view->verticalScrollBar();
    QScrollBar* horizontal = view->horizontalScrollBar();
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_EQ(vertical->minimum(), 0);
    // With no lines VMax is 0, but the bar keeps a maximum of 1.
    EXPECT_EQ(vertical->maximum(), 1);
    EXPECT_EQ(vertical->value(), 0);
    // Narrower than 255 columns: the horizontal range is what is left over.
    EXPECT_EQ(horizontal->maximum(), view->HMax());
    EXPECT_EQ(horizontal->value(), 0);
    // Wide enough for every column: nothing to scroll, and the bar stays.
    view->resize(260 * view->CharWidth(), view->height());
    QApplication::processEvents();
    EXPECT_EQ(view->HMax(), 0);
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_EQ(horizontal->maximum(), 1);
    // The bar's spare step must not become a real one: a request for one column right is clamped
    // to HMax, which is 0 here.
    view->DoScroll(0, 1, 0);
    EXPECT_EQ(view->HPos(), 0);
}

// A pane squeezed to nothing (or to less than its scroll bars) has no room
// at all: no rows, no columns, and the whole 255-column extent to scroll.
TEST_F(BigTextTest, ZeroSizeViewHasNoRowsOrColumns)
{
    AddLines(3);
    struct Case {
        TScrollStyle bars;
        int width, height;
    } cases[] = {{ssBoth, 0, 0}, {ssBoth, 4, 4}, {ssVertical, 0, 0}, {ssNone, 0, 0}};
    for (const Case& c : cases) {
        view->SetScrollBars(c.bars);
        view->resize(c.width, c.height);
        // Lets the pending layout run, so that the bars and the viewport have their new sizes
        // before they are measured.
        QApplication::processEvents();
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(view->VisibleCols(), 0) << name;
        EXPECT_EQ(view->VisibleRows(), 0) << name;
        EXPECT_EQ(view->PageLines(), 0) << name;
        EXPECT_EQ(view->HMax(), TBigText::MaxColumns) << name;
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), TBigText::MaxColumns) << name;
        // With no rows to show them in, VMax is the whole count: 3 - 0.
        EXPECT_EQ(view->VMax(), 3) << name;
        view->DoScroll(0, 7, 0);
        EXPECT_EQ(view->HPos(), TBigText::MaxColumns) << name;
        // Back to column 0, so that the next case has to scroll the whole way again.
        view->DoScroll(0, 6, 0);
    }
}

TEST_F(BigTextTest, GeometryFollowsTheFont)
{
    // Measured for the viewport, the device the text is drawn on, because the metrics of one font
    // can differ between devices.
    QFontMetrics metrics(view->Font(), view->viewport());
    EXPECT_EQ(view->CharWidth(), metrics.averageCharWidth());
    // Leading can be negative in some fonts; it is then taken as 0, so that lines don't overlap.
    EXPECT_EQ(view->LineHeight(), metrics.height() + std::max(0, metrics.leading()));
    EXPECT_EQ(view->VisibleCols(), view->viewport()->width() / view->CharWidth());
    // A viewport 80 columns wide would leave 255 - 80 = 175 columns to scroll.
    EXPECT_EQ(view->HMax(), 255 - view->VisibleCols());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), view->HMax());

    int rowsBefore = view->VisibleRows();
    QFont bigger("Courier");
    bigger.setPixelSize(26);
    view->SetFont(bigger);
    EXPECT_GT(view->LineHeight(), metrics.height());
    // The height hasn't changed, so taller lines must give fewer rows. The division drops a row
    // that is cut off at the bottom.
    EXPECT_EQ(view->VisibleRows(), view->viewport()->height() / view->LineHeight());
    EXPECT_LT(view->VisibleRows(), rowsBefore);
}

TEST_F(BigTextTest, TwentyFiveLinesInTenRowsShowTheLastInTheTenthRow)
{
    AddLines(25);
    EXPECT_EQ(view->Count(), 25);
    // The fixture shows ten rows, so the last top line is 25 - 10 = 15, and the tenth row, VPos +
    // 9, holds index 24.
    EXPECT_EQ(view->VMax(), 15);
    EXPECT_EQ(view->VPos(), 15);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 15);
    EXPECT_EQ(view->verticalScrollBar()->value(), 15);
    EXPECT_EQ(view->LineText(view->VPos() + 9), "line 24");
}

TEST_F(BigTextTest, AddingWithRepaintReturnsToTheNewestLineAndColumnZero)
{
    AddLines(40);
    // Row 30 is VMax for 40 lines, so the view still follows and the added line takes it to 31.
    // From a higher row it would keep its place.
    view->ScrollTo(30, 30);
    ASSERT_EQ(view->HPos(), 30);
    ASSERT_EQ(view->VPos(), 30);
    AddLines(1);
    EXPECT_EQ(view->HPos(), 0);
    EXPECT_EQ(view->VPos(), 31);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 31);
}

TEST_F(BigTextTest, HiddenPaneScrollsLikeAShownOne)
{
    // The information box fills its pane while hidden.
    TBigText hidden;
    // Font, bars and size are those of the shown view, so any difference in position can come only
    // from being hidden.
    hidden.SetFont(view->Font());
    hidden.SetScrollBars(ssBoth);
    hidden.resize(view->size());
    // Both views get their lines in step, so the hidden one has to work out its rows without ever
    // having been on the screen.
    for (int i = 0; i < 25; ++i) {
        hidden.AddLine("hidden", clBlack, clWhite, true);
        AddLines(1);
    }
    EXPECT_EQ(hidden.VisibleRows(), view->VisibleRows());
    EXPECT_EQ(hidden.VisibleCols(), view->VisibleCols());
    EXPECT_EQ(hidden.VPos(), view->VPos());
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    EXPECT_EQ(hidden.VPos(), 15);
    EXPECT_EQ(hidden.verticalScrollBar()->value(), 15);
}

TEST_F(BigTextTest, ExchangedLinesAreShownFromTheNewest)
{
    // A store of lines kept apart from the screen, in several blocks.
    TBigText store;
    // More lines than one block holds, so the exchange has to carry over several blocks.
    const int32_t held = TBigList::BlockSize + 50;
    for (int32_t i = 0; i < held; ++i)
        store.AddLine(ShortString("kept " + std::to_string(i)), clBlue, clWhite, false);
    AddLines(25);
    // Both positions are moved off their resting places, so that the checks after the exchange
    // show them being set anew.
    view->ScrollTo(30, 3);

    view->ExchangeLines(store);

    EXPECT_EQ(view->Count(), held);
    EXPECT_EQ(view->LineText(0), "kept 0");
    EXPECT_EQ(view->LineText(held - 1), "kept " + std::to_string(held - 1));
    EXPECT_EQ(view->LineAttributes(held - 1).Foreground, clBlue);
    EXPECT_EQ(view->HPos(), 0);
    EXPECT_EQ(view->VPos(), held - 10);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), held - 10);
    // The lines are swapped and not copied: the store now holds what the view had.
    EXPECT_EQ(store.Count(), 25);
    EXPECT_EQ(store.LineText(24), "line 24");

    // Back again: nothing lost, nothing moved.
    view->ExchangeLines(store);
    EXPECT_EQ(view->Count(), 25);
    EXPECT_EQ(view->VPos(), 15);
    EXPECT_EQ(store.Count(), held);
}

TEST_F(BigTextTest, KeepNewestDropsTheOldestLines)
{
    AddLines(TBigList::BlockSize + 300);

    view->KeepNewest(500);

    EXPECT_EQ(view->Count(), 500);
    // BlockSize + 300 lines less the 500 kept makes BlockSize - 200 dropped, and that is also the
    // number of the first line left.
    EXPECT_EQ(view->LineText(0), "line " + std::to_string(TBigList::BlockSize - 200));
    EXPECT_EQ(view->LineText(499), "line " + std::to_string(TBigList::BlockSize + 299));
    // Block 0 is the first, so the 500 lines kept were moved together and not left spread over the
    // two blocks they had filled.
    EXPECT_EQ(view->Lines().LastBlock(), 0) << "the stores are packed";
    EXPECT_EQ(view->VPos(), 490);
    view->KeepNewest(600);
    EXPECT_EQ(view->Count(), 500) << "fewer than asked for stay as they are";
}

TEST_F(BigTextTest, AddingWithoutRepaintLeavesThePositionAlone)
{
    AddLines(30);
    view->ScrollTo(0, 5);
    // Adding without repaint stores the lines and leaves the scrolling to a later call.
    AddLines(5, false);
    EXPECT_EQ(view->Count(), 35);
    EXPECT_EQ(view->VPos(), 5);
}

TEST_F(BigTextTest, MakingTheViewTallerLowersVMaxAndVPosFollows)
{
    AddLines(30);
    ASSERT_EQ(view->VPos(), 20);
    // 30 lines in 25 rows leave VMax at 5. VPos stood at 20 and is pulled down to it, or the view
    // would show empty rows below the last line.
    SetRows(25);
    EXPECT_EQ(view->VMax(), 5);
    EXPECT_EQ(view->VPos(), 5);
    EXPECT_EQ(view->verticalScrollBar()->value(), 5);
    SetRows(40);
    // 30 - 40 would be negative; VMax stops at 0.
    EXPECT_EQ(view->VMax(), 0);
    EXPECT_EQ(view->VPos(), 0);
}

TEST_F(BigTextTest, ClearWhileScrolledEmptiesTheViewAndReturnsToZero)
{
    AddLines(50);
    view->ScrollTo(100, 12);
    ASSERT_EQ(view->HPos(), 100);
    view->Clear();
    EXPECT_EQ(view->Count(), 0);
    // Texts and attributes are held in two stores that run in parallel, so both must be empty
    // after Clear.
    EXPECT_EQ(view->Lines().Count(), 0);
    EXPECT_EQ(view->Attributes().Count(), 0);
    EXPECT_EQ(view->HPos(), 0);
    EXPECT_EQ(view->VPos(), 0);
    EXPECT_EQ(view->VMax(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    AddLines(1);
    EXPECT_EQ(view->LineText(0), "line 50");
}

TEST_F(BigTextTest, StoredLinesKeepTheirTextAndColours)
{
    view->AddLine("plain", clBlue, clWhite, true);
    view->AddStyledLine("styled", clRed, clYellow, tjRight, fsBold | fsUnderline);
    ASSERT_EQ(view->Count(), 2);
    EXPECT_EQ(view->LineText(0), "plain");
    const TTextAttributes& plain = view->LineAttributes(0);
    EXPECT_EQ(plain.Foreground, clBlue);
    EXPECT_EQ(plain.Background, clWhite);
    // AddLine takes no justification or style, and the line gets left and 0.
    EXPECT_EQ(plain.Justification, tjLeft);
    EXPECT_EQ(plain.FontStyle, 0);
    const TTextAttributes& styled = view->LineAttributes(1);
    EXPECT_EQ(styled.Foreground, clRed);
    EXPECT_EQ(styled.Background, clYellow);
    EXPECT_EQ(styled.Justification, tjRight);
    EXPECT_EQ(styled.FontStyle, fsBold | fsUnderline);

    // The two setters are called with different last arguments, and the value is stored in both
    // cases.
    view->SetLineJustification(0, tjCenter, true);
    view->SetLineStyle(0, fsItalic, false);
    EXPECT_EQ(view->LineAttributes(0).Justification, tjCenter);
    EXPECT_EQ(view->LineAttributes(0).FontStyle, fsItalic);
}

TEST_F(BigTextTest, RunsAreStoredWithTheirLineAndKeepToItsText)
{
    const TTextRun runs[] = {
        {0, 2, fsBold, 0, clBlack, clWhite},
        {2, 0, fsItalic, 0, clBlack, clWhite},           // empty: left out
        {3, 200, 0, rcForeground, clRed, clWhite},        // cut where the text ends
        {9, 1, fsUnderline, 0, clBlack, clWhite},         // past the text: left out
    };
    // The stored text ends at a NUL, and so do its runs.
    const TTextRun whole[] = {{0, 8, fsBold, 0, clBlack, clWhite}};
    view->AddLine(ShortString(std::string_view("ab\0cdefg", 8)), clBlue, clWhite, true, whole);
    view->AddStyledLine("abcdefg", clBlue, clWhite, tjLeft, fsItalic, runs);
    view->AddLine("plain", clBlue, clWhite, true);

    EXPECT_EQ(view->LineText(0), "ab");
    ASSERT_EQ(view->LineRuns(0).size(), 1u);
    EXPECT_EQ(view->LineRuns(0)[0].Length, 2);
    const std::span<const TTextRun> kept = view->LineRuns(1);
    // Of the four runs two are left. The text has 7 characters, so the run at 3 is cut from 200 to
    // 4, and the one at 9 starts beyond the end.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], runs[0]);
    EXPECT_EQ(kept[1], (TTextRun{3, 4, 0, rcForeground, clRed, clWhite}));
    EXPECT_EQ(view->LineText(1), "abcdefg");
    EXPECT_EQ(view->LineAttributes(1).FontStyle, fsItalic);
    // A line added without runs must not pick up those of the line before it.
    EXPECT_TRUE(view->LineRuns(2).empty());
    EXPECT_EQ(view->LineText(2), "plain");

    // The runs go and come with their lines.
    TBigText other;
    other.ExchangeLines(*view);
    ASSERT_EQ(other.LineRuns(1).size(), 2u);
    // Drops the first of three lines. The styled line moves from index 1 to 0, and its two runs
    // must move with it.
    other.KeepNewest(2);
    EXPECT_EQ(other.LineRuns(0).size(), 2u);
    EXPECT_EQ(other.LineText(0), "abcdefg");
}

TEST_F(BigTextTest, LineSettersOutsideTheLinesAreRangeErrors)
{
    AddLines(3);
    // One below the first index, one past the last, and the largest value, where index arithmetic
    // could overflow.
    for (int32_t index : {-1, 3, INT32_MAX}) {
        EXPECT_EQ(ErrorText<ERangeError>([&] { view->SetLineJustification(index, tjRight, true); }),
                  "TBigList Index out of bounds");
        EXPECT_EQ(ErrorText<ERangeError>([&] { view->SetLineStyle(index, fsBold, true); }),
                  "TBigList Index out of bounds");
    }
    // The calls that raised must have changed nothing in the lines there are.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view->LineAttributes(i).Justification, tjLeft);
        EXPECT_EQ(view->LineAttributes(i).FontStyle, 0);
    }
}

TEST_F(BigTextTest, TextsAreCopiedUpToANulByteAndAtMost255Bytes)
{
    // The length is given because a plain literal would end the string at the NUL.
    const std::string nul("abc\0def", 7);
    const std::string longest(255, 'x');
    // The literal is split before "bold" because b is a hex digit and would otherwise be read as
    // part of \x03.
    const std::string controls = "\x01\x02\x03" "bold\x0f\t\r\n\x1b[0m\x7f";
    const std::string latin1 = "caf\xe9";
    struct Case {
        std::string given, stored;
    } cases[] = {
        {nul, "abc"},
        {std::string("\0rest", 5), ""},
        {longest, longest},
        {longest + "tail", longest}, // ShortString already cuts at 255
        {controls, controls},
        {latin1, latin1},
        {"", ""},
    };
    for (const Case& c : cases)
        view->AddLine(ShortString(std::string_view(c.given)), clBlack, clWhite, true);
    // repaint draws at once and not at the next event, so control bytes and the lone Latin-1 byte
    // go through the drawing code within this test.
    view->viewport()->repaint(); // every one of them is drawn
    ASSERT_EQ(view->Count(), int32_t(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(view->LineText(int32_t(i)).view(), cases[i].stored) << "case " << i;
}

// --- line limit and purge ---

TEST_F(BigTextTest, LimitPurgesTheOldestLinesFirst)
{
    view->SetMaxLines(100);
    view->SetPurgeLines(10);
    AddLines(100);
    EXPECT_EQ(view->Count(), 100);
    // 100 lines are allowed; the 101st first drops ten and is then stored, which makes 100 - 10 +
    // 1 = 91.
    AddLines(1);
    EXPECT_EQ(view->Count(), 91);
    EXPECT_EQ(view->LineText(0), "line 10");
    EXPECT_EQ(view->LineText(90), "line 100");
    EXPECT_EQ(view->VPos(), view->VMax());
    // 91 lines less the ten rows shown.
    EXPECT_EQ(view->VMax(), 81);
}

TEST_F(BigTextTest, LimitWithoutPurgeRaisesAndAddsNothing)
{
    view->SetMaxLines(100);
    // A purge of 0 turns dropping off, so a full view refuses the new line and keeps all it has.
    view->SetPurgeLines(0);
    AddLines(100);
    EXPECT_EQ(ErrorText<ERangeError>([&] { view->AddLine("one more", clBlack, clWhite, true); }),
              "Maximum line count at line 100");
    // The check comes before anything is stored, so the lines are the same hundred as before.
    EXPECT_EQ(view->Count(), 100);
    EXPECT_EQ(view->LineText(99), "line 99");
    EXPECT_EQ(view->LineText(0), "line 0");
}

TEST_F(BigTextTest, LimitAbove32000AppliesFromThe32002ndLine)
{
    view->SetMaxLines(40000);
    // The limit set is 40000, but lines are purged as soon as 32001 are held: this many still fit,
    // and the next add drops the default 200.
    AddLines(32001, false);
    EXPECT_EQ(view->Count(), 32001);
    AddLines(1, false);
    EXPECT_EQ(view->Count(), 32001 - 200 + 1);
    EXPECT_EQ(view->LineText(0), "line 200");
}

TEST_F(BigTextTest, PurgeOfMoreLinesThanHeldRaisesWithTheLinesGone)
{
    view->SetMaxLines(5);
    // More lines are to be purged than the limit lets the view hold. The five there are go first,
    // and the sixth removal fails on an empty list.
    view->SetPurgeLines(10);
    AddLines(5);
    EXPECT_EQ(ErrorText<ERangeError>([&] { AddLines(1); }), "TBigList Index out of bounds");
    EXPECT_EQ(view->Count(), 0);
    // The error comes in the middle of a purge, so this makes sure that the two stores still match
    // line for line.
    EXPECT_EQ(view->Lines().Count(), view->Attributes().Count());
    EXPECT_EQ(view->VPos(), 0);
    // The view must be usable after the error, and with no lines held the limit is not reached.
    AddLines(1);
    EXPECT_EQ(view->Count(), 1);
}

TEST_F(BigTextTest, FullStoreDropsItsOldest200Lines)
{
    // No limit is set, so it is the store's own capacity that is reached here. The lines are added
    // without repaint, as the position doesn't matter until the end.
    AddLines(TBigList::MaxItems, false);
    ASSERT_EQ(view->Count(), 65472);
    AddLines(1);
    EXPECT_EQ(view->Count(), 65472 - 200 + 1);
    EXPECT_EQ(view->LineText(0), "line 200");
    // Numbering starts at 0, so the line that found the store full is number 65472.
    EXPECT_EQ(view->LineText(view->Count() - 1), "line 65472");
    // The view reaches every line, far beyond a 16-bit position.
    EXPECT_EQ(view->VPos(), view->Count() - 10);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->VPos());
    view->DoScroll(1, 6, 0);
    EXPECT_EQ(view->VPos(), 0);
    // A signed 16-bit position would end at 32767; 50000 shows that the thumb value passes through
    // whole.
    view->DoScroll(1, 5, 50000);
    EXPECT_EQ(view->VPos(), 50000);
}

TEST_F(BigTextTest, FullStoreWithoutPurgeRaisesOutOfMemory)
{
    // With purging off the full store can't make room, so the add has to raise and leave the lines
    // as they were.
    view->SetPurgeLines(0);
    AddLines(TBigList::MaxItems, false);
    EXPECT_EQ(ErrorText<EOutOfResources>([&] { AddLines(1); }), "Out of Memory at line 65472");
    EXPECT_EQ(view->Count(), 65472);
    EXPECT_EQ(view->LineText(65471), "line 65471");
}

TEST_F(BigTextTest, AddWithoutMemoryPurgesAndTriesOnce)
{
    struct Case {
        const char* name;
        // The numbers of the memory requests that fail, counted from 1 within the add. With
        // failRest the later requests fail too.
        std::set<int> failing;
        bool failRest;
        uint16_t purge;
        int32_t count;         // lines afterwards
        const char* error;     // nullptr: the line is stored
    };
    // With 8 lines both stores are full at capacity 8, so an add asks for the
    // line's memory (1), the text store's growth (2) and the record store's
    // growth (3), each store falling back to a new block (one request more).
    const Case cases[] = {
        {"no memory for the text, then enough", {1}, false, 3, 8 - 3 + 1, nullptr},
        {"no memory for the record store", {3, 4}, false, 3, 8 - 3 + 1, nullptr},
        {"no memory at all", {1}, true, 3, 8 - 3, "Out of Memory at line 5"},
        {"no memory and no purge", {1}, false, 0, 8, "Out of Memory at line 8"},
        {"record store full and no purge", {3, 4}, false, 0, 8, "Out of Memory at line 8"},
    };
    // Where the purge is 3, one retry follows it: 8 - 3 + 1 = 6 lines if it succeeds, 5 if it
    // fails again, as lines already purged don't come back. With a purge of 0 there is no retry,
    // though memory would be there for it.
    for (const Case& c : cases) {
        view->Clear();
        next = 0;
        AddLines(8);
        view->SetPurgeLines(c.purge);
        QString error;
        {
            // The failures last as long as this block, so the checks after it can allocate memory
            // as usual.
            FailingMemory memory(c.failing, c.failRest);
            try {
                view->AddLine("new", clRed, clWhite, true);
            } catch (const EOutOfResources& e) {
                error = e.Message;
            }
        }
        EXPECT_EQ(error, c.error ? QString(c.error) : QString()) << c.name;
        EXPECT_EQ(view->Count(), c.count) << c.name;
        // When requests 3 and 4 fail, the text is already stored and its record is not. The text
        // must be taken out again, or the stores would drift apart by one line.
        EXPECT_EQ(view->Lines().Count(), view->Attributes().Count()) << c.name;
        EXPECT_EQ(view->LineText(view->Count() - 1), c.error ? "line 7" : "new") << c.name;
    }
}

// --- scrolling ---

class BigTextScrollTest : public BigTextTest {
protected:
    void SetUp() override
    {
        BigTextTest::SetUp();
        AddLines(100);
        // Column 50 and row 40 lie away from both ends, so a step in either direction has room and
        // isn't hidden by clamping.
        view->ScrollTo(50, 40);
        ASSERT_EQ(view->HPos(), 50);
        ASSERT_EQ(view->VPos(), 40);
        // Half the width is then at least 10 columns, so a jump of half a page can't be mistaken
        // for a step of one.
        ASSERT_GT(view->VisibleCols(), 20);
    }
};

TEST_F(BigTextScrollTest, KeyTable)
{
    // Sideways a page is half the visible columns, so some text stays in sight; up and down it is
    // all the rows, ten here.
    const int32_t half = view->VisibleCols() / 2;
    const int32_t page = view->VisibleRows();
    const int32_t vMax = view->VMax();
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                alt = Qt::AltModifier;
    // The last two fields are the position expected from column 50, row 40. Ctrl widens Left and
    // Right when it is the sole modifier; with Shift added they move one column again. Ctrl with
    // Up, Down or F4 does nothing. Home goes to the first column, while End goes to the last line.
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t h, v;
    } cases[] = {
        {"Left", Qt::Key_Left, none, 49, 40},
        {"Right", Qt::Key_Right, none, 51, 40},
        {"Ctrl+Left", Qt::Key_Left, ctrl, 50 - half, 40},
        {"Ctrl+Right", Qt::Key_Right, ctrl, 50 + half, 40},
        {"Ctrl+Shift+Left", Qt::Key_Left, ctrl | shift, 49, 40},
        {"Alt+Right", Qt::Key_Right, alt, 51, 40},
        {"Home", Qt::Key_Home, none, 0, 40},
        {"End", Qt::Key_End, none, 50, vMax},
        {"Up", Qt::Key_Up, none, 50, 39},
        {"Shift+Up", Qt::Key_Up, shift, 50, 39},
        {"Ctrl+Up", Qt::Key_Up, ctrl, 50, 40},
        {"Down", Qt::Key_Down, none, 50, 41},
        {"Ctrl+Down", Qt::Key_Down, ctrl, 50, 40},
        {"PageUp", Qt::Key_PageUp, none, 50, 40 - page},
        {"PageDown", Qt::Key_PageDown, none, 50, 40 + page},
        {"F1", Qt::Key_F1, none, 50, 40 + page},
        {"F2", Qt::Key_F2, none, 50, 40 - page},
        {"F3", Qt::Key_F3, none, 50, 0},
        {"F4", Qt::Key_F4, none, 50, vMax},
        {"Ctrl+F4", Qt::Key_F4, ctrl, 50, 40},
        {"Ctrl+Home", Qt::Key_Home, ctrl, 50, 0},
        {"Ctrl+End", Qt::Key_End, ctrl, 50, vMax},
        {"Shift+Home", Qt::Key_Home, shift, 0, 40},
        {"A", Qt::Key_A, none, 50, 40},
    };
    for (const Case& c : cases) {
        // Each case starts from the same place, so one that fails doesn't shift those after it.
        view->ScrollTo(50, 40);
        QTest::keyClick(view.get(), c.key, c.modifiers);
        EXPECT_EQ(view->HPos(), c.h) << c.name;
        EXPECT_EQ(view->VPos(), c.v) << c.name;
        EXPECT_EQ(view->horizontalScrollBar()->value(), c.h) << c.name;
        EXPECT_EQ(view->verticalScrollBar()->value(), c.v) << c.name;
    }
}

TEST_F(BigTextScrollTest, ArrowsWithAMouseButtonHeldAreNotCtrlAlone)
{
    // Through the window, so that the application sees the button held.
    QPoint at = view->viewport()->mapTo(view.get(), QPoint(5, 5));
    QTest::mousePress(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    // Makes sure that the press was seen by the application. Without it the key below would count
    // as Ctrl alone and move half a page.
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ControlModifier);
    // The button state belongs to the whole application, so it is released before the check and
    // doesn't reach later tests.
    QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    // One column from 50, not the half page that Ctrl+Left takes without a button.
    EXPECT_EQ(view->HPos(), 49);
}

TEST_F(BigTextScrollTest, RequestCodes)
{
    const int32_t half = view->VisibleCols() / 2;
    const int32_t page = view->VisibleRows();
    const int32_t hMax = view->HMax();
    const int32_t vMax = view->VMax();
    // Bar 0 is the horizontal one and bar 1 the vertical. Codes 0 and 1 step by one, 2 and 3 by a
    // page, 4 and 5 go to the thumb value, 6 and 7 to the two ends. Code 8 and the unknown codes
    // move nothing. The thumb value counts for 4 and 5 alone and is clamped: -20 gives 0, and 9999
    // gives HMax.
    struct Case {
        int bar, code;
        int32_t thumb;
        int32_t h, v;
    } cases[] = {
        {0, 0, 0, 49, 40},   {0, 1, 0, 51, 40},        {0, 2, 0, 50 - half, 40}, {0, 3, 0, 50 + half, 40},
        {0, 4, 7, 7, 40},    {0, 5, 9, 9, 40},         {0, 6, 0, 0, 40},         {0, 7, 0, hMax, 40},
        {0, 8, 3, 50, 40},   {0, -1, 3, 50, 40},       {0, 99, 3, 50, 40},       {0, 5, -20, 0, 40},
        {0, 5, 9999, hMax, 40},
        {1, 0, 0, 50, 39},   {1, 1, 0, 50, 41},        {1, 2, 0, 50, 40 - page}, {1, 3, 0, 50, 40 + page},
        {1, 4, 12, 50, 12},  {1, 5, 13, 50, 13},       {1, 6, 0, 50, 0},         {1, 7, 0, 50, vMax},
        {1, 8, 3, 50, 40},   {1, 5, INT32_MIN, 50, 0}, {1, 5, INT32_MAX, 50, vMax},
        {2, 1, 0, 50, 40},   {-1, 7, 0, 50, 40}, // no such bar
    };
    for (const Case& c : cases) {
        view->ScrollTo(50, 40);
        view->DoScroll(c.bar, c.code, c.thumb);
        EXPECT_EQ(view->HPos(), c.h) << "bar " << c.bar << " code " << c.code << " thumb " << c.thumb;
        EXPECT_EQ(view->VPos(), c.v) << "bar " << c.bar << " code " << c.code << " thumb " << c.thumb;
    }
}

TEST_F(BigTextScrollTest, ScrollToClampsEveryRequest)
{
    // x and y are asked for, h and v expected. The extreme values would show an overflow in the
    // arithmetic before the clamp, and the values one past the maximum check its exact edge.
    struct Case {
        int32_t x, y, h, v;
    } cases[] = {
        {-1, -1, 0, 0},
        {INT32_MIN, INT32_MIN, 0, 0},
        {INT32_MAX, INT32_MAX, view->HMax(), view->VMax()},
        {view->HMax() + 1, view->VMax() + 1, view->HMax(), view->VMax()},
        {3, 4, 3, 4},
    };
    for (const Case& c : cases) {
        view->ScrollTo(c.x, c.y);
        EXPECT_EQ(view->HPos(), c.h);
        EXPECT_EQ(view->VPos(), c.v);
    }
}

TEST_F(BigTextScrollTest, ScrollBarActionsBecomeRequests)
{
    const int32_t half = view->VisibleCols() / 2;
    struct Case {
        const char* name;
        int bar;
        QAbstractSlider::SliderAction action;
        int32_t h, v;
    } cases[] = {
        {"line down", 1, QAbstractSlider::SliderSingleStepAdd, 50, 41},
        {"line up", 1, QAbstractSlider::SliderSingleStepSub, 50, 39},
        {"page down", 1, QAbstractSlider::SliderPageStepAdd, 50, 40 + view->VisibleRows()},
        {"page up", 1, QAbstractSlider::SliderPageStepSub, 50, 40 - view->VisibleRows()},
        {"top", 1, QAbstractSlider::SliderToMinimum, 50, 0},
        {"bottom", 1, QAbstractSlider::SliderToMaximum, 50, view->VMax()},
        {"column right", 0, QAbstractSlider::SliderSingleStepAdd, 51, 40},
        {"half page left", 0, QAbstractSlider::SliderPageStepSub, 50 - half, 40},
        {"half page right", 0, QAbstractSlider::SliderPageStepAdd, 50 + half, 40},
        {"last column", 0, QAbstractSlider::SliderToMaximum, view->HMax(), 40},
    };
    for (const Case& c : cases) {
        view->ScrollTo(50, 40);
        QScrollBar* bar = c.bar == 0 ? view->horizontalScrollBar() : view->verticalScrollBar();
        // Takes the same way as a click on the bar. The step must be the view's own, such as half
        // the visible columns for a page sideways.
        bar->triggerAction(c.action);
        EXPECT_EQ(view->HPos(), c.h) << c.name;
        EXPECT_EQ(view->VPos(), c.v) << c.name;
        // The bar must end at the view's position and not at one it worked out for itself.
        EXPECT_EQ(bar->value(), c.bar == 0 ? c.h : c.v) << c.name;
    }
}

TEST_F(BigTextScrollTest, DraggingTheThumbScrollsLive)
{
    QScrollBar* bar = view->verticalScrollBar();
    // Marks the slider as held, so that the positions set below count as a drag by the user.
    bar->setSliderDown(true);
    for (int to : {10, 30, 75, 0}) {
        bar->setSliderPosition(to);
        EXPECT_EQ(view->VPos(), to) << "while dragging to " << to;
    }
    bar->setSliderPosition(60);
    // Letting go must neither move the view again nor send the bar back.
    bar->setSliderDown(false);
    EXPECT_EQ(view->VPos(), 60);
    EXPECT_EQ(bar->value(), 60);
}

TEST_F(BigTextScrollTest, WheelScrollsTheLines)
{
    QPoint at(10, 10);
    // A negative angle of 120 is one notch of a common wheel, turned towards the user, which moves
    // on to later lines.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    // How many lines a notch moves depends on the settings of the desktop, so the test asks for
    // the direction and not for a number.
    EXPECT_GT(view->VPos(), 40);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->VPos());
}

TEST(BigTextFocus, MousePressTakesTheFocus)
{
    QWidget form;
    QLineEdit* edit = new QLineEdit(&form);
    TBigText* pane = new TBigText(&form);
    pane->move(0, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    // A widget has the focus only while its window is active, so hasFocus() would fail for the
    // edit field without this and the wait below.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(edit->hasFocus());
    // The right button also has to take the focus, as keys pressed after a context menu should
    // reach the pane.
    QTest::mouseClick(pane->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(pane->hasFocus());
}

TEST_F(BigTextTest, ChangingTheScrollBarsKeepsTheLines)
{
    AddLines(30);
    int rowsWithBar = view->VisibleRows();
    view->SetScrollBars(ssNone);
    QApplication::processEvents();
    EXPECT_EQ(view->Count(), 30);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    // Without the horizontal bar the viewport is taller, but the gain may be less than a full row,
    // so an equal count is allowed.
    EXPECT_GE(view->VisibleRows(), rowsWithBar);
    EXPECT_EQ(view->VisibleRows(), view->viewport()->height() / view->LineHeight());
    view->SetScrollBars(ssHorizontal);
    QApplication::processEvents();
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    // The vertical bar is gone as well, and the columns have to be counted anew from the wider
    // viewport.
    EXPECT_EQ(view->VisibleCols(), view->viewport()->width() / view->CharWidth());
}

TEST(BigTextAlign, DockedViewFollowsItsParent)
{
    QWidget form;
    form.resize(400, 300);
    TBigText* pane = new TBigText(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Case {
        TBigText::TAlign align;
        QRect expected; // for a 400 x 300 parent and a 320 x 200 control
    } cases[] = {
        {TBigText::alTop, {0, 0, 400, 200}},    {TBigText::alBottom, {0, 100, 400, 200}},
        {TBigText::alLeft, {0, 0, 320, 300}},   {TBigText::alRight, {80, 0, 320, 300}},
        {TBigText::alClient, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        // Undocked first, or the alignment of the case before could override the geometry set on
        // the next line.
        pane->SetAlign(TBigText::alNone);
        pane->setGeometry(5, 5, 320, 200);
        pane->SetAlign(c.align);
        // Top and bottom keep the height of 200 and take the full width, so bottom starts at 300 -
        // 200 = 100. Left and right keep the width of 320, so right starts at 400 - 320 = 80.
        EXPECT_EQ(pane->geometry(), c.expected) << int(c.align);
    }
    // The last case left the pane at alClient, so it has to fill the resized form without another
    // call. A case added after that one would change what is expected here.
    form.resize(500, 350);
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 500, 350));
}

} // namespace
