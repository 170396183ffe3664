// Selecting and copying the text of a view, its links, and the place it
// keeps while the user reads back.
#include "BigTextFixture.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>

namespace {

class BigTextSelectionTest : public BigTextTest {
protected:
    // The viewport point a quarter into character `column` of `row`.
    QPoint At(int row, int column) const
    {
        // With cells 8 wide and 16 high, row 1, column 2 gives the point (18, 24). A quarter into
        // the cell is nearer to its left edge, so the point means the place before the character
        // whether the view rounds or cuts off.
        return {column * view->CharWidth() + view->CharWidth() / 4, row * view->LineHeight() + view->LineHeight() / 2};
    }
    // The move to the midpoint gives the view motion on the way, as a real drag does, and the
    // release comes at the end point so that nothing moves after the last move.
    void Drag(QPoint from, QPoint to)
    {
        QWidget* area = view->viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, (from + to) / 2);
        QTest::mouseMove(area, to);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    }
    void Add(const char* text) { view->AddLine(text, clBlack, clWhite, true); }
    QString Clipboard() const { return QGuiApplication::clipboard()->text(); }
};

TEST_F(BigTextSelectionTest, DragAcrossThreeLinesSelectsAndCtrlCCopies)
{
    AddLines(5);
    Drag(At(1, 2), At(3, 4));
    EXPECT_EQ(view->SelectedText(), "ne 1\nline 2\nline");
    EXPECT_EQ(view->SelectionStart(), (TBigText::TTextPlace{1, 2}));
    EXPECT_EQ(view->SelectionEnd(), (TBigText::TTextPlace{3, 4}));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "ne 1\nline 2\nline");
}

TEST_F(BigTextSelectionTest, DragUpwardsSelectsTheSameText)
{
    AddLines(5);
    // Here the press is at the later place, so the view has to put the two ends in order before it
    // takes the text.
    Drag(At(3, 4), At(1, 2));
    EXPECT_EQ(view->SelectedText(), "ne 1\nline 2\nline");
}

TEST_F(BigTextSelectionTest, AClickSelectsNothingAndCopyKeepsTheClipboard)
{
    AddLines(5);
    // A selection has to exist first, or the click below would have nothing to drop.
    Drag(At(1, 2), At(2, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(4, 1));
    EXPECT_FALSE(view->HasSelection());
    // Set after the drag, so that what is read at the end can't have come from the drag itself.
    QGuiApplication::clipboard()->setText("kept");
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(BigTextSelectionTest, DoubleClickSelectsAWordAndATripleClickTheLine)
{
    // The nick fills columns 1 to 3 and is padded up to the bracket in column 10; "hello" starts
    // at column 12 and the channel name at column 19. The channel keeps its # and its hyphen but
    // not the exclamation mark.
    Add("[bob      ] hello, #chatova-dev!");
    struct {
        const char* name;
        int column;
        QString word;
    } cases[] = {
        {"the nick in its column", 2, "bob"},
        {"a word before a comma", 14, "hello"},
        {"a channel name", 22, "#chatova-dev"},
        {"a blank alone", 8, " "},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, c.column));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(0, c.column));
        // Checked before the release, so the word is selected by the double click itself. Column 8
        // lies among several blanks, yet a single one is taken.
        EXPECT_EQ(view->SelectedText(), c.word) << c.name;
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(0, c.column));
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, 14));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(0, 14));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(0, 14));
    // This further press at the same point, straight after the double click, makes the third click
    // that widens the word to the line.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(0, 14));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(0, 14));
    EXPECT_EQ(view->SelectedText(), "[bob      ] hello, #chatova-dev!");
}

TEST_F(BigTextSelectionTest, PrimarySelectionFollowsTheMouse)
{
    // Not every platform has this second clipboard, and without it the text read below would say
    // nothing about the view.
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "the platform has no primary selection";
    AddLines(3);
    Drag(At(0, 0), At(0, 4));
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), "line");
}

TEST_F(BigTextSelectionTest, SelectionSurvivesNewLinesAndPurges)
{
    view->SetMaxLines(100);
    view->SetPurgeLines(10);
    AddLines(100);
    view->Select({95, 5}, {97, 4});
    ASSERT_EQ(view->SelectedText(), "95\nline 96\nline");

    AddLines(1); // purges lines 0 to 9
    EXPECT_EQ(view->SelectedText(), "95\nline 96\nline");
    // Ten lines left the top, so index 95 became 85. The column stays, because the text of the
    // line did not change.
    EXPECT_EQ(view->SelectionStart(), (TBigText::TTextPlace{85, 5}));

    // Lines purged from inside the selection leave it.
    view->Select({3, 5}, {20, 4});
    // The store holds 91 lines, so nine more fill it to 100 and the tenth purges. The start at
    // index 3 is among the lines that go and moves to the top, {0, 0}; the end moves from index 20
    // to 10.
    AddLines(10); // purges the lines that were 10 to 19
    EXPECT_EQ(view->SelectedText().left(9), "line 20\nl");
    EXPECT_EQ(view->SelectionStart(), (TBigText::TTextPlace{0, 0}));

    // A selection wholly purged is gone.
    view->Select({0, 0}, {0, 4});
    AddLines(10);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->SelectedText(), "");
}

