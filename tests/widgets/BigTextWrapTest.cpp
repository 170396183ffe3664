// A view whose lines wrap to its width: rows found as lines are painted,
// scrolling by rows, and what selection, links, search and the kept place
// make of wrapped lines.
#include "BigTextFixture.h"
#include "tests/support/Wait.h"

#include "widgets/BigTextSearch.h"

#include <QClipboard>
#include <QWheelEvent>

#include <cmath>

namespace {

// Every test starts with wrapping on, a fixed width and ten rows. Places and lengths are worked
// out from the advance of the letter x alone, so the numbers hold for a font in which the other
// characters are equally wide.
class BigTextWrapTest : public BigTextTest {
protected:
    void SetUp() override
    {
        BigTextTest::SetUp();
        view->SetWordWrap(true);
        view->resize(640, view->height());
        SetRows(10);
    }

    // The characters a row holds.
    int PerRow() const
    {
        const qreal advance = QFontMetricsF(view->Font(), view->viewport()).horizontalAdvance(u'x');
        // Rounded down, since a character that fits only in part belongs to the next row: 644
        // pixels at 8 each give 80.
        return int(std::floor(view->viewport()->width() / advance));
    }
    // A text without blanks that takes `rows` rows, the last one half full.
    std::string Taking(int rows, char letter = 'x') const
    {
        // With 80 characters to a row and three rows this is 160 + 40 = 200. The half row of slack
        // keeps the row count steady if a few characters are added.
        return std::string(size_t(PerRow() * (rows - 1) + PerRow() / 2), letter);
    }
    // Words that fill about `rows` rows.
    std::string Words(int rows) const
    {
        std::string text;
        // Each word adds six characters, so the text can pass the limit by up to five. With 80 to
        // a row and two rows the limit is 120, reached by 20 words. The text ends in a blank.
        while (int(text.size()) < PerRow() * rows - PerRow() / 2)
            text += "word" + std::to_string(text.size() % 10) + " ";
        return text;
    }
    void Add(const std::string& text) { view->AddLine(ShortString(text), clBlack, clWhite, true); }
    // The viewport point a quarter into character `column` of `row`, with
    // `left` pixels before the first.
    QPoint At(int row, int column, qreal left = 0) const
    {
        const qreal advance = QFontMetricsF(view->Font(), view->viewport()).horizontalAdvance(u'x');
        // A quarter into the character is nearer its left edge than its right, so rounding to the
        // nearest gap gives `column` itself. At 8 pixels a character, column 3 lies at 26, between
        // 24 and 32. Rows count from the top of the viewport, not of the text.
        return {int(left + (column + 0.25) * advance), row * view->LineHeight() + view->LineHeight() / 2};
    }
    // Rows are found during painting, so a test waits here before it reads the top row. A timeout
    // is recorded as a failure but ends only this function, not the test that called it.
    void WaitForFrame() const { ASSERT_TRUE(WaitUntil([this] { return !view->ChangesPending(); })); }
    struct Top {
        int32_t line;
        int32_t row;
        bool operator==(const Top&) const = default;
        friend void PrintTo(const Top& top, std::ostream* out) { *out << "line " << top.line << " row " << top.row; }
    };
    Top TopOf() const { return {view->VPos(), view->TopRow()}; }
};

TEST_F(BigTextWrapTest, AResizeWrapsTheLinesAlreadyThereAgain)
{
    for (int i = 0; i < 5; ++i)
        Add(Words(2));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->RowCount(i), 2) << i;

    // A line of 120 characters needs two rows at 80 each, but 1000 pixels hold about 125, so one
    // row is enough.
    view->resize(1000, view->height());
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->RowCount(i), 1) << i;
    EXPECT_EQ(view->Count(), 5);
    // Fewer rows move the end of the text, and the view has to stay with it.
    EXPECT_TRUE(view->Following());

    view->resize(640, view->height());
    QApplication::processEvents();
    EXPECT_EQ(view->RowCount(0), 2);
}

TEST_F(BigTextWrapTest, WrappingLeavesNothingBesideTheView)
{
    Add(Taking(3));
    EXPECT_EQ(view->HMax(), 0);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    // The setting still asks for both bars; the horizontal one is hidden because there is nothing
    // to scroll to.
    EXPECT_EQ(view->ScrollBars(), ssBoth);
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->HPos(), 0);

    view->SetWordWrap(false);
    EXPECT_EQ(view->RowCount(0), 1);
    EXPECT_GT(view->HMax(), 0);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
}

TEST_F(BigTextWrapTest, ContinuationRowsStartAtTheIndent)
{
    view->SetWrapIndent(12);
    // The bracketed prefix is 12 characters long, the same as the indent, so continuation rows
    // line up with the first word.
    const std::string text = "[bob      ] " + Words(2);
    Add(text);
    ASSERT_EQ(view->RowCount(0), 2);
    const qreal indent = QFontMetricsF(view->Font(), view->viewport()).horizontalAdvance(QString(12, u' '));
    // The second row starts after the blank that ended the first.
    const int rowStart = view->PlaceAt(At(1, 0)).Offset;
    // The break has to fall among the words, not right after the prefix, whose own last blank
    // would satisfy the next check.
    ASSERT_GT(rowStart, 12);
    EXPECT_EQ(text[size_t(rowStart) - 1], ' ');
    // Column 8 lies inside the 12 columns of indent, so the place snaps to the start of the row.
    EXPECT_EQ(view->PlaceAt(At(1, 8)).Offset, rowStart) << "the indent holds no text";
    EXPECT_EQ(view->PlaceAt(At(1, 1, indent)).Offset, rowStart + 1);
}

