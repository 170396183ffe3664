// Ctrl+F in a view: the search field, the lines it finds and marks.
#include "BigTextFixture.h"

#include "widgets/BigTextSearch.h"
#include "widgets/SearchField.h"

namespace {

// Fills the view with 300 lines before the search is attached to it, so the tests start at the
// newest line with the matches above it.
class BigTextSearchTest : public BigTextTest {
protected:
    void SetUp() override
    {
        BigTextTest::SetUp();
        for (int i = 0; i < 300; ++i) {
            const std::string text = i % 50 == 7 ? "[bob      ] the Needle " + std::to_string(i) : "line " + std::to_string(i);
            view->AddLine(ShortString(text), clBlack, clWhite, true);
        }
        search = new TBigTextSearch(view.get());
        view->setFocus();
    }
    TSearchField* Field() const { return search->Field(); }
    // The line the search marked, by its text.
    std::string Marked() const { return std::string(view->LineText(view->SelectionStart().Line).view()); }
    bool InView(int32_t line) const { return line >= view->VPos() && line < view->VPos() + view->VisibleRows(); }
    TBigTextSearch* search = nullptr; // the view's child
};

TEST_F(BigTextSearchTest, TypingFindsTheNearestLineAboveTheBottomAndMarksIt)
{
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Field()->isVisible());
    EXPECT_TRUE(Field()->hasFocus());
    // Typed in capitals against a stored "Needle": the match ignores case, and the selection holds
    // the stored spelling.
    QTest::keyClicks(Field(), "NEEDLE");
    EXPECT_EQ(Marked(), "[bob      ] the Needle 257");
    EXPECT_EQ(view->SelectedText(), "Needle");
    EXPECT_TRUE(InView(257));
}

TEST_F(BigTextSearchTest, EnterAndShiftEnterStepThroughTheLinesRoundTheEnds)
{
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Field(), "needle");
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int line;
    } steps[] = {
        {"previous", Qt::Key_Return, Qt::ShiftModifier, 207},
        {"previous again", Qt::Key_Up, Qt::NoModifier, 157},
        {"next", Qt::Key_Return, Qt::NoModifier, 207},
        {"next by F3", Qt::Key_F3, Qt::NoModifier, 257},
        {"next round the end", Qt::Key_Down, Qt::NoModifier, 7},
        {"previous round the start", Qt::Key_Return, Qt::ShiftModifier, 257},
    };
    for (const Step& step : steps) {
        // The keys go to the field, which has the focus. Up, Down and F3 sent to the view itself
        // would scroll it.
        QTest::keyClick(Field(), step.key, step.modifiers);
        EXPECT_EQ(view->SelectionStart().Line, step.line) << step.name;
        EXPECT_EQ(view->SelectedText(), "Needle") << step.name;
        EXPECT_TRUE(InView(step.line)) << step.name;
    }
    EXPECT_FALSE(view->Following()) << "a line found above is read there";
}

TEST_F(BigTextSearchTest, TextNotHeldKeepsThePlaceAndEscapeCloses)
{
    view->ScrollTo(0, 100);
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Field(), "absent");
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->VPos(), 100);
    EXPECT_NE(Field()->palette().color(QPalette::Base), view->palette().color(QPalette::Base))
        << "the field shows that nothing was found";
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_FALSE(Field()->isVisible());
    EXPECT_TRUE(view->hasFocus());
}

} // namespace
