#include "BigText.h"

#include "platform/Exception.h"
#include "widgets/LinkFinder.h"
#include "widgets/TextRuns.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

// Each line is one allocation: its record, its runs, then its
// NUL-terminated text. `Attributes` refers to the start and `Lines` to the
// text, and the line is released through its record. A line without runs
// costs nothing for them.
namespace {

static_assert(sizeof(TTextAttributes) % alignof(TTextRun) == 0, "the runs follow the record aligned");

TTextRun* runsAfter(TTextAttributes* record)
{
    return reinterpret_cast<TTextRun*>(reinterpret_cast<char*>(record) + sizeof(TTextAttributes));
}

const TTextRun* runsAfter(const TTextAttributes* record)
{
    return reinterpret_cast<const TTextRun*>(reinterpret_cast<const char*>(record) + sizeof(TTextAttributes));
}

char* textOf(TTextAttributes* record)
{
    return reinterpret_cast<char*>(runsAfter(record) + record->RunCount);
}

struct KeyBinding {
    int key;
    bool ctrlAlone;
    int bar;
    int code;
};

// First match wins. A Ctrl-alone entry matches only when the modifiers are
// exactly Ctrl; every other entry only when they are not. End goes to the
// newest lines, where the view follows the conversation again.
constexpr KeyBinding KeyTable[] = {
    {Qt::Key_Left, false, 0, 0},   {Qt::Key_Right, false, 0, 1}, {Qt::Key_Left, true, 0, 2},
    {Qt::Key_Right, true, 0, 3},   {Qt::Key_Home, false, 0, 6},  {Qt::Key_End, false, 1, 7},
    {Qt::Key_Up, false, 1, 0},     {Qt::Key_Down, false, 1, 1},  {Qt::Key_PageUp, false, 1, 2},
    {Qt::Key_PageDown, false, 1, 3}, {Qt::Key_F1, false, 1, 3},  {Qt::Key_F2, false, 1, 2},
    {Qt::Key_F3, false, 1, 6},     {Qt::Key_F4, false, 1, 7},    {Qt::Key_Home, true, 1, 6},
    {Qt::Key_End, true, 1, 7},
};

// The scroll request code of a scroll bar action.
int requestCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return 0;
    case QAbstractSlider::SliderSingleStepAdd: return 1;
    case QAbstractSlider::SliderPageStepSub: return 2;
    case QAbstractSlider::SliderPageStepAdd: return 3;
    case QAbstractSlider::SliderMove: return 5;
    case QAbstractSlider::SliderToMinimum: return 6;
    case QAbstractSlider::SliderToMaximum: return 7;
    default: return 8;
    }
}

// What a double click selects: a run of letters, digits and the marks that
// belong to nicks and channel names.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || QStringView(u"_-#&@'`^|\\{}").contains(c);
}

const QString MarkText = QStringLiteral("\u25BC More below");

// The row counts kept: a few pages' worth, counted again once emptied.
constexpr qsizetype RowCacheSize = 4096;

// How often a drag held above or below the view scrolls it (milliseconds).
constexpr int DragScrollInterval = 50;

// Printable ASCII only: no control characters, accents or other scripts.
bool IsPrintableAscii(const char* text)
{
    for (; *text; ++text)
        if (*text < ' ' || *text > '~')
            return false;
    return true;
}

// A scroll bar that repaints only when its picture changes. The view sets
// the range on every added line and the position right after, and in a long
// pane the thumb mostly stays on the same pixels, while a bar's repaint costs
// several times the new line's. So the values the view sets are taken
// quietly, and the bar compares its look with its last paint only when the
// view shows its own changes. What the user does with the bar repaints as
// usual.
class TQuietScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // Whether the bar has something to settle afterwards.
    bool SetQuietly(int32_t end, int32_t page, int32_t position)
    {
        QSignalBlocker blocker(this);
        quiet = true;
        setRange(0, end);
        setPageStep(page);
        setValue(position);
        quiet = false;
        return unsettled;
    }
    // Repaints if the quiet changes made the bar look different.
    void Settle()
    {
        if (!unsettled)
            return;
        unsettled = false;
        if (look() != shown)
            QScrollBar::sliderChange(lastChange);
    }

protected:
    void sliderChange(SliderChange change) override
    {
        if (!quiet) {
            QScrollBar::sliderChange(change);
            return;
        }
        lastChange = change;
        unsettled = true;
    }
    void paintEvent(QPaintEvent* event) override
    {
        shown = look();
        QScrollBar::paintEvent(event);
    }

private:
    // What the picture depends on: the thumb's place and size, and whether
    // the arrows at either end can still move.
    struct Look {
        QRect thumb;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }

    bool quiet = false;
    bool unsettled = false;
    SliderChange lastChange = SliderValueChange;
    Look shown;
};

TQuietScrollBar* quietBar(QScrollBar* bar)
{
    return static_cast<TQuietScrollBar*>(bar);
}

} // namespace

// The frames of every text view: lines that arrive are shown at the next
// frame, at most one frame per FrameInterval, and the views that wait are
// shown in the same turn of the event loop, so that they share one paint of
// their window. A frame after a quiet spell comes at once. A view destroyed
// while it waits drops out of the list by itself.
class TFrameClock : public QObject {
public:
    static TFrameClock& Instance()
    {
        // Lives as long as the application; a view outlives neither.
        static QPointer<TFrameClock> clock;
        if (!clock)
            clock = new TFrameClock(QCoreApplication::instance());
        return *clock;
    }

