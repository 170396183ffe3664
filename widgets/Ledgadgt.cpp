#include "Ledgadgt.h"

#include "platform/Exception.h"
#include "platform/ShortString.h"

#include <QEvent>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Cell geometry in cell units: origin at the cell's top left corner, x to
// the right, y downwards. Segments 1 to 14 are the fourteen bars and
// diagonals, 15 the decimal point, 16 the comma, 17 and 18 the colon dots.
constexpr int SegmentCount = 18;

struct TLEDPoint {
    float X, Y;
};

constexpr std::array<std::array<TLEDPoint, 6>, SegmentCount> PolygonTable{{
    {{{2, 2}, {3, 1}, {11, 1}, {12, 2}, {11, 3}, {3, 3}}},           // top bar
    {{{2, 3}, {3, 4}, {3, 12}, {2, 13}, {1, 12}, {1, 4}}},           // upper left upright
    {{{3.5, 4}, {5.5, 9}, {5.5, 13}, {3.5, 8}}},                     // upper left diagonal
    {{{7, 3}, {8, 4}, {8, 12}, {7, 13}, {6, 12}, {6, 4}}},           // upper middle upright
    {{{10.5, 4}, {10.5, 8}, {8.5, 13}, {8.5, 9}}},                   // upper right diagonal
    {{{12, 3}, {13, 4}, {13, 12}, {12, 13}, {11, 12}, {11, 4}}},     // upper right upright
    {{{2, 14}, {3, 13}, {6, 13}, {7, 14}, {6, 15}, {3, 15}}},        // middle bar, left half
    {{{7, 14}, {8, 13}, {11, 13}, {12, 14}, {11, 15}, {8, 15}}},     // middle bar, right half
    {{{2, 15}, {3, 16}, {3, 24}, {2, 25}, {1, 24}, {1, 16}}},        // lower left upright
    {{{5.5, 15}, {5.5, 19}, {3.5, 24}, {3.5, 20}}},                  // lower left diagonal
    {{{7, 15}, {8, 16}, {8, 24}, {7, 25}, {6, 24}, {6, 16}}},        // lower middle upright
    {{{8.5, 15}, {10.5, 20}, {10.5, 24}, {8.5, 19}}},                // lower right diagonal
    {{{12, 15}, {13, 16}, {13, 24}, {12, 25}, {11, 24}, {11, 16}}},  // lower right upright
    {{{2, 26}, {3, 25}, {11, 25}, {12, 26}, {11, 27}, {3, 27}}},     // bottom bar
    {{{14, 25}, {16, 25}, {16, 27}, {14, 27}}},                      // decimal point
    {{{14, 25}, {16, 25}, {16, 27}, {13, 30}, {14, 27}}},            // comma
    {{{6, 10}, {8, 10}, {8, 12}, {6, 12}}},                          // upper colon dot
    {{{6, 16}, {8, 16}, {8, 18}, {6, 18}}},                          // lower colon dot
}};

constexpr std::array<uint8_t, SegmentCount> VertexCounts{6, 6, 4, 6, 4, 6, 6, 6, 6, 4, 6, 4, 6, 6, 4, 5, 4, 4};

constexpr std::array<std::array<TLEDPoint, 2>, SegmentCount> LineTable{{
    {{{2, 2}, {6, 2}}},
    {{{2, 3}, {2, 7}}},
    {{{2, 3}, {3.5, 7}}},
    {{{4, 3}, {4, 7}}},
    {{{6, 3}, {4.5, 7}}},
    {{{6, 3}, {6, 7}}},
    {{{2, 8}, {4, 8}}},
    {{{4, 8}, {6, 8}}},
    {{{2, 9}, {2, 13}}},
    {{{3.5, 9}, {2, 13}}},
    {{{4, 9}, {4, 13}}},
    {{{4.5, 9}, {6, 13}}},
    {{{6, 9}, {6, 13}}},
    {{{2, 14}, {6, 14}}},
    {{{7, 14}, {7.5, 14}}},
    {{{7, 14}, {6, 16}}},
    {{{4, 5}, {4, 6}}},
    {{{4, 9}, {4, 10}}},
}};

// The characters with segments of their own and their masks: bit 15 lights
// segment 1, bit 14 segment 2, ... bit 0 segment 16. Lower-case letters
// share the capitals' masks; every other character is a blank cell.
constexpr char CharIndexTable[] = "*+,-./0123456789:<>ABCDEFGHIJKLMNOPQRSTUVWXYZ\\";

