// The text view's picture, read back from grabbed pixels.
#include "BigTextFixture.h"
#include "tests/support/Wait.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <functional>
#include <climits>

namespace {

QRgb Rgb(TColor color)
{
    return qRgb(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

constexpr TColor Ground = RGB(1, 2, 3);

// Horizontal pixel range [left, right] where a colour appears inside an
// area; left > right when it does not appear.
struct Extent {
    int left = INT_MAX;
    int right = INT_MIN;
    bool empty() const { return left > right; }
    int width() const { return empty() ? 0 : right - left + 1; }
};

Extent ColorExtent(const QImage& image, const QRect& area, TColor color)
{
    Extent extent;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) == Rgb(color)) {
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
            }
    return extent;
}

int ColorCount(const QImage& image, const QRect& area, TColor color)
{
    int n = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += image.pixel(x, y) == Rgb(color);
    return n;
}

// Glyphs without smoothing, so that every pixel is either the text colour
// or a background.
class BigTextPictureTest : public BigTextTest {
protected:
    void SetUp() override
    {
        BigTextTest::SetUp();
        QFont crisp = view->Font();
        crisp.setStyleStrategy(QFont::NoAntialias);
        view->SetFont(crisp);
        SetRows(10);
        view->SetColor(Ground);
    }

