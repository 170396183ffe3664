#pragma once

#include "platform/Color.h"
#include "platform/ShortString.h"
#include "widgets/BigList.h"
#include "widgets/TextRun.h"
#include "widgets/TextSelection.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QElapsedTimer>
#include <QHash>
#include <QRegion>
#include <QTimer>
#include <QTextLayout>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QMenu;
class QPainter;
class QScrollBar;
class TFrameClock;

// Line justification: anything else draws left.
enum : uint8_t { tjLeft = 0, tjCenter = 1, tjRight = 2 };

// How one line is drawn.
struct TTextAttributes {
    TColor Foreground;
    TColor Background; // the character cells, and the whole strip with FillBack
    uint8_t Justification;
    uint8_t FontStyle;
    uint8_t RunCount = 0; // the runs stored with the line (TBigText::LineRuns)
};

// A scrolling view of single-line texts, each in its own colours,
// justification and font style, all in one font, with parts drawn in
// colours and styles of their own (runs). It holds up to 65 472
// lines, scrolls by lines and by average-width character columns (the
// horizontal extent is always 255 columns), and appending a line with the
// repaint flag brings the newest line into view at column 0 while the view
// follows the newest lines. Scrolled back, the view keeps its place (a mark
// says that more lines are below) until it is scrolled to the end again.
//
// The user selects text with the mouse (drag, a double click for a word, a
// triple click for a line) and copies it with Ctrl+C or the context menu;
// the selection is also the desktop's primary selection. Links in the lines
// are drawn as such and open with a click.
//
// With WordWrap on (the program's panes), a line takes as many rows as its
// text needs at the view's current width, its continuation rows indented by
// WrapIndent columns; there is no horizontal extent then. The rows are found
// as lines are painted, not for all lines at once, so a resize re-wraps a
// full store at once: the vertical position is a line and a row within it,
// and the scroll bar counts lines, not rows.
//
// Positions are kept in 32 bits so that every line the store holds can be
// scrolled to. Drawing is left to Qt's paint events: an add or a scroll
// moves the pixels already shown and asks for the uncovered part. What the
// user does is shown once the pending events have run; added lines are shown
// at the next frame, so a flood paints about once per FrameInterval.
class TBigText : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(quint16 MaxLines READ MaxLines WRITE SetMaxLines)
    Q_PROPERTY(quint16 PurgeLines READ PurgeLines WRITE SetPurgeLines)
    Q_PROPERTY(qint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(qint32 Count READ Count)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool FillBack READ FillBack WRITE SetFillBack)
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(int WrapIndent READ WrapIndent WRITE SetWrapIndent)