    void Wait(TBigText* view)
    {
        waiting.append(view);
        if (!timer.isActive())
            timer.start(sinceFrame.isValid() ? std::max<qint64>(0, TBigText::FrameInterval - sinceFrame.elapsed())
                                             : 0);
    }
    void Cancel(TBigText* view) { waiting.removeAll(view); }

private:
    explicit TFrameClock(QObject* parent) : QObject(parent)
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, &TFrameClock::tick);
    }
    void tick()
    {
        sinceFrame.start();
        for (const QPointer<TBigText>& view : std::exchange(waiting, {}))
            if (view)
                view->showFrame();
    }

    QTimer timer;
    QElapsedTimer sinceFrame;
    QList<QPointer<TBigText>> waiting;
};

TBigText::TBigText(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    // Every paint fills its area first, so Qt need not erase it; that also
    // lets scrolling move the pixels instead of repainting everything.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    resize(320, 200);
    setHorizontalScrollBar(new TQuietScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical));
    viewport()->setCursor(Qt::IBeamCursor);
    // The pointer becomes a hand over links.
    viewport()->setMouseTracking(true);

    SetFont(QFont(QStringLiteral("Courier")));

    for (int bar = 0; bar < 2; ++bar) {
        QScrollBar* scrollBar = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
        connect(scrollBar, &QAbstractSlider::actionTriggered, this,
                [this, scrollBar, bar](int action) { barAction(scrollBar, bar, action); });
        connect(scrollBar, &QAbstractSlider::sliderReleased, this,
                [this, scrollBar, bar] { DoScroll(bar, 4, scrollBar->sliderPosition()); });
    }
    SetScrollBars(ssVertical);
    FontChanged(this);

    dragScroll.setInterval(DragScrollInterval);
    connect(&dragScroll, &QTimer::timeout, this, &TBigText::autoScroll);
}

TBigText::~TBigText()
{
    releaseAll();
}

// --- lines ---

void TBigText::AddLine(const ShortString& text, TColor foreground, TColor background, bool repaint,
                       std::span<const TTextRun> runs)
{
    // What the new line changes on the screen waits for the next frame.
    const QScopedValueRollback<bool> arrival(arriving, true);
    const int32_t before = lines.Count();
    const bool wasAtEnd = hPos == 0 && top() == endFor(before);
    // Scrolled back, the user is reading: the view keeps its place.
    const bool following = Following();
    bool purged = false;
    if (maxLines != 0 && (before >= maxLines || before > LineGuard)) {
        if (purgeLines == 0)
            throw ERangeError(QStringLiteral("Maximum line count at line %1").arg(before));
        purge();
        purged = true;
    }
    if (!storeLine(text, foreground, background, runs)) {
        if (purgeLines == 0)
            throw EOutOfResources(QStringLiteral("Out of Memory at line %1").arg(lines.Count()));
        purge();
        purged = true;
        if (!storeLine(text, foreground, background, runs))
            throw EOutOfResources(QStringLiteral("Out of Memory at line %1").arg(lines.Count()));
    }
    if (repaint && following) {
        showNewLine(wasAtEnd && !purged);
        return;
    }
    if (repaint)
        RecalcRange();
    updateLine(lines.Count() - 1);
}

void TBigText::AddStyledLine(const ShortString& text, TColor foreground, TColor background, uint8_t justification,
                             uint8_t fontStyle, std::span<const TTextRun> runs)
{
    const QScopedValueRollback<bool> arrival(arriving, true);
    AddLine(text, foreground, background, true, runs);
    TTextAttributes& record = *static_cast<TTextAttributes*>(attributes.Get(attributes.Count() - 1));
    record.Justification = justification;
    record.FontStyle = fontStyle;
    restyled(attributes.Count() - 1);
    // Only the new line looks different, and its row is painted afresh: the
    // rest of the view stays as AddLine left it instead of being repainted
    // for every message.
    updateLine(attributes.Count() - 1);
}

void TBigText::SetLineJustification(int32_t index, uint8_t justification, bool repaint)
{
    static_cast<TTextAttributes*>(attributes.Get(index))->Justification = justification;
    restyled(index);
    if (repaint)
        invalidateAll();
}

void TBigText::SetLineStyle(int32_t index, uint8_t fontStyle, bool repaint)
{
    static_cast<TTextAttributes*>(attributes.Get(index))->FontStyle = fontStyle;
    restyled(index);
    if (repaint)
        invalidateAll();
}

void TBigText::Clear()
{
    firstSerial += lines.Count();
    selection.Clear();
    releaseAll();
    lines.Clear();
    attributes.Clear();
    rowCounts.clear();
    topRow = 0;
    RecalcRange();
    // An emptied view starts again at column 0 as well.
    ScrollTo(0, 0);
    invalidateAll();
}

int32_t TBigText::Count() const
{
    int32_t count = lines.Count();
    return count == attributes.Count() ? count : -1;
}

ShortString TBigText::LineText(int32_t index) const
{
    return ShortString(static_cast<const char*>(lines.Get(index)));
}

const TTextAttributes& TBigText::LineAttributes(int32_t index) const
{
    return *static_cast<const TTextAttributes*>(attributes.Get(index));
}

std::span<const TTextRun> TBigText::LineRuns(int32_t index) const
{
    const auto* record = static_cast<const TTextAttributes*>(attributes.Get(index));
    return {runsAfter(record), record->RunCount};
}