TEST_F(BigTextSelectionTest, ClearAndExchangeDropTheSelection)
{
    AddLines(5);
    view->Select({1, 0}, {2, 3});
    TBigText other;
    view->ExchangeLines(other);
    EXPECT_FALSE(view->HasSelection());
    // The second exchange brings the five lines back, so that the next selection has text to cover
    // before Clear.
    view->ExchangeLines(other);
    view->Select({1, 0}, {2, 3});
    view->Clear();
    // Lines are added again so that places left over from before Clear would point at real text
    // and be noticed.
    AddLines(5);
    EXPECT_FALSE(view->HasSelection());
}

TEST_F(BigTextSelectionTest, SelectedTextIsDrawnHighlighted)
{
    AddLines(3);
    QApplication::processEvents();
    const QImage before = view->viewport()->grab().toImage();
    view->Select({1, 0}, {1, 6});
    QApplication::processEvents();
    const QImage after = view->viewport()->grab().toImage();
    const QRgb highlight = view->palette().highlight().color().rgb();
    // The middle of row 1. Pixel 2 lies in the first character's cell, which the selection covers;
    // one line height less gives the same spot in row 0, outside it.
    const int y = view->LineHeight() + view->LineHeight() / 2;
    EXPECT_EQ(after.pixel(2, y), highlight);
    EXPECT_NE(before.pixel(2, y), highlight);
    EXPECT_NE(after.pixel(2, y - view->LineHeight()), highlight) << "the line above stays as it was";
}

TEST_F(BigTextSelectionTest, ContextMenuCopiesTheSelectionAndTheLink)
{
    Add("[ann      ] read https://example.org/x, then");
    auto action = [](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* item : menu->actions())
            if (item->text() == text)
                return item;
        // A missing item gives null, which lets the tests tell an item left out of the menu from
        // one that is there but disabled.
        return nullptr;
    };
    // The caller owns the menu it gets, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(At(0, 1)));
    ASSERT_TRUE(action(menu.get(), "&Copy"));
    EXPECT_FALSE(action(menu.get(), "&Copy")->isEnabled()) << "nothing to copy";
    EXPECT_FALSE(action(menu.get(), "Copy &Link")) << "no link under the pointer";

    view->Select({0, 1}, {0, 4});
    // Column 20 is inside the link, which starts at column 17. The comma after the link is not
    // part of it.
    menu.reset(view->CreateContextMenu(At(0, 20)));
    ASSERT_TRUE(action(menu.get(), "&Copy") && action(menu.get(), "Copy &Link"));
    action(menu.get(), "&Copy")->trigger();
    EXPECT_EQ(Clipboard(), "ann");
    action(menu.get(), "Copy &Link")->trigger();
    EXPECT_EQ(Clipboard(), "https://example.org/x");
}

