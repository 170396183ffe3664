// What assistive technology reads of a text view through Qt's
// accessibility: the stored lines as one text, line by line.
#include "tests/widgets/BigTextFixture.h"
#include "widgets/BigTextAccessible.h"

#include <QAccessible>

namespace {

// Every check goes through the interface Qt hands out for the view, as an assistive program would
// get it, so the installed hook is tested along with the text it serves.
class BigTextAccessibleTest : public BigTextTest {
protected:
    void SetUp() override
    {
        // Before the view exists: Qt keeps the interface it first made.
        InstallBigTextAccessibility();
        // Twice changes nothing.
        InstallBigTextAccessibility();
        // The base fixture creates and shows the view, which is why it runs after the
        // installation.
        BigTextTest::SetUp();
        // The view gets no other name here; the accessible name is expected to come from this tool
        // tip.
        view->setToolTip(QStringLiteral("Dialog Messages"));
    }
    // Null when Qt has no interface for the view or it offers no text. Tests assert on it first,
    // because lineAt uses the result unchecked.
    QAccessibleTextInterface* text() const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
        return accessible ? accessible->textInterface() : nullptr;
    }
    QString lineAt(int offset, int* start, int* end) const
    {
        return text()->textAtOffset(offset, QAccessible::LineBoundary, start, end);
    }
};

TEST_F(BigTextAccessibleTest, ReadsTheStoredLinesAsOneText)
{
    view->AddLine("first", clBlue, clWhite, true);
    // The literal is split before "e" because a hex escape takes in every hex digit that follows.
    // The bytes are UTF-8, while offsets count decoded characters: five in this line.
    view->AddLine("gr\xc3\xbc\xc3\x9f" "e", clBlue, clWhite, true);
    view->AddLine("", clBlue, clWhite, true);
    view->AddLine("last", clRed, clYellow, true);
    ASSERT_NE(text(), nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    EXPECT_EQ(accessible->text(QAccessible::Name), "Dialog Messages");
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_TRUE(accessible->state().multiLine);

    // Lines are joined by one newline with none after the last, so the empty line shows as two in
    // a row: 5 + 1 + 5 + 1 + 0 + 1 + 4 = 17 characters.
    const QString whole = QString::fromUtf8("first\ngr\xc3\xbc\xc3\x9f" "e\n\nlast");
    EXPECT_EQ(text()->characterCount(), whole.size());
    EXPECT_EQ(text()->text(0, text()->characterCount()), whole);
    // A part across lines, and ranges beyond the ends.
    EXPECT_EQ(text()->text(3, 9), QString::fromUtf8("st\ngr\xc3\xbc"));
    // Ends outside the text are cut back to it: -5 to 2 reads as 0 to 2.
    EXPECT_EQ(text()->text(-5, 2), "fi");
    EXPECT_EQ(text()->text(whole.size() - 2, whole.size() + 10), "st");
    EXPECT_EQ(text()->text(4, 4), "");
}

TEST_F(BigTextAccessibleTest, GivesTheLineAtBeforeAndAfterAnOffset)
{
    view->AddLine("one", clBlue, clWhite, true);
    view->AddLine("two two", clBlue, clWhite, true);
    view->AddLine("three", clBlue, clWhite, true);
    ASSERT_NE(text(), nullptr);
    int start = 0;
    int end = 0;

    // A line owns its newline, so offset 3 still belongs to "one", and end is exclusive. Offset 17
    // is the character count, just past the text, and still gives the last line.
    struct Case {
        int offset;
        QString line;
        int start;
        int end;
    };
    // "one\n" 0-3, "two two\n" 4-11, "three" 12-16.
    const Case cases[] = {
        {0, "one\n", 0, 4}, {3, "one\n", 0, 4}, {4, "two two\n", 4, 12}, {9, "two two\n", 4, 12},
        {12, "three", 12, 17}, {17, "three", 12, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineAt(c.offset, &start, &end), c.line) << "at " << c.offset;
        EXPECT_EQ(start, c.start) << "at " << c.offset;
        EXPECT_EQ(end, c.end) << "at " << c.offset;
    }

    // Offset 5 lies in the middle line, so its neighbours are whole lines, not the text next to
    // the offset.
    EXPECT_EQ(text()->textBeforeOffset(5, QAccessible::LineBoundary, &start, &end), "one\n");
    EXPECT_EQ(text()->textAfterOffset(5, QAccessible::LineBoundary, &start, &end), "three");
    EXPECT_EQ(start, 12);
    // There is no line before the first or after the last, and offset 18 is beyond even the end
    // position.
    EXPECT_EQ(text()->textBeforeOffset(1, QAccessible::LineBoundary, &start, &end), "");
    EXPECT_EQ(text()->textAfterOffset(13, QAccessible::LineBoundary, &start, &end), "");
    EXPECT_EQ(lineAt(18, &start, &end), "");
    // Words are Qt's over the same text.
    EXPECT_EQ(text()->textAtOffset(9, QAccessible::WordBoundary, &start, &end), "two");
    // Offset 9 is the "w" of the second "two", which begins at 4 + 4 = 8.
    EXPECT_EQ(start, 8);
}

TEST_F(BigTextAccessibleTest, ColoursAreTheLinesAttributes)
{
    view->AddLine("plain", clBlue, clWhite, true);
    view->AddLine("marked", clBlue, RGB(255, 236, 150), true);
    ASSERT_NE(text(), nullptr);
    int start = 0;
    int end = 0;

    // "plain" and its newline take offsets 0 to 5, so offset 8 is in "marked" and the range is the
    // whole line, 6 to 12.
    EXPECT_EQ(text()->attributes(8, &start, &end), "fg-color:0,0,255;bg-color:255,236,150;");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 12);
    EXPECT_EQ(text()->attributes(0, &start, &end), "fg-color:0,0,255;bg-color:255,255,255;");
}