bool TBigText::storeLine(const ShortString& text, TColor foreground, TColor background,
                         std::span<const TTextRun> runs)
{
    // The copy ends at the first NUL, as the stored text is NUL-terminated;
    // the runs keep to what it stores.
    size_t length = strnlen(text.data(), size_t(text.length()));
    auto kept = [length](const TTextRun& run) { return run.Start < length && run.Length > 0; };
    const auto runCount =
        uint8_t(std::min<ptrdiff_t>(std::count_if(runs.begin(), runs.end(), kept), ShortString::MaxLength));
    void* memory = BigTextReallocate(nullptr, sizeof(TTextAttributes) + runCount * sizeof(TTextRun) + length + 1);
    if (!memory)
        return false;
    auto* record = new (memory) TTextAttributes{foreground, background, tjLeft, 0, runCount};
    TTextRun* stored = runsAfter(record);
    for (const TTextRun& run : runs) {
        if (stored == runsAfter(record) + runCount)
            break;
        if (!kept(run))
            continue;
        *stored = run;
        stored->Length = uint8_t(std::min<size_t>(run.Length, length - run.Start));
        ++stored;
    }
    char* copy = textOf(record);
    std::memcpy(copy, text.data(), length);
    copy[length] = '\0';
    try {
        lines.Add(copy);
    } catch (const Exception&) {
        std::free(memory);
        return false;
    }
    try {
        attributes.Add(record);
    } catch (const Exception&) {
        // The text goes back out, so the two stores never differ in length.
        lines.Delete(lines.Count() - 1);
        std::free(memory);
        return false;
    }
    return true;
}

void TBigText::purge()
{
    // The oldest lines go from both stores together, so even a purge of
    // more lines than held leaves them at equal length.
    const int32_t held = std::min(lines.Count(), attributes.Count());
    const int32_t gone = std::min<int32_t>(purgeLines, held);
    dropOldest(gone);
    if (gone < purgeLines)
        throw ERangeError(QStringLiteral("TBigList Index out of bounds"));
}

void TBigText::dropOldest(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        std::free(attributes.Get(i));
    lines.DeleteFirst(count);
    attributes.DeleteFirst(count);
    lines.Pack();
    attributes.Pack();
    firstSerial += count;
    selection.DropBefore(firstSerial);
    // Scrolled back, the first line shown stays first (unless it is gone).
    if (!Following()) {
        if (vPos < count)
            topRow = 0;
        vPos = std::max(0, vPos - count);
    }
    // Every line moved up: the whole picture changes.
    RecalcRange();
    invalidateAll();
}

void TBigText::KeepNewest(int32_t count)
{
    const int32_t excess = std::min(lines.Count(), attributes.Count()) - std::max(0, count);
    if (excess > 0)
        dropOldest(excess);
}

void TBigText::ExchangeLines(TBigText& other)
{
    lines.Swap(other.lines);
    attributes.Swap(other.attributes);
    std::swap(firstSerial, other.firstSerial);
    for (TBigText* view : {this, &other}) {
        view->selection.Clear();
        view->rowCounts.clear();
        view->topRow = 0;
        view->RecalcRange();
        view->ScrollTo(0, view->vMax);
        view->invalidateAll();
    }
}

void TBigText::releaseAll()
{
    for (int block = 0; block <= attributes.LastBlock(); ++block) {
        const TRefList& records = attributes.Block(block);
        for (int32_t i = 0; i < records.Count(); ++i)
            std::free(records.Get(i));
    }
}

// --- display ---

void TBigText::showNewLine(bool wasAtEnd)
{
    RecalcRange();
    ScrollTo(0, vMax);
    // From the newest line at column 0 the scroll moved the picture by one
    // line and only the new line's row is missing; from anywhere else the
    // move carried little of use, so everything is painted afresh.
    if (wasAtEnd)
        updateLine(lines.Count() - 1);
    else
        invalidateAll();
}

void TBigText::updateLine(int32_t line)
{
    const std::optional<int64_t> row = rowsBetween(top(), {line, 0}, int64_t(pageLines) + 1);
    if (!row || *row > pageLines)
        return;
    const int rows = rowsOf(line);
    if (*row + rows > 0)
        invalidate(QRect(0, int(*row) * lineHeight, viewport()->width(), rows * lineHeight));
}

void TBigText::RecalcRange()
{
    // A view that follows the newest lines goes on following them.
    const bool following = Following();
    const QSize client = clientSize();
    visibleCols = client.width() / charWidth;
    visibleRows = client.height() / lineHeight;
    pageLines = visibleRows;
    if (wordWrap && client.width() != wrapWidth) {
        // The lines wrap anew: what was shown moves to other rows.
        rowCounts.clear();
        wrapWidth = client.width();
        invalidateAll();
    }
    hMax = wordWrap ? 0 : std::max(0, MaxColumns - visibleCols);
    const RowPlace end = endFor(lines.Count());
    vMax = end.line;
    endRow = end.row;
    scrollToPlace(std::min(hPos, hMax), following ? end : top());
    updateBars();
}

TBigText::RowPlace TBigText::endFor(int32_t count) const
{
    if (!wordWrap)
        return {std::max(0, count - visibleRows), 0};
    if (count <= 0)
        return {};
    return moveRows({count - 1, rowsOf(count - 1) - 1}, 1 - int64_t(std::max(1, visibleRows)));
}

TBigText::RowPlace TBigText::moveRows(RowPlace from, int64_t rows, int64_t* moved) const
{
    const int32_t count = std::min(lines.Count(), attributes.Count());
    RowPlace place = from;
    int64_t left = rows;
    if (count <= 0) {
        place = {};
    } else if (!wordWrap) {
        place.line = int32_t(std::clamp<int64_t>(from.line + rows, 0, count - 1));
        left = rows - (place.line - from.line);
    } else {
        while (left > 0) {
            const int32_t below = rowsOf(place.line) - 1 - place.row;
            if (left <= below) {
                place.row += int32_t(left);
                left = 0;
            } else if (place.line + 1 >= count) {
                place.row += below;
                left -= below;
                break;
            } else {
                left -= below + 1;
                place = {place.line + 1, 0};
            }
        }
        while (left < 0) {
            if (-left <= place.row) {
                place.row += int32_t(left);
                left = 0;
            } else if (place.line == 0) {
                left += place.row;
                place.row = 0;
                break;
            } else {
                left += place.row + 1;
                place = {place.line - 1, rowsOf(place.line - 1) - 1};
            }
        }
    }
    if (moved)
        *moved = rows - left;
    return place;
}