    // A fresh paint of the whole client area.
    QImage Picture() const
    {
        QApplication::processEvents();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the screen shows of a part of the view: the pixels that
    // scrolling moved and the paints that followed, once the view has shown
    // its changes.
    QImage ScreenOf(const QWidget* part) const
    {
        WaitForFrame();
        return ScreenNow(part);
    }
    QImage Screen() const { return ScreenOf(view->viewport()); }
    // What it shows at this moment.
    QImage ScreenNow(const QWidget* part) const
    {
        QPoint at = part->mapTo(view.get(), QPoint(0, 0));
        return view->screen()
            ->grabWindow(view->winId(), at.x(), at.y(), part->width(), part->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Runs the event loop until the view has shown what it holds.
    void WaitForFrame() const
    {
        EXPECT_TRUE(WaitUntil([this] { return !view->ChangesPending(); }));
        QApplication::processEvents();
    }

    // The width the text's character cells take.
    int Advance(const char* text) const
    {
        return QFontMetrics(view->Font(), view->viewport()).horizontalAdvance(QString::fromLatin1(text));
    }

    QRect Row(int row) const
    {
        return {0, row * view->LineHeight(), view->viewport()->width(), view->LineHeight()};
    }
};

TEST_F(BigTextPictureTest, EmptyViewShowsOnlyItsColor)
{
    QImage picture = Picture();
    EXPECT_EQ(ColorCount(picture, picture.rect(), Ground), picture.width() * picture.height());
}

TEST_F(BigTextPictureTest, ParentColorPaintsInTheParentsBackground)
{
    QWidget form;
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(Rgb(RGB(9, 99, 199))));
    form.setPalette(palette);
    TBigText* pane = new TBigText(&form);
    pane->SetColor(Ground);
    pane->SetParentColor(true);
    QImage picture = pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ColorCount(picture, picture.rect(), RGB(9, 99, 199)), picture.width() * picture.height());
    pane->SetColor(Ground); // a colour of its own ends ParentColor
    EXPECT_FALSE(pane->ParentColor());
}

TEST_F(BigTextPictureTest, EachLineIsDrawnInItsRowInItsColours)
{
    struct Case {
        const char* text;
        TColor foreground, background;
    } cases[] = {
        {"first line", clRed, clYellow},
        {"second", clBlue, clAqua},
        {"3rd", clGreen, clSilver},
    };
    for (const Case& c : cases)
        view->AddLine(c.text, c.foreground, c.background, true);
    QImage picture = Picture();
    for (int row = 0; row < 3; ++row) {
        const Case& c = cases[row];
        Extent cells = ColorExtent(picture, Row(row), c.background);
        EXPECT_EQ(cells.left, 0) << c.text;
        EXPECT_EQ(cells.width(), Advance(c.text)) << c.text;
        EXPECT_GT(ColorCount(picture, Row(row), c.foreground), 10) << c.text;
        // The cells end with the text; past them the ground shows.
        EXPECT_EQ(ColorExtent(picture, Row(row), Ground).left, cells.right + 1) << c.text;
        for (int other = 0; other < 3; ++other) {
            if (other == row)
                continue;
            EXPECT_EQ(ColorCount(picture, Row(row), cases[other].background), 0) << c.text;
            EXPECT_EQ(ColorCount(picture, Row(row), cases[other].foreground), 0) << c.text;
        }
    }
    QRect below(0, 3 * view->LineHeight(), picture.width(), picture.height() - 3 * view->LineHeight());
    EXPECT_EQ(ColorCount(picture, below, Ground), below.width() * below.height());
}

TEST_F(BigTextPictureTest, FillBackFillsTheWholeStrip)
{
    view->AddLine("ab", clBlack, clYellow, true);
    view->SetFillBack(true);
    QImage filled = Picture();
    EXPECT_EQ(ColorCount(filled, Row(0), Ground), 0);
    EXPECT_EQ(ColorExtent(filled, Row(0), clYellow).width(), filled.width());
    EXPECT_GT(ColorCount(filled, Row(0), clBlack), 0);
    EXPECT_EQ(ColorCount(filled, Row(1), clYellow), 0);

    view->SetFillBack(false);
    QImage cells = Picture();
    EXPECT_EQ(ColorExtent(cells, Row(0), clYellow).width(), Advance("ab"));
    EXPECT_GT(ColorCount(cells, Row(0), Ground), 0);
}

TEST_F(BigTextPictureTest, RightAlignedTextEndsAtTheEndOfThe255Columns)
{
    view->AddStyledLine("xyz", clBlack, clYellow, tjRight, 0);
    const int width = view->viewport()->width();
    const int cell = view->CharWidth();
    ASSERT_GT(view->HMax(), 3);
    // At column 0 the end of the extent lies far right of the client area.
    EXPECT_TRUE(ColorExtent(Picture(), Row(0), clYellow).empty());
    view->ScrollTo(view->HMax(), 0);
    Extent text = ColorExtent(Picture(), Row(0), clYellow);
    EXPECT_EQ(text.right, width - 1);
    EXPECT_EQ(text.width(), Advance("xyz"));
    // One column back, the text moves one column right, partly out of view.
    view->DoScroll(0, 0, 0);
    EXPECT_EQ(ColorExtent(Picture(), Row(0), clYellow).width(), Advance("xyz") - cell);
}

TEST_F(BigTextPictureTest, CentredTextSitsInTheMiddleOfTheExtent)
{
    view->AddStyledLine("mid", clBlack, clYellow, tjCenter, 0);
    const int extent = view->viewport()->width() + view->HMax() * view->CharWidth();
    const int columns = (extent / 2) / view->CharWidth() - view->VisibleCols() / 2;
    view->ScrollTo(columns, 0);
    Extent text = ColorExtent(Picture(), Row(0), clYellow);
    ASSERT_FALSE(text.empty());
    int centre = (text.left + text.right + 1) / 2 + view->HPos() * view->CharWidth();
    EXPECT_NEAR(centre, extent / 2, 1);
}

// The lines are what servers and users wrote: an ampersand is drawn as
// itself ("Rock & Roll"), not taken as the mark of an underlined shortcut.
TEST_F(BigTextPictureTest, AmpersandIsDrawnAsItself)
{
    struct Case {
        const char* text;
        const char* shown; // the characters drawn
    } cases[] = {
        {"&Ab", "&Ab"}, {"Ab", "Ab"}, {"A&&B", "A&&B"}, {"&", "&"}, {"x & y", "x & y"},
    };
    for (const Case& c : cases)
        view->AddLine(c.text, clBlack, clYellow, true);
    QImage picture = Picture();
    const int cell = view->CharWidth();
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(ColorExtent(picture, Row(row), clYellow).width(), Advance(cases[row].shown)) << cases[row].text;
    // "&Ab" draws its ampersand in the first cell and underlines nothing:
    // the cells after it are those of "Ab".
    const QRect marked = Row(0), plain = Row(1);
    EXPECT_EQ(picture.copy(marked.x() + cell, marked.y(), 2 * cell, marked.height()),
              picture.copy(plain.x(), plain.y(), 2 * cell, plain.height()));
    EXPECT_GT(ColorCount(picture, QRect(marked.x(), marked.y(), cell, marked.height()), clBlack), 0)
        << "the ampersand is drawn";
}

TEST_F(BigTextPictureTest, EveryFontStyleChangesTheLine)
{
    const uint8_t styles[] = {0, fsBold, fsItalic, fsUnderline, fsStrikeOut, fsBold | fsItalic | fsUnderline};
    for (uint8_t style : styles)
        view->AddStyledLine("Hello", clBlack, clWhite, tjLeft, style);
    QImage picture = Picture();
    std::vector<QImage> rows;
    for (int row = 0; row < int(std::size(styles)); ++row)
        rows.push_back(picture.copy(Row(row)));
    for (size_t a = 0; a < rows.size(); ++a)
        for (size_t b = a + 1; b < rows.size(); ++b)
            EXPECT_NE(rows[a], rows[b]) << "styles " << int(styles[a]) << " and " << int(styles[b]);
    int plainInk = ColorCount(rows[0], rows[0].rect(), clBlack);
    EXPECT_GT(ColorCount(rows[1], rows[1].rect(), clBlack), plainInk);
    // Underline and strike-out add ink to the plain letters.
    for (int row : {3, 4}) {
        for (int y = 0; y < rows[0].height(); ++y)
            for (int x = 0; x < rows[0].width(); ++x)
                if (rows[0].pixel(x, y) == Rgb(clBlack)) {
                    ASSERT_EQ(rows[row].pixel(x, y), Rgb(clBlack)) << "style row " << row;
                }
        EXPECT_GT(ColorCount(rows[row], rows[row].rect(), clBlack), plainInk);
    }
}

// Plain ASCII lines are drawn without text shaping: each row must still be
// exactly what the shaped text looks like, for those lines and for lines
// that need shaping (control characters shown as boxes, accents, scripts).
TEST_F(BigTextPictureTest, EveryLineLooksAsItsShapedTextDoes)
{
    const char* const texts[] = {
        "<nick> The quick brown fox: 0123456789 !\"#$%'()*+,-./:;<=>?@[\\]^_`{|}~ fi ffl -> != ===",
        "A&&B &Ab x&&&y",
        "\x02" "bold\x02 \x03" "4red\x0f \x1f" "u\x1f \x1b[0m\x7f",
        "caf\xc3\xa9 e\xcc\x81 \xd0\xbf\xd1\x80\xd0\xb8 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
    };
    const uint8_t styles[] = {0, fsBold | fsItalic, fsUnderline | fsStrikeOut};
    const int width = view->viewport()->width();
    for (uint8_t style : styles) {
        view->Clear();
        for (const char* text : texts)
            view->AddStyledLine(text, clBlue, clYellow, tjLeft, style);
        QImage picture = Picture();
        for (int row = 0; row < int(std::size(texts)); ++row) {
            QImage shaped(width, view->LineHeight(), QImage::Format_RGB32);
            shaped.fill(QColor(Rgb(Ground)));
            QPainter painter(&shaped);
            QFont font = view->Font();
            font.setBold(style & fsBold);
            font.setItalic(style & fsItalic);
            font.setUnderline(style & fsUnderline);
            font.setStrikeOut(style & fsStrikeOut);
            painter.setFont(font);
            painter.setPen(QColor(Rgb(clBlue)));
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(QColor(Rgb(clYellow)));
            painter.drawText(QRect(0, 0, width, view->LineHeight()), Qt::TextSingleLine,
                             DecodeReceived(texts[row]));
            painter.end();
            EXPECT_EQ(picture.copy(Row(row)), shaped) << "row " << row << " style " << int(style);
        }
    }
}

// A line's runs draw their parts in their own colours and styles; the rest
// of the line keeps its own.
TEST_F(BigTextPictureTest, RunsDrawTheirPartsInTheirOwnLook)
{
    const TTextRun runs[] = {{4, 4, 0, rcForeground, clRed, clWhite},
                             {8, 4, fsReverse, 0, clBlack, clWhite},
                             {12, 4, 0, rcForeground | rcBackground, clYellow, clNavy}};
    view->AddStyledLine("aaaabbbbccccdddd", clBlack, clWhite, tjLeft, 0, runs);
    const QImage picture = Picture();
    const int cell = view->CharWidth();
    auto cells = [&](int first, int count) { return QRect(first * cell, 0, count * cell, view->LineHeight()); };

    const Extent red = ColorExtent(picture, Row(0), clRed);
    ASSERT_FALSE(red.empty());
    EXPECT_GE(red.left, 4 * cell);
    EXPECT_LT(red.right, 8 * cell);
    EXPECT_EQ(ColorCount(picture, cells(0, 4), clRed), 0);
    EXPECT_GT(ColorCount(picture, cells(0, 4), clBlack), 0);
    // Reversed: the line's black is the ground, its white the letters.
    EXPECT_GT(ColorCount(picture, cells(8, 4), clBlack), ColorCount(picture, cells(8, 4), clWhite));
    EXPECT_GT(ColorCount(picture, cells(8, 4), clWhite), 0);
    // Yellow letters on navy stand out as they are.
    EXPECT_GT(ColorCount(picture, cells(12, 4), clNavy), 0);
    EXPECT_GT(ColorCount(picture, cells(12, 4), clYellow), 0);
}

TEST_F(BigTextPictureTest, ARunTooCloseToItsGroundIsShifted)
{
    const TTextRun whiteOnWhite[] = {{0, 5, 0, rcForeground, clWhite, clWhite}};
    view->AddLine("Hello", clBlack, clWhite, true, whiteOnWhite);
    const QImage picture = Picture();
    const QRect text(0, 0, 5 * view->CharWidth(), view->LineHeight());
    EXPECT_LT(ColorCount(picture, text, clWhite), text.width() * text.height()) << "the letters show";
}

// The line's own style (the program marks lines with it) stays under the
// runs' looks.
TEST_F(BigTextPictureTest, RunsKeepTheLinesOwnStyle)
{
    const TTextRun red[] = {{0, 5, 0, rcForeground, clRed, clWhite}};
    view->AddStyledLine("Hello", clBlack, clWhite, tjLeft, 0, red);
    view->AddStyledLine("Hello", clBlack, clWhite, tjLeft, fsItalic, red);
    const QImage picture = Picture();
    EXPECT_NE(picture.copy(Row(0)), picture.copy(Row(1)));
    EXPECT_GT(ColorCount(picture, Row(1), clRed), 0);
}

TEST_F(BigTextPictureTest, PartlyVisibleRowUnderTheLastFullRowIsDrawn)
{
    SetRows(10, view->LineHeight() / 2);
    for (int i = 0; i < 30; ++i)
        view->AddLine("row", clBlack, RGB(i, 100, 200), true);
    view->ScrollTo(0, 5);
    QImage picture = Picture();
    EXPECT_GT(ColorCount(picture, Row(0), RGB(5, 100, 200)), 0);
    EXPECT_GT(ColorCount(picture, Row(9), RGB(14, 100, 200)), 0);
    EXPECT_GT(ColorCount(picture, Row(10), RGB(15, 100, 200)), 0);
    EXPECT_EQ(ColorCount(picture, picture.rect(), RGB(16, 100, 200)), 0);
}

TEST_F(BigTextPictureTest, ClearShowsAnEmptyView)
{
    AddLines(40, true, clBlack, clYellow);
    view->ScrollTo(20, 10);
    view->Clear();
    QImage picture = Picture();
    EXPECT_EQ(ColorCount(picture, picture.rect(), Ground), picture.width() * picture.height());
    EXPECT_EQ(Screen(), picture);
}

// Adding and scrolling move pixels already on the screen; the screen must
// end up as a fresh paint would draw it.
TEST_F(BigTextPictureTest, ScreenMatchesAFreshPaintAfterAddsAndScrolls)
{
    SetRows(10, 5);
    auto add = [&](int n, bool events) {
        for (int i = 0; i < n; ++i) {
            TColor background = RGB(next % 200, 40 + next % 7 * 30, 250 - next % 11 * 20);
            view->AddLine(ShortString(("text " + std::to_string(next)).c_str()), clBlack, background, true);
            ++next;
            if (events)
                QApplication::processEvents();
        }
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"first lines one by one", [&] { add(4, true); }},
        {"filling the view one by one", [&] { add(12, true); }},
        {"a burst without events between", [&] { add(9, false); }},
        {"a paint at once inside a burst", [&] { add(3, false); view->viewport()->repaint(); add(2, false); }},
        {"scrolled up by keys", [&] { QTest::keyClick(view.get(), Qt::Key_PageUp); QTest::keyClick(view.get(), Qt::Key_Up); }},
        {"added while scrolled away", [&] { add(1, true); }},
        {"scrolled right, then added", [&] { view->ScrollTo(7, 3); QApplication::processEvents(); add(2, false); }},
        {"a line up and down again", [&] { view->DoScroll(1, 0, 0); view->DoScroll(1, 1, 0); add(1, false); }},
        {"styled lines", [&] { view->AddStyledLine("styled", clRed, clWhite, tjCenter, fsBold); add(1, true); }},
        {"a styled line last", [&] { view->AddStyledLine("last", clBlue, clYellow, tjLeft, fsBold | fsUnderline); }},
        {"styled lines in a burst", [&] {
             for (int i = 0; i < 3; ++i)
                 view->AddStyledLine(ShortString(("burst " + std::to_string(i)).c_str()), clGreen, RGB(i, 200, 90),
                                     tjLeft, uint8_t(i));
         }},
    };
    for (const Step& step : steps) {
        step.act();
        QImage fresh = Picture();
        EXPECT_EQ(Screen(), fresh) << step.name;
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
            EXPECT_EQ(ScreenOf(bar), bar->grab().toImage().convertToFormat(QImage::Format_RGB32)) << step.name;
    }
}

// Wrapped lines move by their rows: what the screen keeps of them after
// adds and scrolls is what a fresh paint shows, and each continuation row
// starts at the indent.
TEST_F(BigTextPictureTest, WrappedLinesOnTheScreenMatchAFreshPaint)
{
    view->SetWordWrap(true);
    view->SetWrapIndent(6);
    SetRows(10, 5);
    const int perRow = view->viewport()->width() / view->CharWidth();
    auto add = [&](int n, bool events) {
        for (int i = 0; i < n; ++i) {
            // One, two and three rows in turn.
            const std::string text = "text " + std::to_string(next) + " " + std::string(size_t(next % 3 * perRow), 'w');
            view->AddLine(ShortString(text), clBlack, RGB(next % 200, 120, 250 - next % 11 * 20), true);
            ++next;
            if (events)
                QApplication::processEvents();
        }
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"filling the view one by one", [&] { add(8, true); }},
        {"a burst without events between", [&] { add(7, false); }},
        {"rows up by keys", [&] { QTest::keyClick(view.get(), Qt::Key_Up); QTest::keyClick(view.get(), Qt::Key_Up); }},
        {"a page up", [&] { QTest::keyClick(view.get(), Qt::Key_PageUp); }},
        {"added while scrolled back", [&] { add(2, true); }},
        {"a row down and the end", [&] { view->DoScroll(1, 1, 0); QTest::keyClick(view.get(), Qt::Key_End); }},
        {"styled lines", [&] { view->AddStyledLine("styled", clRed, clWhite, tjCenter, fsItalic); add(1, true); }},
    };
    for (const Step& step : steps) {
        step.act();
        QImage fresh = Picture();
        EXPECT_EQ(Screen(), fresh) << step.name;
    }