public:
    enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)
    // Docking in the parent: the control keeps to one side of it (or fills
    // it) across the parent's size changes.
    enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    // The widest line in average-width columns: the horizontal extent.
    static constexpr int32_t MaxColumns = 255;
    // With MaxLines set, the limit also applies above this many lines.
    static constexpr int32_t LineGuard = 32000;
    // Added lines are shown at most this often (milliseconds): the screen's
    // frame rate.
    static constexpr int FrameInterval = 16;

    explicit TBigText(QWidget* parent = nullptr);
    ~TBigText() override;

    // Appends one line (cut at a NUL byte) with justification 0 and style
    // 0. With `repaint` the view returns to the newest line and column 0.
    // Errors: ERangeError "Maximum line count at line " + count when
    // MaxLines is reached and PurgeLines is 0; EOutOfResources "Out of
    // Memory at line " + count when the line cannot be stored, even after
    // a purge; ERangeError "TBigList Index out of bounds" when a purge runs
    // out of lines to delete. The runs are kept with the line, each cut
    // to the text it stores (at most 255 of them).
    void AddLine(const ShortString& text, TColor foreground, TColor background, bool repaint,
                 std::span<const TTextRun> runs = {});
    // AddLine with the repaint flag, then the new line gets the
    // justification and style and the whole view is repainted.
    void AddStyledLine(const ShortString& text, TColor foreground, TColor background, uint8_t justification,
                       uint8_t fontStyle, std::span<const TTextRun> runs = {});
    // Errors for an index outside the lines: ERangeError "TBigList Index out of bounds".
    void SetLineJustification(int32_t index, uint8_t justification, bool repaint);
    void SetLineStyle(int32_t index, uint8_t fontStyle, bool repaint);
    // Removes every line; both positions return to 0.
    void Clear();
    // Exchanges the lines of the two views, each of which then shows its
    // newest line at column 0. One view can so keep the lines of several
    // texts, shown one at a time, without copying them.
    void ExchangeLines(TBigText& other);
    // Drops the oldest lines beyond the newest `count`.
    void KeepNewest(int32_t count);

    // The number of lines, or -1 if the text and record stores ever differ.
    int32_t Count() const;
    // A line's text (up to 255 bytes) and its record; the store's range
    // error outside 0 to Count - 1.
    ShortString LineText(int32_t index) const;
    const TTextAttributes& LineAttributes(int32_t index) const;
    // The runs of a line, in the order they were added.
    std::span<const TTextRun> LineRuns(int32_t index) const;
    // The two stores side by side: NUL-terminated texts and TTextAttributes.
    const TBigList& Lines() const { return lines; }
    // The serial number of line 0. Every line added gets the next serial,
    // which it keeps while the lines before it are dropped; so serials name
    // lines across purges (line = serial - FirstSerial()).
    int64_t FirstSerial() const { return firstSerial; }
    const TBigList& Attributes() const { return attributes; }

    // The selection, by line index and character offset in the line's
    // shown text (its UTF-16 units); empty when nothing is selected.
    struct TTextPlace {
        int32_t Line = 0;
        int Offset = 0;
        bool operator==(const TTextPlace&) const = default;
    };
    bool HasSelection() const { return !selection.Empty(); }
    TTextPlace SelectionStart() const { return placeOf(selection.From()); }
    TTextPlace SelectionEnd() const { return placeOf(selection.To()); }
    void Select(TTextPlace from, TTextPlace to);
    void ClearSelection();
    // The selected text as shown, its lines joined by line feeds.
    QString SelectedText() const;
    // Puts the selected text on the clipboard.
    void CopySelection() const;
    // The place under a point of the viewport.
    TTextPlace PlaceAt(QPoint point) const;
    // The link under a point of the viewport, or an empty address.
    QUrl LinkAt(QPoint point) const;

    // Called with a link the user clicked; returns whether it took the link.
    // Links it does not take open with the desktop's handler.
    using TLinkHandler = std::function<bool(const QUrl&)>;
    void SetLinkHandler(TLinkHandler handler) { linkHandler = std::move(handler); }
    // Opens a link as a click on it does.
    void OpenLink(const QUrl& url);
    // The menu a right click at a point of the viewport shows: Copy, and
    // Copy Link over a link.
    QMenu* CreateContextMenu(QPoint point);

    // Whether new lines bring the view to the newest one: the view shows
    // the last page. Scrolled back it keeps its place and shows the mark.
    bool Following() const { return top() >= endPlace(); }
    // The mark that more lines are below, in the viewport's lower right
    // corner; a click on it follows again.
    bool MoreBelowShown() const { return markShown; }
    QRect MoreBelowRect() const;

    // Clamps both positions to their ranges and applies them; y is the line
    // in the top row (its first row), VMax or beyond the last page.
    void ScrollTo(int32_t x, int32_t y);
    // Brings a line into view: nothing moves while all its rows are shown,
    // else it comes to the middle of the view.
    void ShowLine(int32_t line);
    // The last line of which a row is shown (the partly shown one under the
    // last whole row not counted); -1 for an empty view.
    int32_t LastShownLine() const;
    // The rows a line takes at the view's width: 1 without WordWrap.
    int RowCount(int32_t line) const;
    // One scroll request. bar: 0 horizontal, 1 vertical. code: 0 line
    // up/left, 1 line down/right, 2 page up/left, 3 page down/right, 4 thumb
    // released at `thumb`, 5 thumb dragged to `thumb`, 6 start, 7 end,
    // anything else nothing. A horizontal page is half the visible columns.
    void DoScroll(int bar, int code, int32_t thumb);

    QFont Font() const { return font(); }
    // Copies the font, taking what it leaves unset from the application's
    // font rather than the parent's; every change of the font runs FontChanged.
    void SetFont(const QFont& value);
    TAlign Align() const { return align; }
    void SetAlign(TAlign value);
    // On: the control is drawn in its parent's background colour.
    bool ParentColor() const { return parentColor; }
    void SetParentColor(bool on);
    // The line limit of AddLine; 0 = none.
    uint16_t MaxLines() const { return maxLines; }
    void SetMaxLines(uint16_t value) { maxLines = value; }
    // The oldest lines dropped at once at the limit or when an add fails; 0 = raise instead.
    uint16_t PurgeLines() const { return purgeLines; }
    void SetPurgeLines(uint16_t value) { purgeLines = value; }
    // The ground every paint starts from. Setting it turns ParentColor off.
    TColor Color() const { return color; }
    void SetColor(TColor value);
    // Kept for the form; lines carry their own colours.
    TColor ForeColor() const { return foreColor; }
    void SetForeColor(TColor value) { foreColor = value; }
    TColor BackColor() const { return backColor; }
    void SetBackColor(TColor value) { backColor = value; }
    // On: each line's whole strip is filled with its Background first.
    bool FillBack() const { return fillBack; }
    void SetFillBack(bool on);
    TScrollStyle ScrollBars() const { return scrollBars; }
    // While the lines wrap, the horizontal bar is not shown: nothing is
    // beside the view.
    void SetScrollBars(TScrollStyle value);
    // On: lines wrap at the view's width instead of scrolling sideways.
    bool WordWrap() const { return wordWrap; }
    void SetWordWrap(bool on);
    // The indent of a wrapped line's further rows, in characters.
    int WrapIndent() const { return wrapIndent; }
    void SetWrapIndent(int columns);

    // The view's geometry in lines and columns.
    int32_t HPos() const { return hPos; }
    int32_t VPos() const { return vPos; }
    // The row of line VPos shown in the top row (0 without WordWrap).
    int32_t TopRow() const { return topRow; }
    int32_t HMax() const { return hMax; }
    int32_t VMax() const { return vMax; }
    // The top row's row within line VMax on the last page.
    int32_t EndRow() const { return endRow; }
    int32_t VisibleCols() const { return visibleCols; }
    int32_t VisibleRows() const { return visibleRows; }
    int32_t CharWidth() const { return charWidth; }
    int32_t LineHeight() const { return lineHeight; }
    int32_t PageLines() const { return pageLines; }
    // Whether changes wait to be shown, at the end of this turn of the event
    // loop or at the next frame.
    bool ChangesPending() const { return shown != Shown::No; }