std::optional<int64_t> TBigText::rowsBetween(RowPlace from, RowPlace to, int64_t limit) const
{
    if (!wordWrap) {
        const int64_t rows = int64_t(to.line) - from.line;
        return std::abs(rows) <= limit ? std::optional(rows) : std::nullopt;
    }
    const bool back = to < from;
    if (back)
        std::swap(from, to);
    int64_t rows = -int64_t(from.row);
    for (int32_t line = from.line; line < to.line; ++line) {
        rows += rowsOf(line);
        if (rows > limit)
            return std::nullopt;
    }
    rows += to.row;
    if (rows > limit)
        return std::nullopt;
    return back ? -rows : rows;
}

TBigText::RowPlace TBigText::clampTop(RowPlace place) const
{
    if (place.line < 0)
        return {};
    if (place >= endPlace())
        return endPlace();
    place.row = std::clamp(place.row, 0, rowsOf(place.line) - 1);
    return place;
}

std::optional<TBigText::RowPlace> TBigText::rowAt(int y, bool* before) const
{
    const int64_t rows = y >= 0 ? y / lineHeight : (y + 1) / lineHeight - 1;
    int64_t moved = 0;
    const RowPlace place = moveRows(top(), rows, &moved);
    if (before)
        *before = rows < 0;
    if (Count() <= 0 || moved != rows)
        return std::nullopt;
    return place;
}

int TBigText::rowsOf(int32_t line) const
{
    // A line no longer held (a place from before a purge or Clear, whose
    // picture is painted afresh anyway) counts as one row.
    if (!wordWrap || line < 0 || line >= std::min(lines.Count(), attributes.Count()))
        return 1;
    // The client area's width, which a view not shown has too.
    if (clientSize().width() != wrapWidth) {
        rowCounts.clear();
        wrapWidth = clientSize().width();
    }
    const int64_t serial = firstSerial + line;
    if (const auto known = rowCounts.constFind(serial); known != rowCounts.cend())
        return *known;
    if (rowCounts.size() >= RowCacheSize)
        rowCounts.clear();
    const int rows = surelyOneRow(*static_cast<const TTextAttributes*>(attributes.Get(line)),
                                  static_cast<const char*>(lines.Get(line)))
                         ? 1
                         : std::max(1, int(layOut(line).layout->lineCount()));
    rowCounts.insert(serial, rows);
    return rows;
}

// Printable ASCII in a fixed-pitch font is as wide as its characters, so
// most lines are known to fit without being laid out; a character's width
// is left spare for rounding. Bold is laid out, in case the font's bold is
// wider.
bool TBigText::surelyOneRow(const TTextAttributes& record, const char* text) const
{
    if (monoAdvance <= 0 || (record.FontStyle & fsBold) || !IsPrintableAscii(text))
        return false;
    return qreal(std::strlen(text) + 1) * monoAdvance <= clientSize().width();
}

int TBigText::RowCount(int32_t line) const
{
    attributes.Get(line); // the store's range error for a line not held
    return rowsOf(line);
}

void TBigText::restyled(int32_t line)
{
    if (!wordWrap)
        return;
    const auto known = rowCounts.constFind(firstSerial + line);
    if (known == rowCounts.cend())
        return;
    const int before = *known;
    rowCounts.remove(firstSerial + line);
    if (rowsOf(line) != before) {
        RecalcRange();
        invalidateAll();
    }
}

void TBigText::ShowLine(int32_t line)
{
    if (line < 0 || line >= Count())
        return;
    const int32_t page = std::max(1, visibleRows);
    const int rows = rowsOf(line);
    const std::optional<int64_t> row = rowsBetween(top(), {line, 0}, page);
    if (row && *row >= 0 && *row + rows <= page)
        return;
    scrollToPlace(hPos, moveRows({line, 0}, -std::max<int64_t>(0, (page - rows + 1) / 2)));
}

int32_t TBigText::LastShownLine() const
{
    if (Count() <= 0)
        return -1;
    return moveRows(top(), std::max(1, visibleRows) - 1).line;
}

// Asking the bars for their extent is a style query, which costs more than
// the rest of an added line; so the answer is kept while the view's size, its
// bars and its style stay as they are.
QSize TBigText::clientSize() const
{
    if (client.forSize != size()) {
        // A view too small for its scroll bars has no room, not less than none.
        client = {size(), maximumViewportSize().expandedTo(QSize(0, 0))};
    }
    return client.area;
}

void TBigText::updateBars()
{
    setBar(horizontalScrollBar(), hMax, visibleCols, hPos);
    setBar(verticalScrollBar(), vMax, visibleRows, vPos);
    showMark();
}

// The mark is part of the picture, drawn over the lines, so that it stays
// in its corner while the lines under it move.
void TBigText::showMark()
{
    const bool wanted = !Following();
    if (markShown == wanted)
        return;
    markShown = wanted;
    // Shown with the view's next change, which paints the mark's corner.
    schedule();
}

QRect TBigText::MoreBelowRect() const
{
    constexpr int Margin = 4;
    const QFontMetrics metrics(QApplication::font());
    const QSize size(metrics.horizontalAdvance(MarkText) + 2 * metrics.averageCharWidth(), metrics.height() + Margin);
    return {viewport()->width() - Margin - size.width(), viewport()->height() - Margin - size.height(), size.width(),
            size.height()};
}

void TBigText::drawMark(QPainter& painter) const
{
    const QRect mark = MoreBelowRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().highlight());
    painter.drawRoundedRect(mark, 4, 4);
    painter.setPen(palette().highlightedText().color());
    painter.setFont(QApplication::font());
    painter.drawText(mark, Qt::AlignCenter, MarkText);
}