// Receives the links the desktop is asked to open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // URL handlers are set for the whole process, so one catcher takes the links of any view while
    // it lives.
    LinkCatcher()
    {
        for (const char* scheme : {"http", "https", "irc", "ircs"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LinkCatcher() override
    {
        // The handlers must go before the object does, or the next link opened would be sent to a
        // destroyed receiver.
        for (const char* scheme : {"http", "https", "irc", "ircs"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    // Found by its name, "open", through Qt's meta-object system. It must stay a slot, and the
    // name must match the string given to setUrlHandler.
    void open(const QUrl& url) { opened.append(url); }
};

TEST_F(BigTextSelectionTest, AClickOnALinkOpensItAndADragFromItSelects)
{
    LinkCatcher desktop;
    Add("see www.example.org/a, or irc://irc.example.net/#chat");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, 8));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], QUrl("http://www.example.org/a"));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, 21)); // the comma after it
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, 1));
    EXPECT_EQ(desktop.opened.size(), 1) << "text beside a link opens nothing";

    // Press and release are both on the link, but the movement between them makes it a selection
    // of columns 8 to 10 and not a click.
    Drag(At(0, 8), At(0, 11));
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(view->SelectedText(), "exa");

    // The form takes the links it knows; the rest go to the desktop.
    QList<QUrl> taken;
    // True means the link is taken and goes no further; false passes it on to the desktop. Column
    // 30 is in the irc link and column 8 in the www one, so each of the two ends with a different
    // receiver.
    view->SetLinkHandler([&](const QUrl& url) {
        if (url.scheme() != "irc")
            return false;
        taken.append(url);
        return true;
    });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, 30));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(0, 8));
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0], QUrl("irc://irc.example.net/#chat"));
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST_F(BigTextSelectionTest, LinksAreDrawnAsLinks)
{
    Add("xxxxxxxx");
    Add("www.example.org");
    QApplication::processEvents();
    const QImage picture = view->viewport()->grab().toImage();
    // Gathers the colours in the first eight cells of a row. Row 0 is plain text and serves as the
    // control: the link colour must be missing there and present in row 1.
    auto colours = [&](int row) {
        QSet<QRgb> found;
        for (int y = row * view->LineHeight(); y < (row + 1) * view->LineHeight(); ++y)
            for (int x = 0; x < 8 * view->CharWidth(); ++x)
                found.insert(picture.pixel(x, y));
        return found;
    };
    EXPECT_FALSE(colours(0).contains(view->palette().link().color().rgb()));
    EXPECT_TRUE(colours(1).contains(view->palette().link().color().rgb()));
}

// --- the place kept ---

TEST_F(BigTextSelectionTest, ScrolledBackTheFirstShownLineStaysThroughAFloodAndPurges)
{
    view->SetMaxLines(1000);
    view->SetPurgeLines(100);
    AddLines(950);
    ASSERT_TRUE(view->Following());
    EXPECT_FALSE(view->MoreBelowShown());
    QTest::keyClick(view.get(), Qt::Key_PageUp);
    ASSERT_FALSE(view->Following());
    // Kept as a copy of the text, because the index of the line falls with each purge.
    const ShortString first = view->LineText(view->VPos());
    EXPECT_TRUE(view->MoreBelowShown());

    // The 51st, 151st, 251st and 351st of these lines find the store at 1000 and purge 100 each,
    // so 950 + 400 - 400 leaves 950.
    AddLines(400); // purges four times
    EXPECT_EQ(view->Count(), 950);
    EXPECT_EQ(view->LineText(view->VPos()), first);
    EXPECT_TRUE(view->MoreBelowShown());

    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_TRUE(view->Following());
    EXPECT_EQ(view->VPos(), view->VMax());
    AddLines(3);
    EXPECT_EQ(view->LineText(view->VPos() + 9), "line 1352");
    EXPECT_FALSE(view->MoreBelowShown());
}

TEST_F(BigTextSelectionTest, ThePurgedFirstShownLineGivesWayToTheOldestLeft)
{
    view->SetMaxLines(100);
    view->SetPurgeLines(50);
    AddLines(100);
    view->ScrollTo(0, 20);
    AddLines(1);
    EXPECT_EQ(view->VPos(), 0);
    EXPECT_EQ(view->LineText(0), "line 50");
    EXPECT_FALSE(view->Following());
}

TEST_F(BigTextSelectionTest, ScrollingToTheEndOrAClickOnTheMarkFollowsAgain)
{
    AddLines(40);
    struct {
        const char* name;
        std::function<void()> back;
    } ways[] = {
        {"the mark", [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->MoreBelowRect().center()); }},
        {"the bar's end", [&] { view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); }},
        {"Ctrl+End", [&] { QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier); }},
        {"line by line", [&] { for (int i = 0; i < 4; ++i) QTest::keyClick(view.get(), Qt::Key_Down); }},
    };
    for (const auto& way : ways) {
        // Three lines above the end is reading back, so the line added next raises VMax and leaves
        // VPos, which makes the distance four. The "line by line" way presses Down exactly that
        // often.
        view->ScrollTo(0, view->VMax() - 3);
        AddLines(1);
        ASSERT_EQ(view->VPos(), view->VMax() - 4) << way.name;
        way.back();
        EXPECT_TRUE(view->Following()) << way.name;
        // Following is proved by its effect: the new line has to move the view with it.
        AddLines(1);
        EXPECT_EQ(view->VPos(), view->VMax()) << way.name;
    }
}

TEST_F(BigTextSelectionTest, AFollowingViewFollowsThroughAResize)
{
    AddLines(40);
    SetRows(6);
    EXPECT_TRUE(view->Following());
    // With six rows the last is VPos + 5, and it must still show the newest line.
    EXPECT_EQ(view->LineText(view->VPos() + 5), "line 39");
}

} // namespace

#include "BigTextSelectionTest.moc"