    // The last line takes three rows: its second row is drawn from the
    // indent on, nothing before it.
    view->AddLine(ShortString(std::string(size_t(2 * perRow), 'm')), clRed, clWhite, true);
    ASSERT_EQ(view->RowCount(view->Count() - 1), 3);
    const QImage picture = Screen();
    const Extent second = ColorExtent(picture, Row(8), clRed);
    ASSERT_FALSE(second.empty());
    const QFontMetricsF metrics(view->Font(), view->viewport());
    const qreal indent = metrics.horizontalAdvance(QString(6, u' '));
    EXPECT_GE(second.left, int(indent));
    EXPECT_LT(second.left, int(indent + metrics.horizontalAdvance(u'm')));
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A flood as the socket brings it: a few lines per turn of the event loop,
// for many turns. The view paints about once per frame, not once per turn,
// and ends showing what a fresh paint shows, the newest line in the last row.
TEST_F(BigTextPictureTest, ABurstOverManyTurnsPaintsAboutOncePerFrame)
{
    AddLines(20);
    WaitForFrame();
    PaintCounter counter(view->viewport());
    constexpr TColor Last = RGB(200, 0, 100);
    QElapsedTimer burst;
    burst.start();
    int turns = 0;
    while (burst.elapsed() < 20 * TBigText::FrameInterval) {
        for (int i = 0; i < 3; ++i)
            view->AddStyledLine(ShortString(("read " + std::to_string(turns) + " line " + std::to_string(i)).c_str()),
                                clBlack, clWhite, tjLeft, 0);
        QApplication::processEvents();
        ++turns;
    }
    view->AddLine("the last line", Last, clWhite, true);
    const qint64 elapsed = burst.elapsed();
    WaitForFrame();

    const int frames = int(elapsed / TBigText::FrameInterval) + 3;
    EXPECT_LE(counter.paints, frames) << turns << " turns in " << elapsed << " ms";
    // The view kept up while the lines arrived, not only at the end.
    EXPECT_GE(counter.paints, 3) << turns << " turns in " << elapsed << " ms";
    EXPECT_GT(turns, 2 * frames) << "too few turns to tell frames from turns";

    EXPECT_EQ(Screen(), Picture());
    EXPECT_EQ(view->LineText(view->VPos() + view->VisibleRows() - 1), "the last line");
    EXPECT_GT(ColorCount(Screen(), Row(view->VisibleRows() - 1), Last), 10);
}

// What the user does is shown at once, also while added lines wait for
// their frame; the lines that waited are shown with it.
TEST_F(BigTextPictureTest, UserScrollingInsideAFrameIsShownAtOnce)
{
    AddLines(40);
    WaitForFrame();
    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a key", [&] { QTest::keyClick(view.get(), Qt::Key_PageUp); }},
        {"the bar", [&] { view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"a resize", [&] { view->resize(view->width() - 30, view->height()); }},
    };
    for (const Case& c : cases) {
        AddLines(5);
        c.act();
        // Shown in this turn, without waiting for a frame; Qt paints it in the next.
        QApplication::processEvents();
        EXPECT_FALSE(view->ChangesPending()) << c.name;
        QApplication::processEvents();
        EXPECT_EQ(ScreenNow(view->viewport()), Picture()) << c.name;
        WaitForFrame();
    }
}

} // namespace