void TBigText::setBar(QScrollBar* bar, int32_t end, int32_t page, int32_t position)
{
    // Quietly: the scroll area would answer every range change with a
    // layout of its bars, which the fixed bar policies make pointless, and
    // the view has already moved itself. The bar repaints when the view
    // shows its changes. The range never ends below 1, so a bar never
    // vanishes for lack of anything to scroll.
    if (quietBar(bar)->SetQuietly(std::max(1, end), std::max(1, page), position))
        schedule();
}

void TBigText::ScrollTo(int32_t x, int32_t y)
{
    scrollToPlace(x, y >= vMax ? endPlace() : RowPlace{y, 0});
}

void TBigText::scrollToPlace(int32_t x, RowPlace place)
{
    x = std::max(0, std::min(hMax, x));
    place = clampTop(place);
    if (x == hPos && place == top())
        return;
    const int64_t dx = int64_t(charWidth) * (hPos - x);
    // Rows further apart than a page share nothing on the screen.
    const std::optional<int64_t> rows = rowsBetween(place, top(), int64_t(pageLines) + 1);
    hPos = x;
    vPos = place.line;
    topRow = place.row;
    updateBars();
    if (rows)
        movePicture(dx, int64_t(lineHeight) * *rows);
    else
        invalidateAll();
}

// Moving the pixels costs about as much as a small paint, and a flood of
// lines would move them once per line; under X11 each paint costs far more
// again. So the moves and the areas invalidated are gathered and shown at
// once: at the end of the current turn of the event loop for what the user
// does (scrolling, resizing, a new font), at the next frame for lines that
// arrive, so that a flood paints about once per frame however many reads
// bring it. The areas are kept in the moved picture's coordinates.
void TBigText::movePicture(int64_t dx, int64_t dy)
{
    schedule();
    if (pending.spoiled)
        return;
    pending.dx += dx;
    pending.dy += dy;
    if (std::abs(pending.dx) >= viewport()->width() || std::abs(pending.dy) >= viewport()->height())
        pending.spoiled = true;
    else
        pending.dirty.translate(int(dx), int(dy));
}

void TBigText::invalidate(const QRect& area)
{
    schedule();
    if (!pending.spoiled)
        pending.dirty += area;
}

void TBigText::invalidateAll()
{
    // Everything is painted afresh, so a pending move has nothing to carry.
    schedule();
    pending.spoiled = true;
}

void TBigText::schedule()
{
    if (!arriving && shown != Shown::AtOnce) {
        if (shown == Shown::NextFrame)
            TFrameClock::Instance().Cancel(this);
        shown = Shown::AtOnce;
        QMetaObject::invokeMethod(this, &TBigText::showFrame, Qt::QueuedConnection);
    } else if (shown == Shown::No) {
        shown = Shown::NextFrame;
        TFrameClock::Instance().Wait(this);
    }
}

void TBigText::showFrame()
{
    if (shown == Shown::No)
        return;
    shown = Shown::No;
    const Pending change = std::exchange(pending, {});
    quietBar(horizontalScrollBar())->Settle();
    quietBar(verticalScrollBar())->Settle();
    if (change.spoiled) {
        markOnScreen = markShown;
        viewport()->update();
        return;
    }
    viewport()->scroll(int(change.dx), int(change.dy));
    // The mark stays where it is while the lines move: its own place and
    // where the move carried its pixels are painted afresh.
    const QRect mark = MoreBelowRect();
    const bool markMoved = std::exchange(markOnScreen, markShown) || markShown;
    viewport()->update(markMoved ? change.dirty + mark + mark.translated(int(change.dx), int(change.dy))
                                 : change.dirty);
}

void TBigText::DoScroll(int bar, int code, int32_t thumb)
{
    if (bar == 0) {
        const int32_t page = visibleCols / 2;
        // Computed in 64 bits and clamped, so no request overflows.
        int64_t wanted = hPos;
        switch (code) {
        case 0: wanted -= 1; break;
        case 1: wanted += 1; break;
        case 2: wanted -= page; break;
        case 3: wanted += page; break;
        case 4:
        case 5: wanted = thumb; break;
        case 6: wanted = 0; break;
        case 7: wanted = hMax; break;
        default: break;
        }
        scrollToPlace(int32_t(std::clamp<int64_t>(wanted, 0, hMax)), top());
        return;
    }
    if (bar != 1)
        return;
    // Vertically the steps are rows, the thumb names a line.
    RowPlace place = top();
    switch (code) {
    case 0: place = moveRows(place, -1); break;
    case 1: place = moveRows(place, 1); break;
    case 2: place = moveRows(place, -int64_t(visibleRows)); break;
    case 3: place = moveRows(place, visibleRows); break;
    case 4:
    case 5: place = thumb >= vMax ? endPlace() : RowPlace{std::max(0, thumb), 0}; break;
    case 6: place = {}; break;
    case 7: place = endPlace(); break;
    default: break;
    }
    scrollToPlace(hPos, place);
}

void TBigText::barAction(QScrollBar* bar, int which, int action)
{
    DoScroll(which, requestCode(action), bar->sliderPosition());
    // The bar has moved its slider by its own reckoning; ours is the one shown.
    bar->setSliderPosition(which == 0 ? hPos : vPos);
}

void TBigText::FontChanged(QObject*)
{
    QFontMetrics metrics(font(), viewport());
    charWidth = std::max(1, metrics.averageCharWidth());
    lineHeight = std::max(1, metrics.height() + std::max(0, metrics.leading()));
    const QFontMetricsF exact(font(), viewport());
    indentWidth = exact.horizontalAdvance(QString(wrapIndent, u' '));
    monoAdvance = QFontInfo(font()).fixedPitch() ? exact.horizontalAdvance(u'x') : 0;
    rowCounts.clear();
    RecalcRange();
    invalidateAll();
}