TEST_F(BigTextWrapTest, TheViewScrollsByRows)
{
    for (int i = 0; i < 20; ++i)
        Add(Taking(3));
    WaitForFrame();
    // 60 rows, 10 shown: the last page starts at row 50.
    EXPECT_EQ(TopOf(), (Top{16, 2}));
    EXPECT_TRUE(view->Following());
    EXPECT_EQ(view->LastShownLine(), 19);

    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Top top;
    } steps[] = {
        {"a row up", Qt::Key_Up, Qt::NoModifier, {16, 1}},
        {"another", Qt::Key_Up, Qt::NoModifier, {16, 0}},
        {"into the line before", Qt::Key_Up, Qt::NoModifier, {15, 2}},
        {"a page up", Qt::Key_PageUp, Qt::NoModifier, {12, 1}},
        {"a page down", Qt::Key_PageDown, Qt::NoModifier, {15, 2}},
        {"the first line", Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {"a row down", Qt::Key_Down, Qt::NoModifier, {0, 1}},
        {"the end", Qt::Key_End, Qt::NoModifier, {16, 2}},
        {"no further", Qt::Key_Down, Qt::NoModifier, {16, 2}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(view.get(), step.key, step.modifiers);
        EXPECT_EQ(TopOf(), step.top) << step.name;
        // Only the last page, whose top is row 50, has nothing below it.
        EXPECT_EQ(view->MoreBelowShown(), step.top != (Top{16, 2})) << step.name;
    }

    // The bar counts lines: its thumb names the top line.
    view->DoScroll(1, 5, 4);
    EXPECT_EQ(TopOf(), (Top{4, 0}));
    EXPECT_EQ(view->verticalScrollBar()->value(), 4);
    // A notch of the wheel turns as many rows as the desktop says.
    const QPoint at(10, 10);
    // An angle of -120 is one notch towards the end of the text.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    const int rows = QApplication::wheelScrollLines();
    EXPECT_EQ(TopOf(), (Top{4 + rows / 3, rows % 3}));
}

// Scrolled back during a flood, the first row shown stays; End follows again.
TEST_F(BigTextWrapTest, ReadingBackDuringAFloodKeepsTheFirstRowShown)
{
    // The number at the end makes each text unique, so the text can later tell which line is on
    // top.
    for (int i = 0; i < 50; ++i)
        Add(Words(2) + std::to_string(i));
    WaitForFrame();
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(view.get(), Qt::Key_Up);
    const Top reading = TopOf();
    ASSERT_FALSE(view->Following());
    const ShortString firstShown = view->LineText(reading.line);

    for (int i = 0; i < 10000; ++i)
        Add(Words(2) + "flood " + std::to_string(i));
    WaitForFrame();
    EXPECT_EQ(TopOf(), reading);
    // The line number alone would not show it if another text had taken that number.
    EXPECT_EQ(view->LineText(view->VPos()), firstShown);
    EXPECT_TRUE(view->MoreBelowShown());

    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_TRUE(view->Following());
    EXPECT_EQ(view->LastShownLine(), view->Count() - 1);
    Add("the newest");
    WaitForFrame();
    EXPECT_EQ(view->LastShownLine(), view->Count() - 1);
    EXPECT_FALSE(view->MoreBelowShown());
}

TEST_F(BigTextWrapTest, ASelectionAcrossTheWrapCopiesTheLineWithoutABreak)
{
    const std::string text = Words(3);
    Add("before");
    Add(text);
    Add("after");
    // The clicks below rely on this layout: "before" is row 0, the long line rows 1 to 3 and
    // "after" row 4.
    ASSERT_EQ(view->RowCount(1), 3);
    QWidget* area = view->viewport();
    // From the first row of the long line into its third.
    QTest::mousePress(area, Qt::LeftButton, {}, At(1, 0));
    QTest::mouseMove(area, At(2, 3));
    QTest::mouseMove(area, At(3, 4));
    QTest::mouseRelease(area, Qt::LeftButton, {}, At(3, 4));
    const TBigText::TTextPlace end = view->SelectionEnd();
    EXPECT_EQ(end.Line, 1);
    EXPECT_GT(end.Offset, PerRow());
    // The drag began at offset 0, so the selection must equal the text up to its end, including
    // the blanks at which rows broke.
    EXPECT_EQ(view->SelectedText(), QString::fromStdString(text.substr(0, size_t(end.Offset))));
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(u'\n'));

    // From its second row into the next line: one break, between the lines.
    QTest::mousePress(area, Qt::LeftButton, {}, At(2, 0));
    QTest::mouseMove(area, At(3, 2));
    QTest::mouseMove(area, At(4, 2));
    QTest::mouseRelease(area, Qt::LeftButton, {}, At(4, 2));
    EXPECT_EQ(view->SelectedText().count(u'\n'), 1);
    // Column 2 of the last row takes in the first two letters of "after".
    EXPECT_TRUE(view->SelectedText().endsWith("\naf"));

    // A triple click on a continuation row takes the whole line.
    QTest::mouseClick(area, Qt::LeftButton, {}, At(3, 2));
    // The three clicks hit the same point in quick succession, so that they count as one series.
    QTest::mouseDClick(area, Qt::LeftButton, {}, At(3, 2));
    QTest::mouseClick(area, Qt::LeftButton, {}, At(3, 2));
    EXPECT_EQ(view->SelectedText(), QString::fromStdString(text));
}