constexpr std::array<uint16_t, sizeof CharIndexTable - 1> MaskTable{
    0x3B70, 0x1320, 0x0001, 0x0300, 0x0002, 0x0840,                                 // * + , - . /
    0xCCCC, 0x1020, 0x8784, 0x870C, 0x4708, 0xC30C, 0xC38C, 0x8408, 0xC78C, 0xC70C, // 0 to 9
    0xFFFF, 0x0810, 0x2040,                                                         // : < >
    0xC788, 0x952C, 0xC084, 0x942C, 0xC384, 0xC380, 0xC18C, 0x4788, 0x9024,         // A to I
    0x048C, 0x4A90, 0x4084, 0x6C88, 0x6498, 0xC48C, 0xC780, 0xC49E, 0xC790,         // J to R
    0xC214, 0x9020, 0x448C, 0x48C0, 0x44D8, 0x2850, 0x2820, 0x8844,                 // S to Z
    0x2010,                                                                         // backslash
};

// The colon's mask is a marker: the cell shows only the two colon dots.
constexpr uint16_t ColonMask = 0xFFFF;
constexpr int PointSegment = 14; // zero-based: the decimal point, then the comma

struct CharMasks {
    std::array<uint16_t, 128> mask{};
    std::array<bool, 128> displayable{};
};

constexpr CharMasks MakeCharMasks()
{
    CharMasks table;
    for (size_t i = 0; i < MaskTable.size(); ++i) {
        const auto c = size_t(CharIndexTable[i]);
        table.mask[c] = MaskTable[i];
        table.displayable[c] = true;
        if (c >= 'A' && c <= 'Z') {
            table.mask[c - 'A' + 'a'] = MaskTable[i];
            table.displayable[c - 'A' + 'a'] = true;
        }
    }
    return table;
}

constexpr CharMasks Chars = MakeCharMasks();

bool IsDisplayable(char32_t c) { return c < Chars.displayable.size() && Chars.displayable[c]; }
uint16_t MaskOf(char32_t c) { return c < Chars.mask.size() ? Chars.mask[c] : 0; }
bool IsPointOrComma(char32_t c) { return c == '.' || c == ','; }

// Nearest integer, an exact half going to the even neighbour.
int RoundHalfEven(double value)
{
    double rounded = std::floor(value + 0.5);
    if (rounded - value == 0.5 && std::fmod(rounded, 2.0) != 0)
        rounded -= 1;
    return int(rounded);
}

QPoint Scaled(TLEDPoint point, int factor)
{
    return {RoundHalfEven(double(point.X) * factor), RoundHalfEven(double(point.Y) * factor)};
}

uint32_t RgbOf(const QColor& color) { return color.rgb() & 0xFFFFFFu; }

// One paint: the segments scaled to pixels, the resolved colours, and the
// part of the control that needs drawing.
class CellPainter {
public:
    CellPainter(QPainter& painter, const QRect& area, bool lines, int segmentSize, const QColor& back,
                const QColor& lit, const QColor& unlit)
        : painter(painter), area(area), lines(lines), segmentSize(segmentSize), lit(lit), unlit(unlit),
          drawLit(RgbOf(lit) != RgbOf(back)), drawUnlit(RgbOf(unlit) != RgbOf(back))
    {
        const int factor = lines ? segmentSize : segmentSize - 1;
        for (int s = 0; s < SegmentCount; ++s) {
            if (lines) {
                segmentLines[s] = QLine(Scaled(LineTable[s][0], factor), Scaled(LineTable[s][1], factor));
                bounds |= QRect(segmentLines[s].p1(), segmentLines[s].p2()).normalized();
            } else {
                for (int v = 0; v < VertexCounts[s]; ++v) {
                    polygons[s][v] = Scaled(PolygonTable[s][v], factor);
                    bounds |= QRect(polygons[s][v], polygons[s][v]);
                }
            }
        }
        // Room for the pen's width around the lines, and for edge pixels.
        bounds.adjust(-segmentSize, -segmentSize, segmentSize, segmentSize);
    }

    // A cell at x or further right has nothing inside the area.
    bool PastArea(int x) const { return x + bounds.left() > area.right(); }

