// The exact shapes of the segments: every pixel of a picture is checked
// against the documented cell geometry, filled at pixel centres. Pixels
// that lie within a hair of a shape's edge are left out, since either
// colour is right for them.
#include "LedgadgtPicture.h"

#include <QLineF>
#include <QPolygonF>
#include <vector>

using namespace ledtest;

namespace {

// The documented segment shapes in cell units, segments 1 to 18.
const std::vector<QPolygonF> Polygons = {
    QPolygonF({{2, 2}, {3, 1}, {11, 1}, {12, 2}, {11, 3}, {3, 3}}),
    QPolygonF({{2, 3}, {3, 4}, {3, 12}, {2, 13}, {1, 12}, {1, 4}}),
    QPolygonF({{3.5, 4}, {5.5, 9}, {5.5, 13}, {3.5, 8}}),
    QPolygonF({{7, 3}, {8, 4}, {8, 12}, {7, 13}, {6, 12}, {6, 4}}),
    QPolygonF({{10.5, 4}, {10.5, 8}, {8.5, 13}, {8.5, 9}}),
    QPolygonF({{12, 3}, {13, 4}, {13, 12}, {12, 13}, {11, 12}, {11, 4}}),
    QPolygonF({{2, 14}, {3, 13}, {6, 13}, {7, 14}, {6, 15}, {3, 15}}),
    QPolygonF({{7, 14}, {8, 13}, {11, 13}, {12, 14}, {11, 15}, {8, 15}}),
    QPolygonF({{2, 15}, {3, 16}, {3, 24}, {2, 25}, {1, 24}, {1, 16}}),
    QPolygonF({{5.5, 15}, {5.5, 19}, {3.5, 24}, {3.5, 20}}),
    QPolygonF({{7, 15}, {8, 16}, {8, 24}, {7, 25}, {6, 24}, {6, 16}}),
    QPolygonF({{8.5, 15}, {10.5, 20}, {10.5, 24}, {8.5, 19}}),
    QPolygonF({{12, 15}, {13, 16}, {13, 24}, {12, 25}, {11, 24}, {11, 16}}),
    QPolygonF({{2, 26}, {3, 25}, {11, 25}, {12, 26}, {11, 27}, {3, 27}}),
    QPolygonF({{14, 25}, {16, 25}, {16, 27}, {14, 27}}),
    QPolygonF({{14, 25}, {16, 25}, {16, 27}, {13, 30}, {14, 27}}),
    QPolygonF({{6, 10}, {8, 10}, {8, 12}, {6, 12}}),
    QPolygonF({{6, 16}, {8, 16}, {8, 18}, {6, 18}}),
};

// The centre lines of the same 18 segments for line drawing, in its own units with cells 8 units
// apart. Entry s - 1 belongs to segment s, as in Polygons, so the order must not change.
const std::vector<QLineF> Lines = {
    {2, 2, 6, 2},     {2, 3, 2, 7},   {2, 3, 3.5, 7},  {4, 3, 4, 7},   {6, 3, 4.5, 7},  {6, 3, 6, 7},
    {2, 8, 4, 8},     {4, 8, 6, 8},   {2, 9, 2, 13},   {3.5, 9, 2, 13}, {4, 9, 4, 13},  {4.5, 9, 6, 13},
    {6, 9, 6, 13},    {2, 14, 6, 14}, {7, 14, 7.5, 14}, {7, 14, 6, 16}, {4, 5, 4, 6},   {4, 9, 4, 10},
};

constexpr double Hair = 0.05; // cell units: a fifth of a pixel at the sizes used here

// The edge must have a length, since its square is the divisor; the tables hold no edge with two
// equal ends.
double DistanceToSegment(QPointF p, QLineF edge)
{
    const QPointF d = edge.p2() - edge.p1();
    // The position of the nearest point along the edge, held between its ends. For the edge (0, 0)
    // to (10, 0) and the point (12, 3) it is 1.2, cut to 1, so the distance is measured to (10,
    // 0).
    const double t = std::clamp(QPointF::dotProduct(p - edge.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
    const QPointF nearest = edge.p1() + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Edge means undecided: the pixel centre is too close to the outline for rounding to be
// predictable.
enum class Cover { Outside, Inside, Edge };

Cover PolygonCover(const QPolygonF& shape, QPointF centre)
{
    // The outline is tested before the inside, so a centre near an edge never counts as inside or
    // outside. The remainder joins the last corner to the first, which the tables don't repeat.
    for (int i = 0; i < shape.size(); ++i)
        if (DistanceToSegment(centre, QLineF(shape[i], shape[(i + 1) % shape.size()])) < Hair)
            return Cover::Edge;
    return shape.containsPoint(centre, Qt::OddEvenFill) ? Cover::Inside : Cover::Outside;
}

// A flat-capped line of the given width: a rectangle along the line.
Cover LineCover(QLineF line, double width, QPointF centre)
{
    const QPointF d = line.p2() - line.p1();
    const double length = std::hypot(d.x(), d.y());
    // Two unit vectors, one along the line and one at right angles to it. Below, a is how far the
    // centre lies along the line from its start, and b how far it lies from the line.
    const QPointF along = d / length, across(-along.y(), along.x());
    const double a = QPointF::dotProduct(centre - line.p1(), along);
    const double b = std::abs(QPointF::dotProduct(centre - line.p1(), across));
    const bool nearEnd = (std::abs(a) < Hair || std::abs(a - length) < Hair) && b < width / 2 + Hair;
    const bool nearSide = std::abs(b - width / 2) < Hair && a > -Hair && a < length + Hair;
    if (nearEnd || nearSide)
        return Cover::Edge;
    // For the line (2, 2) to (6, 2) of width 1, the centre (4, 2.4) gives a = 2 and b = 0.4 and is
    // inside; (4, 2.52) was already returned as Edge.
    return a > 0 && a < length && b < width / 2 ? Cover::Inside : Cover::Outside;
}

struct DrawnCell {
    int column;
    std::set<int> lit;  // segments in the lit colour
    std::set<int> drawn; // every segment drawn, lit or unlit
};

struct GeometryCase {
    const char* what;
    TLEDDrawMode mode;
    int size;
};

// "*," is a star carrying a comma, "8." an eight with its point, then a
// colon: between them every segment is drawn, lit or unlit.
TEST(LedGadgetGeometry, EveryPixelFollowsTheSegmentShapes)
{
    const Scheme colours = {"unlit shown", clBlack, clLime, RGB(0, 0, 160)};
    const std::set<int> fourteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    std::set<int> withComma = fourteen, withPoint = fourteen;
    withComma.insert(16);
    withPoint.insert(15);
    // The star and the eight have all 14 segments drawn, plus the comma or the point they carry. A
    // colon's cell has its two dots and no unlit segments.
    const DrawnCell cells[] = {
        {0, {3, 4, 5, 7, 8, 10, 11, 12, 16}, withComma},
        {1, {1, 2, 6, 7, 8, 9, 13, 14, 15}, withPoint},
        {2, {17, 18}, {17, 18}},
    };
    const GeometryCase cases[] = {
        {"polygons", dmPolygon, 5},
        {"lines", dmLine, 4},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool lines = c.mode == dmLine;
        // Pixels per cell unit. Sizes 5 and 4 both come to 4, since polygons use one less than the
        // segment size.
        const int factor = lines ? c.size : c.size - 1;
        const int advance = lines ? 8 * c.size : 17 * (c.size - 1);
        TLEDGadget gadget;
        gadget.SetDrawMode(c.mode);
        gadget.SetUnlitColor(colours.unlit);
        gadget.SetLayout(1, 3, c.size);
        // The cells start one segment size from the left edge, so three advances alone would cut
        // off the end of the last cell. The widths become 3 * 68 + 10 = 214 pixels for polygons
        // and 3 * 32 + 8 = 104 for lines.
        gadget.resize(3 * advance + 2 * c.size, gadget.height());
        gadget.SetText("*,8.:");
        const QImage image = Picture(gadget);

        int checked = 0, wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                TColor expected = colours.back;
                bool edge = false;
                for (const DrawnCell& cell : cells) {
                    // Turns the pixel's centre back into units of this cell. With polygons, pixel
                    // (102, 7) in column 1 gives ((102.5 - 5 - 68) / 4, 7.5 / 4) = (7.375, 1.875),
                    // inside the top bar.
                    const QPointF centre((x + 0.5 - c.size - cell.column * advance) / factor, (y + 0.5) / factor);
                    for (int s : cell.drawn) {
                        const Cover cover = lines ? LineCover(Lines[s - 1], 1.0, centre)
                                                  : PolygonCover(Polygons[s - 1], centre);
                        // One undecided segment is enough to leave the pixel out, even if another
                        // segment clearly covers it.
                        edge = edge || cover == Cover::Edge;
                        if (cover == Cover::Inside)
                            expected = cell.lit.count(s) ? colours.lit : colours.unlit;
                    }
                }
                if (edge)
                    continue;
                ++checked;
                // The mask removes the alpha byte. Every wrong pixel is counted, but just the
                // first five are reported, so a shifted shape doesn't flood the output.
                if ((image.pixel(x, y) & 0xFFFFFFu) != Rgb(expected) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << image.pixel(x, y)
                                  << ", not " << Rgb(expected);
            }
        }
        EXPECT_EQ(wrong, 0);
        // Guards against an empty success: if too many pixels were left out as edges, zero wrong
        // ones would prove little.
        EXPECT_GT(checked, image.width() * image.height() / 2);
    }
}

} // namespace
