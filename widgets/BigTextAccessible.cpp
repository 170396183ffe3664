/*
 * Presents a TBigText view to assistive technology as one read-only, multi-line text addressed by
 * UTF-16 offsets, with a line feed between lines. A factory registered with Qt makes an adapter
 * for a view, and the adapter's offset queries build a fresh table of line starts, which
 * translates between offsets and line numbers. No table outlives its call, so nothing has to be
 * invalidated when lines are added or purged, but building one reads every line of the view. For
 * the same reason an offset kept by a client can name other text after a purge.
 */
#include "BigTextAccessible.h"

#include "BigText.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// The view's text as assistive technology counts it: where each line
// starts, in UTF-16 units as Qt's text interfaces count.
class TextLayout {
public:
    explicit TextLayout(const TBigText& view) : view(view)
    {
        // Count() is -1 when the view's two stores differ. The loop then does not run and the text
        // counts as empty, and the max keeps the -1 from becoming a huge size in reserve.
        const int32_t count = view.Count();
        starts.reserve(size_t(std::max(count, 0)));
        int at = 0;
        for (int32_t line = 0; line < count; ++line) {
            starts.push_back(at);
            // The extra one is the line feed. For the lines "ab", "" and "c" the starts are 0, 3
            // and 4, and `at` ends at 6.
            at += int(lineText(line).size()) + 1;
        }
        // The last line has no line feed after it, so one is taken off again: 5 in the example
        // above.
        total = count > 0 ? at - 1 : 0;
    }

    int Lines() const { return int(starts.size()); }
    int Total() const { return total; }
    QString lineText(int32_t line) const { return view.LineText(line).toQString(); }
    int Start(int line) const { return starts[size_t(line)]; }
    // Where the line's text ends, before its line feed.
    int End(int line) const { return line + 1 < Lines() ? Start(line + 1) - 1 : total; }
    // The line an offset falls in (a line feed belongs to the line it ends).
    int LineAt(int offset) const
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        return std::max(int(after - starts.begin()) - 1, 0);
    }

private:
    // The starts are a snapshot while lineText reads the live view, so a layout is valid only as
    // long as the lines stay unchanged.
    const TBigText& view;
    std::vector<int> starts;
    int total = 0;
};