    void DrawCell(int x, int y, uint16_t mask)
    {
        if (!area.intersects(bounds.translated(x, y)))
            return;
        if (mask == ColonMask) {
            if (drawLit) {
                DrawSegment(16, x, y, lit);
                DrawSegment(17, x, y, lit);
            }
            return;
        }
        for (int s = 0; s < 16; ++s) {
            const bool on = mask & (0x8000u >> s);
            if (on ? drawLit : (drawUnlit && s < PointSegment))
                DrawSegment(s, x, y, on ? lit : unlit);
        }
    }

private:
    void DrawSegment(int s, int x, int y, const QColor& color)
    {
        const QPoint offset(x, y);
        if (lines) {
            painter.setPen(QPen(color, segmentSize, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(segmentLines[s].translated(offset));
            return;
        }
        QPoint points[6];
        for (int v = 0; v < VertexCounts[s]; ++v)
            points[v] = polygons[s][v] + offset;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(points, VertexCounts[s]);
    }

    QPainter& painter;
    const QRect area;
    const bool lines;
    const int segmentSize;
    const QColor lit, unlit;
    const bool drawLit, drawUnlit;
    std::array<std::array<QPoint, 6>, SegmentCount> polygons{};
    std::array<QLine, SegmentCount> segmentLines{};
    QRect bounds;
};

void CheckSegmentSize(int size)
{
    if (size < 1 || size > 16)
        throw ERangeError(QStringLiteral("LED segment size %1 is outside 1 to 16").arg(size));
}

} // namespace

TLEDGadget::TLEDGadget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(layoutSize);
}

void TLEDGadget::SetBackColor(TColor color)
{
    if (color == backColor)
        return;
    backColor = color;
    update();
}

void TLEDGadget::SetUnlitColor(TColor color)
{
    if (color == unlitColor)
        return;
    unlitColor = color;
    update();
}

void TLEDGadget::SetLitColor(TColor color)
{
    if (color == litColor)
        return;
    litColor = color;
    update();
}

void TLEDGadget::SetDrawMode(TLEDDrawMode mode)
{
    if (mode == drawMode)
        return;
    drawMode = mode;
    SetLayout(rows, digits, segmentSize);
}

void TLEDGadget::SetDrawOnScreen(bool on)
{
    drawOnScreen = on;
    update();
}

void TLEDGadget::SetSegmentSize(int size)
{
    CheckSegmentSize(size);
    if (size != segmentSize)
        SetLayout(rows, digits, size);
}

void TLEDGadget::SetDigits(int16_t count)
{
    if (count != digits)
        SetLayout(rows, count, segmentSize);
}

void TLEDGadget::SetLayout(int16_t rowCount, int16_t digitCount, int size)
{
    CheckSegmentSize(size);
    rows = rowCount;
    digits = digitCount;
    segmentSize = TSegmentSize(size);
    int width, height;
    if (size == 1) {
        width = digits * 9;
        height = rows * 20;
    } else if (drawMode == dmPolygon) {
        width = digits * 17 * (size - 1);
        height = rows * 30 * (size - 1);
    } else {
        width = digits * 9 * size - 7 * size;
        height = rows * 20 * size;
    }
    layoutSize = QSize(std::max(width, 0), std::max(height, 0));
    resize(layoutSize);
    updateGeometry();
    update();
}

void TLEDGadget::SetText(const QString& value)
{
    const QString cut = ShortString::fromQString(value).toQString();
    if (cut == text)
        return;
    text = cut;
    repaint();
}

void TLEDGadget::paintEvent(QPaintEvent* event)
{
    QPainter screen(this);
    const QRect area = event->rect();
    if (!drawOnScreen) {
        // The whole picture is built off screen and copied in one go, so
        // the display never flickers through the ground colour.
        const qreal ratio = devicePixelRatioF();
        QImage bitmap(area.size() * ratio, QImage::Format_RGB32);
        if (!bitmap.isNull()) {
            bitmap.setDevicePixelRatio(ratio);
            {
                QPainter offscreen(&bitmap);
                offscreen.translate(-area.topLeft());
                Draw(offscreen, area);
            }
            screen.setCompositionMode(QPainter::CompositionMode_Source);
            screen.drawImage(area.topLeft(), bitmap);
            return;
        }
        // Out of memory for the bitmap: paint straight onto the control.
    }
    Draw(screen, area);
}