QColor TBigText::groundColor() const
{
    if (parentColor && parentWidget())
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return ColorToQColor(color, palette());
}

void TBigText::paintEvent(QPaintEvent* event)
{
    // Painted before a pending move: the move would carry these new pixels
    // off their place, so the whole view is painted once more instead.
    if (shown != Shown::No)
        pending.spoiled = true;
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, groundColor());
    const int32_t count = std::min(lines.Count(), attributes.Count());
    painter.translate(-hPos * charWidth, 0);
    const int right = extentRight();
    const QFont base = font();
    // The lines whose rows the area touches, down to the partly visible row
    // under the last full row.
    const int64_t bottom = std::min<int64_t>(area.bottom(), (int64_t(pageLines) + 1) * lineHeight - 1);
    int64_t y = -int64_t(topRow) * lineHeight;
    for (int32_t line = vPos; line < count && y <= bottom; ++line) {
        const int height = rowsOf(line) * lineHeight;
        if (y + height > area.top())
            drawLine(painter, line, int(y), base, right);
        y += height;
    }
    if (markShown) {
        painter.resetTransform();
        drawMark(painter);
    }
}

QFont TBigText::lineFont(const TTextAttributes& record, const char* text, const QFont& base) const
{
    QFont styled = base;
    styled.setBold(record.FontStyle & fsBold);
    styled.setItalic(record.FontStyle & fsItalic);
    styled.setUnderline(record.FontStyle & fsUnderline);
    styled.setStrikeOut(record.FontStyle & fsStrikeOut);
    // Shaping takes most of a line's paint, and for printable ASCII in the
    // pane's monospaced font it changes nothing. Other text is shaped: it
    // places accents, joins scripts, and draws control characters as the
    // font's missing-glyph box.
    if (IsPrintableAscii(text))
        styled.setStyleStrategy(QFont::StyleStrategy(styled.styleStrategy() | QFont::PreferNoShaping));
    return styled;
}

int TBigText::extentRight() const
{
    // The strip of a line spans the whole 255-column extent, so that a
    // right-aligned text ends where the extent ends. It does not grow by
    // HPos pixels as well: that would push right-aligned and centred text
    // further out with every column scrolled, out of reach at the last
    // column and off the place the moved pixels show it at.
    return viewport()->width() + hMax * charWidth;
}

int TBigText::textLeft(uint8_t justification, int textWidth) const
{
    if (justification == tjCenter)
        return (extentRight() - textWidth) / 2;
    if (justification == tjRight)
        return extentRight() - textWidth;
    return 0;
}

TBigText::LaidOut TBigText::layOut(int32_t line) const
{
    const auto& record = *static_cast<const TTextAttributes*>(attributes.Get(line));
    const char* text = static_cast<const char*>(lines.Get(line));
    LaidOut laid{DecodeReceived(text), nullptr, 0};
    laid.layout = std::make_unique<QTextLayout>(laid.text, lineFont(record, text, font()));
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    if (wordWrap) {
        breakIntoRows(*laid.layout, record.Justification);
        laid.layout->endLayout();
        return laid;
    }
    QTextLine row = laid.layout->createLine();
    laid.layout->endLayout();
    laid.left = textLeft(record.Justification, int(std::ceil(row.naturalTextWidth())));
    return laid;
}

// Rows of the view's width, one under the other; the rows after the first
// start at the indent, unless that leaves them less than half the width.
void TBigText::breakIntoRows(QTextLayout& layout, uint8_t justification) const
{
    const qreal width = std::max(charWidth, clientSize().width());
    const qreal indent = 2 * indentWidth <= width ? indentWidth : 0;
    for (int index = 0;; ++index) {
        QTextLine row = layout.createLine();
        if (!row.isValid())
            return;
        const qreal left = index == 0 ? 0 : indent;
        row.setLineWidth(width - left);
        const qreal spare = std::max<qreal>(0, width - left - row.naturalTextWidth());
        const qreal shift = justification == tjCenter ? spare / 2 : justification == tjRight ? spare : 0;
        row.setPosition(QPointF(left + shift, qreal(index) * lineHeight));
    }
}

QList<QTextLayout::FormatRange> TBigText::runsOf(int32_t line, const QString& text) const
{
    const auto& record = *static_cast<const TTextAttributes*>(attributes.Get(line));
    QList<QTextLayout::FormatRange> runs =
        RunFormats(LineRuns(line), static_cast<const char*>(lines.Get(line)), text.size(),
                   ColorToQColor(record.Foreground, palette()), ColorToQColor(record.Background, palette()));
    for (const TFoundLink& link : FindLinks(text)) {
        QTextCharFormat format;
        format.setForeground(palette().link());
        format.setFontUnderline(true);
        runs.append({int(link.Start), int(link.Length), format});
    }
    if (const auto part = selection.Within(firstSerial + line, int(text.size()))) {
        QTextCharFormat format;
        format.setBackground(palette().highlight());
        format.setForeground(palette().highlightedText());
        runs.append({part->first, part->second - part->first, format});
    }
    return runs;
}