TEST_F(BigTextAccessibleTest, TheCaretIsTheTopmostLineShownAndMovingItScrolls)
{
    AddLines(30); // "line 0\n" to "line 9\n" are seven characters each
    ASSERT_NE(text(), nullptr);
    view->ScrollTo(0, 0);
    EXPECT_EQ(text()->cursorPosition(), 0);
    view->ScrollTo(0, 2);
    EXPECT_EQ(text()->cursorPosition(), 14);

    text()->setCursorPosition(text()->characterCount());
    EXPECT_LE(view->VPos(), 29);
    EXPECT_GT(view->VPos() + view->VisibleRows(), 29);
    // A line already shown does not move the view.
    const int32_t shown = view->VPos();
    text()->scrollToSubstring(text()->characterCount() - 1, text()->characterCount());
    EXPECT_EQ(view->VPos(), shown);
}

TEST_F(BigTextAccessibleTest, AnEmptyViewHasNoText)
{
    // An empty view still offers the interface; only its answers are empty.
    ASSERT_NE(text(), nullptr);
    int start = 0;
    int end = 0;
    EXPECT_EQ(text()->characterCount(), 0);
    EXPECT_EQ(text()->text(0, 10), "");
    EXPECT_EQ(text()->cursorPosition(), 0);
    EXPECT_EQ(lineAt(0, &start, &end), "");
    EXPECT_EQ(text()->attributes(0, &start, &end), "");
    // No character lies under the point, and -1 tells that apart from offset 0.
    EXPECT_EQ(text()->offsetAtPoint(view->viewport()->mapToGlobal(QPoint(1, 1))), -1);
}

TEST_F(BigTextAccessibleTest, PointsAndCharactersMeetOnTheScreen)
{
    AddLines(3);
    ASSERT_NE(text(), nullptr);
    // The third character of the second line, "line 1".
    const QRect cell = text()->characterRect(9);
    ASSERT_TRUE(cell.isValid());
    // Both calls use screen coordinates. The centre keeps the point clear of the neighbouring
    // characters' edges.
    EXPECT_EQ(text()->offsetAtPoint(cell.center()), 9);
    EXPECT_EQ(cell.height(), view->LineHeight());
}

} // namespace