QString colourText(const QColor& colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

class BigTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit BigTextAccessible(TBigText* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The result is a void pointer, so the cast to the exact base matters: with two bases, the
    // text interface need not lie at the address of `this`.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.focusable = true;
        return state;
    }

    // A view without an accessible name of its own is announced by its tool tip.
    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return view().toolTip();
        return own;
    }

    // --- selection: none ---
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}

    // --- the caret: the topmost line shown ---
    int cursorPosition() const override
    {
        const TextLayout layout(view());
        // The min keeps the index inside the table whatever the scroll position is.
        return layout.Lines() > 0 ? layout.Start(std::min(int(view().VPos()), layout.Lines() - 1)) : 0;
    }
    // Moves the caret only by scrolling, so cursorPosition stays as it was when the wanted line is
    // already in view.
    void setCursorPosition(int position) override { scrollToSubstring(position, position); }

    // --- text ---
    int characterCount() const override { return TextLayout(view()).Total(); }

    QString text(int startOffset, int endOffset) const override
    {
        const TextLayout layout(view());
        // The start is clamped first because it is the lower bound for the end. A reversed range
        // thus becomes empty.
        startOffset = std::clamp(startOffset, 0, layout.Total());
        endOffset = std::clamp(endOffset, startOffset, layout.Total());
        if (layout.Lines() == 0 || startOffset == endOffset)
            return {};
        // Only the lines the range touches are read.
        const int first = layout.LineAt(startOffset);
        // The end offset is exclusive, so the line is looked up by the last character inside the
        // range.
        const int last = layout.LineAt(endOffset - 1);
        QString part;
        for (int line = first; line <= last; ++line) {
            if (line > first)
                part += QLatin1Char('\n');
            part += layout.lineText(line);
        }
        // `part` begins at the start of line `first`, so the offset is made relative to it. With
        // starts 0, 3 and 4, the range 4 to 5 reads only "c" and takes one character from position
        // 0.
        return part.mid(startOffset - layout.Start(first), endOffset - startOffset);
    }

    // Lines are the view's lines; other boundaries are Qt's over the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        // Qt's default works through characterCount and text, so it needs nothing more from this
        // class.
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        return lineOf(TextLayout(view()), offset, 0, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
        return lineOf(TextLayout(view()), offset, -1, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
        return lineOf(TextLayout(view()), offset, 1, startOffset, endOffset);
    }

    // --- geometry, in screen coordinates ---
    QRect characterRect(int offset) const override
    {
        const TextLayout layout(view());
        if (layout.Lines() == 0)
            return {};
        const int line = layout.LineAt(offset);
        const QString text = layout.lineText(line);
        const int column = std::clamp(offset - layout.Start(line), 0, int(text.size()));
        const QFontMetrics metrics(view().font());
        const int x = metrics.horizontalAdvance(text.left(column)) - view().HPos() * view().CharWidth();
        const int y = (line - view().VPos()) * view().LineHeight();
        // An offset on a line feed or at the end of the text has no character to measure, and gets
        // a width of 1 so that the rectangle is not empty.
        const int width = column < text.size() ? metrics.horizontalAdvance(text.at(column)) : 1;
        const QRect inView(x, y, width, view().LineHeight());
        return QRect(view().viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const TextLayout layout(view());
        const QPoint inView = view().viewport()->mapFromGlobal(point);
        if (layout.Lines() == 0 || !view().viewport()->rect().contains(inView))
            return -1;
        // The max guards the division against a line height of zero.
        const int line = view().VPos() + inView.y() / std::max(int(view().LineHeight()), 1);
        if (line >= layout.Lines())
            return -1;
        const QString text = layout.lineText(line);
        const QFontMetrics metrics(view().font());
        const int x = inView.x() + view().HPos() * view().CharWidth();
        int column = 0;
        // Measures growing prefixes rather than adding up single characters, so kerning is
        // counted. With characters 8 pixels wide and x at 20, the prefixes of 8 and 16 fit and 24
        // does not, which gives column 2. Right of the text, the column is the line's length.
        while (column < text.size() && metrics.horizontalAdvance(text.left(column + 1)) <= x)
            ++column;
        return layout.Start(line) + column;
    }

    void scrollToSubstring(int startIndex, int) override
    {
        const TextLayout layout(view());
        if (layout.Lines() == 0)
            return;
        const int line = layout.LineAt(startIndex);
        TBigText& shown = view();
        // A line already among the whole rows is left where it is. Otherwise it is requested as
        // the top line, which ScrollTo limits to its range, and the horizontal position is kept.
        if (line < shown.VPos() || line >= shown.VPos() + std::max(int(shown.VisibleRows()), 1))
            shown.ScrollTo(shown.HPos(), line);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const TextLayout layout(view());
        if (layout.Lines() == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        const int line = layout.LineAt(offset);
        *startOffset = layout.Start(line);
        *endOffset = layout.End(line);
        const TTextAttributes& record = view().LineAttributes(line);
        // Both colours go through the view's palette, since a TColor can stand for a system
        // colour.
        return QStringLiteral("fg-color:%1;bg-color:%2;")
            .arg(colourText(ColorToQColor(record.Foreground, view().palette())),
                 colourText(ColorToQColor(record.Background, view().palette())));
    }

private:
    // The cast holds because the constructor accepts only a TBigText.
    TBigText& view() const { return *static_cast<TBigText*>(widget()); }

    // The line step lines from the one offset falls in, with the line feed
    // that ends it, as Qt's text boundaries give lines.
    static QString lineOf(const TextLayout& layout, int offset, int step, int* startOffset, int* endOffset)
    {
        *startOffset = *endOffset = -1;
        // An offset equal to the total is accepted: it is the place after the last character, on
        // the last line. On failure both offsets stay -1.
        if (layout.Lines() == 0 || offset < 0 || offset > layout.Total())
            return {};
        const int line = layout.LineAt(offset) + step;
        if (line < 0 || line >= layout.Lines())
            return {};
        *startOffset = layout.Start(line);
        // Only the last line lacks a line feed. With "ab", "" and "c", one step on from offset 0
        // gives the range 3 to 4 and the text of a single line feed.
        const bool last = line + 1 == layout.Lines();
        *endOffset = last ? layout.End(line) : layout.End(line) + 1;
        return last ? layout.lineText(line) : layout.lineText(line) + QLatin1Char('\n');
    }
};

// Qt asks with the class names along the object's inheritance chain, so classes derived from
// TBigText are served too. A null result lets other factories try, and Qt owns the interface that
// is returned.
QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TBigText") && object && object->isWidgetType())
        return new BigTextAccessible(static_cast<TBigText*>(object));
    return nullptr;
}

} // namespace

void InstallBigTextAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}
