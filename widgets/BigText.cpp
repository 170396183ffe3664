#include "BigText.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// Each line is one allocation: its record, then its NUL-terminated text.
// `Attributes` refers to the start and `Lines` to the text, and the line is
// released through its record.
namespace {

constexpr size_t TextOffset = sizeof(TTextAttributes);

char* textOf(TTextAttributes* record)
{
    return reinterpret_cast<char*>(record) + TextOffset;
}

struct KeyBinding {
    int key;
    bool ctrlAlone;
    int bar;
    int code;
};

// First match wins. A Ctrl-alone entry matches only when the modifiers are
// exactly Ctrl; every other entry only when they are not.
constexpr KeyBinding KeyTable[] = {
    {Qt::Key_Left, false, 0, 0},   {Qt::Key_Right, false, 0, 1}, {Qt::Key_Left, true, 0, 2},
    {Qt::Key_Right, true, 0, 3},   {Qt::Key_Home, false, 0, 6},  {Qt::Key_End, false, 0, 7},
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
}

TBigText::~TBigText()
{
    releaseAll();
}

// --- lines ---

void TBigText::AddLine(const ShortString& text, TColor foreground, TColor background, bool repaint)
{
    // What the new line changes on the screen waits for the next frame.
    const QScopedValueRollback<bool> arrival(arriving, true);
    int32_t before = lines.Count();
    bool wasAtEnd = hPos == 0 && vPos == std::max(0, before - visibleRows);
    bool purged = false;
    if (maxLines != 0 && (before >= maxLines || before > LineGuard)) {
        if (purgeLines == 0)
            throw ERangeError(QStringLiteral("Maximum line count at line %1").arg(before));
        purge();
        purged = true;
    }
    if (!storeLine(text, foreground, background)) {
        if (purgeLines == 0)
            throw EOutOfResources(QStringLiteral("Out of Memory at line %1").arg(lines.Count()));
        purge();
        purged = true;
        if (!storeLine(text, foreground, background))
            throw EOutOfResources(QStringLiteral("Out of Memory at line %1").arg(lines.Count()));
    }
    if (repaint)
        showNewLine(wasAtEnd && !purged);
    else
        updateLine(lines.Count() - 1);
}

void TBigText::AddStyledLine(const ShortString& text, TColor foreground, TColor background, uint8_t justification,
                             uint8_t fontStyle)
{
    const QScopedValueRollback<bool> arrival(arriving, true);
    AddLine(text, foreground, background, true);
    TTextAttributes& record = *static_cast<TTextAttributes*>(attributes.Get(attributes.Count() - 1));
    record.Justification = justification;
    record.FontStyle = fontStyle;
    // Only the new line looks different, and its row is painted afresh: the
    // rest of the view stays as AddLine left it instead of being repainted
    // for every message.
    updateLine(attributes.Count() - 1);
}

void TBigText::SetLineJustification(int32_t index, uint8_t justification, bool repaint)
{
    static_cast<TTextAttributes*>(attributes.Get(index))->Justification = justification;
    if (repaint)
        invalidateAll();
}

void TBigText::SetLineStyle(int32_t index, uint8_t fontStyle, bool repaint)
{
    static_cast<TTextAttributes*>(attributes.Get(index))->FontStyle = fontStyle;
    if (repaint)
        invalidateAll();
}

void TBigText::Clear()
{
    releaseAll();
    lines.Clear();
    attributes.Clear();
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

bool TBigText::storeLine(const ShortString& text, TColor foreground, TColor background)
{
    // The copy ends at the first NUL, as the stored text is NUL-terminated.
    size_t length = strnlen(text.data(), size_t(text.length()));
    void* memory = BigTextReallocate(nullptr, TextOffset + length + 1);
    if (!memory)
        return false;
    auto* record = new (memory) TTextAttributes{foreground, background, tjLeft, 0};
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
    for (TBigText* view : {this, &other}) {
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
    int32_t row = line - vPos;
    if (row >= 0 && row <= pageLines)
        invalidate(QRect(0, row * lineHeight, viewport()->width(), lineHeight));
}

void TBigText::RecalcRange()
{
    const QSize client = clientSize();
    visibleCols = client.width() / charWidth;
    visibleRows = client.height() / lineHeight;
    pageLines = visibleRows;
    hMax = std::max(0, MaxColumns - visibleCols);
    vMax = std::max(0, lines.Count() - visibleRows);
    ScrollTo(std::min(hPos, hMax), std::min(vPos, vMax));
    updateBars();
}

// Asking the bars for their extent is a style query, which costs more than
// the rest of an added line; so the answer is kept while the view's size, its
// bars and its style stay as they are.
QSize TBigText::clientSize()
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
    x = std::max(0, std::min(hMax, x));
    y = std::max(0, std::min(vMax, y));
    if (x == hPos && y == vPos)
        return;
    int64_t dx = int64_t(charWidth) * (hPos - x);
    int64_t dy = int64_t(lineHeight) * (vPos - y);
    hPos = x;
    vPos = y;
    updateBars();
    movePicture(dx, dy);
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
        viewport()->update();
        return;
    }
    viewport()->scroll(int(change.dx), int(change.dy));
    viewport()->update(change.dirty);
}

void TBigText::DoScroll(int bar, int code, int32_t thumb)
{
    if (bar != 0 && bar != 1)
        return;
    int32_t x = hPos;
    int32_t y = vPos;
    int32_t& position = bar == 0 ? x : y;
    int32_t page = bar == 0 ? visibleCols / 2 : visibleRows;
    int32_t end = bar == 0 ? hMax : vMax;
    // Computed in 64 bits and clamped by ScrollTo, so no request overflows.
    int64_t wanted = position;
    switch (code) {
    case 0: wanted -= 1; break;
    case 1: wanted += 1; break;
    case 2: wanted -= page; break;
    case 3: wanted += page; break;
    case 4:
    case 5: wanted = thumb; break;
    case 6: wanted = 0; break;
    case 7: wanted = end; break;
    default: break;
    }
    position = int32_t(std::clamp<int64_t>(wanted, 0, end));
    ScrollTo(x, y);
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
    int32_t count = std::min(lines.Count(), attributes.Count());
    // Rows that the area touches, down to the partly visible one under the
    // last full row.
    int32_t first = vPos + std::max(0, area.top()) / lineHeight;
    int32_t last = std::min({count - 1, vPos + pageLines, vPos + area.bottom() / lineHeight});
    if (first > last)
        return;
    painter.translate(-hPos * charWidth, 0);
    // The strip of a line spans the whole 255-column extent, so that a
    // right-aligned text ends where the extent ends. It does not grow by
    // HPos pixels as well: that would push right-aligned and centred text
    // further out with every column scrolled, out of reach at the last
    // column and off the place the moved pixels show it at.
    const int right = viewport()->width() + hMax * charWidth;
    const QFont base = font();
    for (int32_t line = first; line <= last; ++line)
        drawLine(painter, line, line - vPos, base, right);
}

void TBigText::drawLine(QPainter& painter, int32_t line, int32_t row, const QFont& base, int right) const
{
    const TTextAttributes& record = *static_cast<const TTextAttributes*>(attributes.Get(line));
    const char* text = static_cast<const char*>(lines.Get(line));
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
    painter.setFont(styled);
    painter.setPen(ColorToQColor(record.Foreground, palette()));
    const QColor background = ColorToQColor(record.Background, palette());
    const QRect strip(0, row * lineHeight, right, lineHeight);
    if (fillBack)
        painter.fillRect(strip, background);
    // Opaque character cells: the text's own extent gets the line's background.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
    int alignment = record.Justification == tjCenter ? Qt::AlignHCenter
                    : record.Justification == tjRight ? Qt::AlignRight
                                                      : Qt::AlignLeft;
    // Single line, no tab stops. The lines are what servers and users wrote,
    // so an ampersand is drawn as itself, not taken as a shortcut mark.
    painter.drawText(strip, Qt::TextSingleLine | Qt::AlignTop | alignment,
                     DecodeReceived(text));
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
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    client = {};
    RecalcRange();
    invalidateAll();
}

// --- events ---

void TBigText::keyPressEvent(QKeyEvent* event)
{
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
    QAbstractScrollArea::mousePressEvent(event);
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