TEST_F(BigTextWrapTest, ALinkOnAContinuationRowIsFound)
{
    view->SetWrapIndent(4);
    // The letters and the blank leave one column free in the first row, so the address moves whole
    // to the second.
    Add(std::string(size_t(PerRow() - 2), 'x') + " https://example.org/page");
    ASSERT_EQ(view->RowCount(0), 2);
    const qreal indent = QFontMetricsF(view->Font(), view->viewport()).horizontalAdvance(QString(4, u' '));
    EXPECT_EQ(view->LinkAt(At(1, 3, indent)), QUrl("https://example.org/page"));
    EXPECT_TRUE(view->LinkAt(At(1, 1)).isEmpty()) << "the indent is no link";
    EXPECT_TRUE(view->LinkAt(At(0, 3)).isEmpty());
}

// A drag held below or above the view scrolls it, and the selection goes
// with it; it stops with the button.
TEST_F(BigTextWrapTest, ADragPastAnEdgeScrollsTheView)
{
    for (int i = 0; i < 40; ++i)
        Add(Taking(2) + " " + std::to_string(i));
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    QWidget* area = view->viewport();
    // Three rows below the lower edge, outside the viewport.
    const QPoint below(20, area->height() + 3 * view->LineHeight());
    QTest::mousePress(area, Qt::LeftButton, {}, At(1, 2));
    QTest::mouseMove(area, At(4, 2));
    QTest::mouseMove(area, below);
    // No more moves are sent, so the view has to keep scrolling by itself while the button is
    // held.
    ASSERT_TRUE(WaitUntil([this] { return view->VPos() >= 10; }));
    QTest::mouseRelease(area, Qt::LeftButton, {}, below);
    EXPECT_EQ(view->SelectionStart().Line, 0);
    EXPECT_GE(view->SelectionEnd().Line, view->LastShownLine());
    const Top stopped = TopOf();
    RunEventsFor(200);
    EXPECT_EQ(TopOf(), stopped) << "the release stops the scrolling";

    const QPoint above(20, -3 * view->LineHeight());
    QTest::mousePress(area, Qt::LeftButton, {}, At(5, 2));
    QTest::mouseMove(area, At(2, 2));
    QTest::mouseMove(area, above);
    ASSERT_TRUE(WaitUntil([this, stopped] { return view->VPos() <= stopped.line - 3; }));
    QTest::mouseRelease(area, Qt::LeftButton, {}, above);
    // Dragging upwards, the moving end is the earlier place, so it is the start that follows the
    // view.
    EXPECT_LE(view->SelectionStart().Line, view->VPos());
}

TEST_F(BigTextWrapTest, SearchShowsEveryRowOfTheLineFound)
{
    // The word sought comes after about one and a half rows of words, so it lies on a continuation
    // row. The other lines hold only the letter x and cannot match.
    for (int i = 0; i < 100; ++i)
        Add(i == 60 ? Words(2) + " the needle " + Words(1) : Taking(3));
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    TBigTextSearch search(view.get());
    // The pattern is in capitals and the text is not, so this match has to ignore case.
    ASSERT_TRUE(search.Find("NEEDLE", false));
    EXPECT_EQ(view->SelectionStart().Line, 60);
    EXPECT_EQ(view->SelectedText(), "needle");
    EXPECT_LE(view->VPos(), 60);
    EXPECT_GE(view->LastShownLine(), 60);
    EXPECT_TRUE(view->VPos() < 60 || view->TopRow() == 0);
    // The rows below the line found are shown too.
    EXPECT_GT(view->LastShownLine(), 60);
}

TEST_F(BigTextWrapTest, ALineStyleKeepsItsRows)
{
    for (int i = 0; i < 3; ++i)
        Add(Words(2));
    // A new font style can change how wide characters are drawn, so the row count is checked after
    // each change, and so is following the end.
    view->SetLineStyle(1, fsItalic, true);
    EXPECT_EQ(view->LineAttributes(1).FontStyle, fsItalic);
    EXPECT_EQ(view->RowCount(1), 2);
    view->SetLineStyle(1, fsBold | fsItalic, true);
    EXPECT_EQ(view->RowCount(1), 2);
    EXPECT_TRUE(view->Following());
}

} // namespace