void TBigText::drawLine(QPainter& painter, int32_t line, int y, const QFont& base, int right) const
{
    const TTextAttributes& record = *static_cast<const TTextAttributes*>(attributes.Get(line));
    const char* text = static_cast<const char*>(lines.Get(line));
    const QFont styled = lineFont(record, text, base);
    painter.setFont(styled);
    painter.setPen(ColorToQColor(record.Foreground, palette()));
    const QColor background = ColorToQColor(record.Background, palette());
    const QRect strip(0, y, right, rowsOf(line) * lineHeight);
    if (fillBack)
        painter.fillRect(strip, background);
    // Opaque character cells: the text's own extent gets the line's background.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
    const QString shown = DecodeReceived(text);
    QList<QTextLayout::FormatRange> runs = runsOf(line, shown);
    if (runs.isEmpty() && rowsOf(line) == 1) {
        int alignment = record.Justification == tjCenter ? Qt::AlignHCenter
                        : record.Justification == tjRight ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        // Single line, no tab stops. The lines are what servers and users
        // wrote, so an ampersand is drawn as itself, not taken as a
        // shortcut mark.
        painter.drawText(strip, Qt::TextSingleLine | Qt::AlignTop | alignment, shown);
        return;
    }
    // A line with parts of its own, or wrapped, is laid out with them, over
    // its cells; the parts' own backgrounds are drawn, not the painter's.
    painter.setBackgroundMode(Qt::TransparentMode);
    const LaidOut laid = layOut(line);
    QTextCharFormat cells;
    cells.setBackground(background);
    runs.prepend({0, int(shown.size()), cells});
    laid.layout->draw(&painter, QPointF(laid.left, strip.top()), runs);
}

// --- selection and links ---

TBigText::TTextPlace TBigText::PlaceAt(QPoint point) const
{
    const int32_t count = Count();
    if (count <= 0)
        return {};
    // Above the view are the rows before the top row, above the first row
    // is the start, below the last row the end.
    bool before = false;
    const std::optional<RowPlace> at = rowAt(point.y(), &before);
    if (!at && before)
        return {0, 0};
    if (!at)
        return {count - 1, int(DecodeReceived(static_cast<const char*>(lines.Get(count - 1))).size())};
    const LaidOut laid = layOut(at->line);
    const int x = point.x() + hPos * charWidth - laid.left;
    const QTextLine row = laid.layout->lineAt(std::min(at->row, laid.layout->lineCount() - 1));
    return {at->line, row.xToCursor(x, QTextLine::CursorBetweenCharacters)};
}

QUrl TBigText::LinkAt(QPoint point) const
{
    const std::optional<RowPlace> place = point.y() >= 0 ? rowAt(point.y()) : std::nullopt;
    if (!place)
        return {};
    const LaidOut laid = layOut(place->line);
    const QTextLine row = laid.layout->lineAt(std::min(place->row, laid.layout->lineCount() - 1));
    const int x = point.x() + hPos * charWidth - laid.left;
    if (x < row.x() || x >= row.x() + row.naturalTextWidth())
        return {};
    const int at = row.xToCursor(x, QTextLine::CursorOnCharacter);
    for (const TFoundLink& link : FindLinks(laid.text))
        if (at >= link.Start && at < link.Start + link.Length)
            return link.Url;
    return {};
}

void TBigText::Select(TTextPlace from, TTextPlace to)
{
    selection.Set(serialPlace(from), serialPlace(to));
    selectionChanged();
}

void TBigText::ClearSelection()
{
    selection.Clear();
    selectionChanged();
}

void TBigText::selectionChanged()
{
    invalidateAll();
}

QString TBigText::SelectedText() const
{
    const int32_t count = Count();
    if (count <= 0 || selection.Empty())
        return {};
    const TTextPlace from = SelectionStart();
    const TTextPlace to = SelectionEnd();
    QStringList parts;
    for (int32_t line = from.Line; line <= std::min(to.Line, count - 1); ++line) {
        const QString text = DecodeReceived(static_cast<const char*>(lines.Get(line)));
        const qsizetype first = line == from.Line ? std::min<qsizetype>(from.Offset, text.size()) : 0;
        const qsizetype second = line == to.Line ? std::min<qsizetype>(to.Offset, text.size()) : text.size();
        parts.append(text.mid(first, std::max<qsizetype>(0, second - first)));
    }
    return parts.join(u'\n');
}

void TBigText::CopySelection() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TBigText::offerPrimarySelection() const
{
    // Middle-click pastes it elsewhere on desktops that have one.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TBigText::OpenLink(const QUrl& url)
{
    if (linkHandler && linkHandler(url))
        return;
    QDesktopServices::openUrl(url);
}

QMenu* TBigText::CreateContextMenu(QPoint point)
{
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"), this, &TBigText::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    if (const QUrl link = LinkAt(point); !link.isEmpty()) {
        menu->addAction(QStringLiteral("Copy &Link"), this,
                        [link] { QGuiApplication::clipboard()->setText(link.toString()); });
        menu->addAction(QStringLiteral("&Open Link"), this, [this, link] { OpenLink(link); });
    }
    return menu;
}

// --- properties ---

void TBigText::SetFont(const QFont& value)
{
    QFont own = value.resolve(QApplication::font());
    // Every attribute counts as set, so the parent's font does not seep in.
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
}

void TBigText::SetAlign(TAlign value)
{
    if (align == value)
        return;
    align = value;
    if (parentWidget()) {
        parentWidget()->removeEventFilter(this);
        if (align != alNone)
            parentWidget()->installEventFilter(this);
    }
    placeInParent();
}

void TBigText::placeInParent()
{
    if (align == alNone || !parentWidget())
        return;
    const QRect client = parentWidget()->rect();
    switch (align) {
    case alTop: setGeometry(0, 0, client.width(), height()); break;
    case alBottom: setGeometry(0, client.height() - height(), client.width(), height()); break;
    case alLeft: setGeometry(0, 0, width(), client.height()); break;
    case alRight: setGeometry(client.width() - width(), 0, width(), client.height()); break;
    case alClient: setGeometry(client); break;
    case alNone: break;
    }
}

bool TBigText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeInParent();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TBigText::SetParentColor(bool on)
{
    parentColor = on;
    invalidateAll();
}

void TBigText::SetColor(TColor value)
{
    color = value;
    parentColor = false;
    invalidateAll();
}

void TBigText::SetFillBack(bool on)
{
    fillBack = on;
    invalidateAll();
}