void TLEDGadget::Draw(QPainter& painter, const QRect& area)
{
    const int size = segmentSize;
    const bool lines = drawMode == dmLine || size == 1;
    const int advance = lines ? 8 * size : 17 * (size - 1);
    const int rowHeight = lines ? 20 * size : 30 * (size - 1);
    const QPalette& colors = palette();
    const QColor back = ColorToQColor(backColor, colors);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), back);
    // A control made smaller than its cells (a window made lower scales its
    // controls) shows all of them, shrunk to fit, rather than cut off.
    const qreal fit = std::min({qreal(width()) / std::max(layoutSize.width(), 1),
                                qreal(height()) / std::max(layoutSize.height(), 1), qreal(1)});
    QRect cellArea = area;
    if (fit < 1) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(fit, fit);
        cellArea = QTransform::fromScale(1 / fit, 1 / fit).mapRect(area).adjusted(-1, -1, 1, 1);
    }
    CellPainter cells(painter, cellArea, lines, size, back, ColorToQColor(litColor, colors),
                      ColorToQColor(unlitColor, colors));

    int x = size, y = 0, row = 1, used = 0;
    uint16_t lastMask = 0; // the cell drawn last, which a point or comma joins
    const auto drawCell = [&](uint16_t mask) {
        cells.DrawCell(x, y, mask);
        lastMask = mask;
        x += advance;
    };
    const auto nextRow = [&] {
        if (++row > rows)
            return false;
        y += rowHeight;
        x = size;
        used = 0;
        return true;
    };
    const auto fillRow = [&] {
        for (; used < digits && !cells.PastArea(x); ++used)
            drawCell(0);
    };

    // A point or comma joins the cell before it in its row, even the row's
    // last; at the start of a row (the text's first character included) or
    // after another point or comma it takes a blank cell of its own.
    char32_t previous = 0;
    for (const char32_t c : text.toUcs4()) {
        if (IsDisplayable(c)) {
            if (IsPointOrComma(c) && !IsPointOrComma(previous) && used > 0) {
                x -= advance;
                drawCell(lastMask | MaskOf(c));
            } else {
                if (used >= digits && !nextRow())
                    return;
                drawCell(MaskOf(c));
                ++used;
            }
        } else if (c == U'\r') {
            fillRow();
            if (!nextRow())
                return;
        } else if (c != U'\n') {
            if (used >= digits && !nextRow())
                return;
            drawCell(0);
            ++used;
        }
        previous = c;
    }
    fillRow();
    while (nextRow() && y <= cellArea.bottom())
        fillRow();
}

void TLEDGadget::mousePressEvent(QMouseEvent* event)
{
    pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TLEDGadget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit OnClick();
}

void TLEDGadget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click gives no click of its own.
    pressed = false;
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
}

TLEDClock::TLEDClock(QWidget* parent) : TLEDGadget(parent)
{
    connect(&timer, &TTimer::OnTimer, this, qOverload<>(&TLEDClock::TimerTick));
    timer.SetInterval(interval);
    timer.SetEnabled(true);
    SetDigits(8);
    TimerTick();
}

TLEDClock::~TLEDClock() = default;

void TLEDClock::SetInterval(uint16_t milliseconds)
{
    if (milliseconds == interval)
        return;
    interval = milliseconds;
    timer.SetInterval(milliseconds);
}

void TLEDClock::SetShowSeconds(bool on)
{
    if (on == showSeconds)
        return;
    showSeconds = on;
    SetDigits(on ? 8 : 5);
    update();
}

bool TLEDClock::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void TLEDClock::SetEnabled(bool on)
{
    setEnabled(on);
}

void TLEDClock::changeEvent(QEvent* event)
{
    // The clock's own flag, not a disabled parent, switches its timer.
    if (event->type() == QEvent::EnabledChange)
        timer.SetEnabled(Enabled());
    TLEDGadget::changeEvent(event);
}

QString TLEDClock::TimeFormat()
{
    return WithoutTimeZone(QLocale().timeFormat(QLocale::LongFormat));
}

void TLEDClock::TimerTick()
{
    TimerTick(CurrentTime());
}

void TLEDClock::TimerTick(QTime now)
{
    const QTime time(now.hour(), now.minute(), now.second());
    const double dayFraction = time.msecsSinceStartOfDay() / 86400000.0;
    if (dayFraction != lastTime) {
        lastTime = dayFraction;
        QString shownText = QLocale().toString(time, TimeFormat());
        if (shownText.size() >= 2 && !shownText[1].isDigit())
            shownText.prepend(u' '); // keeps a one-digit hour in the hour's second cell
        SetText(shownText);
    }
    emit OnTimer();
}

QString WithoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            result += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u't')
            ++i;
        // The brackets and blanks that set the zone apart go with it.
        if (result.endsWith(u'(') && i + 1 < format.size() && format[i + 1] == u')') {
            result.chop(1);
            ++i;
        }
        while (!result.isEmpty() && result.back().isSpace())
            result.chop(1);
        if (result.isEmpty())
            while (i + 1 < format.size() && format[i + 1].isSpace())
                ++i;
    }
    return result;
}