public slots:
    // Recomputes the visible rows and columns, the ranges and the bars.
    void RecalcRange();
    // Remeasures the font, then recomputes the ranges and repaints.
    void FontChanged(QObject* sender = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The view moves its own pixels in ScrollTo.
    void scrollContentsBy(int, int) override {}

private:
    friend class TFrameClock;

    // A place in the rows: a line and a row within it.
    struct RowPlace {
        int32_t line = 0;
        int32_t row = 0;
        auto operator<=>(const RowPlace&) const = default;
    };
    RowPlace top() const { return {vPos, topRow}; }
    RowPlace endPlace() const { return {vMax, endRow}; }
    // The top place that shows the last row of `count` lines in the last
    // whole row.
    RowPlace endFor(int32_t count) const;
    // `rows` rows on from a place (back when negative), kept within the
    // lines; `moved` receives how many rows it went.
    RowPlace moveRows(RowPlace from, int64_t rows, int64_t* moved = nullptr) const;
    // The rows from one place to another (negative when `to` is before),
    // or nothing when they are more than `limit` apart.
    std::optional<int64_t> rowsBetween(RowPlace from, RowPlace to, int64_t limit) const;
    RowPlace clampTop(RowPlace place) const;
    void scrollToPlace(int32_t x, RowPlace place);
    // The place under a height of the viewport, or nothing past the ends;
    // `before` tells which end.
    std::optional<RowPlace> rowAt(int y, bool* before = nullptr) const;
    void autoScroll();

    bool storeLine(const ShortString& text, TColor foreground, TColor background, std::span<const TTextRun> runs);
    void purge();
    void dropOldest(int32_t count);
    void releaseAll();
    void showNewLine(bool wasAtEnd);
    void updateLine(int32_t line);
    void movePicture(int64_t dx, int64_t dy);
    void invalidate(const QRect& area);
    void invalidateAll();
    void schedule();
    void showFrame();
    void drawLine(QPainter& painter, int32_t line, int y, const QFont& base, int right) const;
    // A line as it is drawn: its shown text, laid out in its font, and
    // where the text starts in the picture.
    struct LaidOut {
        QString text;
        std::unique_ptr<QTextLayout> layout;
        int left = 0;
    };
    LaidOut layOut(int32_t line) const;
    void breakIntoRows(QTextLayout& layout, uint8_t justification) const;
    int rowsOf(int32_t line) const;
    bool surelyOneRow(const TTextAttributes& record, const char* text) const;
    // A line's rows were counted in another style: counted again, and the
    // view follows when their number changed.
    void restyled(int32_t line);
    QFont lineFont(const TTextAttributes& record, const char* text, const QFont& base) const;
    int textLeft(uint8_t justification, int textWidth) const;
    int extentRight() const;
    // The parts of a line drawn apart from its own colours: its runs, its
    // links and its selected part.
    QList<QTextLayout::FormatRange> runsOf(int32_t line, const QString& text) const;
    TTextSelection::Place serialPlace(TTextPlace place) const { return {firstSerial + place.Line, place.Offset}; }
    TTextPlace placeOf(TTextSelection::Place place) const
    {
        return {int32_t(std::max<int64_t>(0, place.Line - firstSerial)), place.Offset};
    }
    void selectionChanged();
    void offerPrimarySelection() const;
    void showMark();
    void drawMark(QPainter& painter) const;
    QColor groundColor() const;
    QSize clientSize() const;
    void updateBars();
    void setBar(QScrollBar* bar, int32_t end, int32_t page, int32_t position);
    void barAction(QScrollBar* bar, int which, int action);
    void placeInParent();

    TAlign align = alNone;
    bool parentColor = false;
    uint16_t maxLines = 0;
    uint16_t purgeLines = 200;
    TColor color = clWindow;
    TColor foreColor = clBlack;
    TColor backColor = clWhite;
    bool fillBack = false;
    TScrollStyle scrollBars = ssVertical;
    bool wordWrap = false;
    int wrapIndent = 0;

    int32_t hMax = 0;
    int32_t vMax = 0;
    int32_t hPos = 0;
    int32_t vPos = 0;
    int32_t visibleCols = 0;
    int32_t visibleRows = 0;
    int32_t charWidth = 1;
    int32_t lineHeight = 1;
    int32_t pageLines = 0;
    int32_t topRow = 0;
    int32_t endRow = 0;
    // The rows of the lines laid out at `wrapWidth`, by serial number:
    // only lines near the view are ever counted, so the cache is emptied
    // when it grows past a few pages' worth.
    mutable QHash<int64_t, int> rowCounts;
    mutable int wrapWidth = -1;
    // WrapIndent in pixels of the font.
    qreal indentWidth = 0;
    // The advance of every character of a fixed-pitch font, else 0.
    qreal monoAdvance = 0;
    // The part of a wheel turn not yet scrolled, in rows.
    double wheelRows = 0;
    TBigList lines;
    TBigList attributes;
    // The serial number of line 0: how many lines were ever dropped from
    // the front, so that the selection names lines across purges.
    int64_t firstSerial = 0;
    TTextSelection selection;
    // What the left button started: where it was pressed, the link under
    // it, whether it has moved far enough to be a drag, and when the last
    // double click was (a press soon after it is a triple click).
    struct {
        QPoint at;
        QUrl link;
        bool dragging = false;
        bool pressed = false;
    } press;
    // Scrolls while a drag holds the pointer above or below the view.
    QTimer dragScroll;
    QPoint dragAt;
    QElapsedTimer sinceDoubleClick;
    QPoint doubleClickAt;
    TLinkHandler linkHandler;
    // Whether the mark is wanted, and whether the screen has it.
    bool markShown = false;
    bool markOnScreen = false;
    // The client area as the bars leave it, for the view's size.
    mutable struct {
        QSize forSize; // invalid: to be measured
        QSize area;
    } client;

    // The picture's change not yet shown.
    struct Pending {
        bool spoiled = false; // everything is repainted instead of moved
        int64_t dx = 0;
        int64_t dy = 0;
        QRegion dirty; // invalidated since, in the moved picture's coordinates
    } pending;
    // When it is shown: not at all (nothing pending), at the end of this
    // turn of the event loop, or at the next frame.
    enum class Shown : uint8_t { No, AtOnce, NextFrame } shown = Shown::No;
    // A line is being added: its changes wait for the next frame.
    bool arriving = false;
};

using TScrollStyle = TBigText::TScrollStyle;
constexpr TScrollStyle ssNone = TBigText::ssNone;
constexpr TScrollStyle ssHorizontal = TBigText::ssHorizontal;
constexpr TScrollStyle ssVertical = TBigText::ssVertical;
constexpr TScrollStyle ssBoth = TBigText::ssBoth;