void TBigText::SetScrollBars(TScrollStyle value)
{
    scrollBars = value;
    bool horizontal = value == ssHorizontal || value == ssBoth;
    bool vertical = value == ssVertical || value == ssBoth;
    setHorizontalScrollBarPolicy(horizontal && !wordWrap ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    client = {};
    RecalcRange();
    invalidateAll();
}

void TBigText::SetWordWrap(bool on)
{
    if (wordWrap == on)
        return;
    wordWrap = on;
    rowCounts.clear();
    wrapWidth = -1;
    topRow = 0;
    SetScrollBars(scrollBars);
}

void TBigText::SetWrapIndent(int columns)
{
    wrapIndent = std::clamp(columns, 0, int(MaxColumns));
    FontChanged(this);
}

// --- events ---

void TBigText::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlAlone = modifiers == Qt::ControlModifier && QGuiApplication::mouseButtons() == Qt::NoButton;
    for (const KeyBinding& binding : KeyTable) {
        if (binding.key == event->key() && binding.ctrlAlone == ctrlAlone) {
            DoScroll(binding.bar, binding.code, 0);
            event->accept();
            return;
        }
    }
    // Not a scroll key: past the scroll area's own key handling.
    QWidget::keyPressEvent(event);
}

void TBigText::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    dragScroll.stop();
    const QPoint at = event->position().toPoint();
    if (markShown && MoreBelowRect().contains(at)) {
        ScrollTo(0, vMax);
        return;
    }
    const TTextPlace place = PlaceAt(at);
    const bool tripleClick = sinceDoubleClick.isValid() &&
                             sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
                             (at - doubleClickAt).manhattanLength() <= QApplication::startDragDistance();
    sinceDoubleClick.invalidate();
    if (tripleClick) {
        press = {};
        const int length = int(DecodeReceived(static_cast<const char*>(lines.Get(place.Line))).size());
        Select({place.Line, 0}, {place.Line, length});
        offerPrimarySelection();
        return;
    }
    press = {at, LinkAt(at), false, true};
    if (event->modifiers() & Qt::ShiftModifier && HasSelection())
        selection.Extend(serialPlace(place));
    else
        selection.Set(serialPlace(place), serialPlace(place));
    selectionChanged();
}

void TBigText::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!press.pressed || !(event->buttons() & Qt::LeftButton)) {
        const bool onMark = markShown && MoreBelowRect().contains(at);
        viewport()->setCursor(onMark ? Qt::ArrowCursor
                              : LinkAt(at).isEmpty() ? Qt::IBeamCursor
                                                     : Qt::PointingHandCursor);
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!press.dragging && (at - press.at).manhattanLength() < QApplication::startDragDistance())
        return;
    press.dragging = true;
    selection.Extend(serialPlace(PlaceAt(at)));
    selectionChanged();
    // Held above or below the view, the drag scrolls on by itself.
    dragAt = at;
    if (at.y() < 0 || at.y() >= viewport()->height()) {
        if (!dragScroll.isActive())
            dragScroll.start();
    } else {
        dragScroll.stop();
    }
}

void TBigText::autoScroll()
{
    const int height = viewport()->height();
    // The further out the pointer, the more rows each step.
    const int64_t rows = dragAt.y() < 0         ? -1 - int64_t(-dragAt.y()) / lineHeight
                         : dragAt.y() >= height ? 1 + int64_t(dragAt.y() - height) / lineHeight
                                                : 0;
    if (!press.dragging || rows == 0) {
        dragScroll.stop();
        return;
    }
    scrollToPlace(hPos, moveRows(top(), std::clamp<int64_t>(rows, -visibleRows, visibleRows)));
    selection.Extend(serialPlace(PlaceAt(dragAt)));
    selectionChanged();
}

void TBigText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !press.pressed) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    dragScroll.stop();
    const auto pressed = std::exchange(press, {});
    // A click on a link opens it; a drag that starts on one selects.
    if (!pressed.dragging && !pressed.link.isEmpty() && LinkAt(event->position().toPoint()) == pressed.link) {
        OpenLink(pressed.link);
        return;
    }
    offerPrimarySelection();
}

void TBigText::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || Count() <= 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    press = {};
    const QPoint at = event->position().toPoint();
    const TTextPlace place = PlaceAt(at);
    const QString text = DecodeReceived(static_cast<const char*>(lines.Get(place.Line)));
    // The word under the pointer, or the one that ends just before it.
    int start = place.Offset;
    if (!(start < text.size() && isWordCharacter(text[start])) && start > 0 && isWordCharacter(text[start - 1]))
        --start;
    int end = start;
    if (start < text.size() && isWordCharacter(text[start])) {
        while (start > 0 && isWordCharacter(text[start - 1]))
            --start;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
    } else {
        end = std::min<int>(start + 1, int(text.size()));
    }
    Select({place.Line, start}, {place.Line, end});
    offerPrimarySelection();
    sinceDoubleClick.start();
    doubleClickAt = at;
}

void TBigText::wheelEvent(QWheelEvent* event)
{
    if (!wordWrap) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Wrapped, the wheel turns rows, as many a notch as the desktop says;
    // the parts of a notch add up.
    wheelRows -= event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines();
    const auto rows = int64_t(wheelRows);
    wheelRows -= double(rows);
    if (rows != 0)
        scrollToPlace(hPos, moveRows(top(), rows));
    event->accept();
}

void TBigText::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(CreateContextMenu(event->pos()));
    menu->exec(event->globalPos());
}

void TBigText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        FontChanged(this);
    if (event->type() == QEvent::StyleChange)
        client = {};
    QAbstractScrollArea::changeEvent(event);
}

bool TBigText::viewportEvent(QEvent* event)
{
    bool handled = QAbstractScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        // Qt repaints a resized view whole; a pending move would only
        // carry the new pixels off their place.
        if (shown != Shown::No)
            pending.spoiled = true;
        RecalcRange();
    }
    return handled;
}
