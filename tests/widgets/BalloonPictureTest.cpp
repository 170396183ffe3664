/*
 * Checks the drawing of a balloon hint pixel by pixel on plain images, without opening a window. A
 * test paints a balloon over a noise background with BalloonPicture and compares the result with
 * that background, so a changed pixel can be told from an untouched one. The places to look at
 * come from ComputeShape, which the first test pins to fixed numbers. The size, placement and
 * depth given to ComputeShape must be those the picture was painted with, or the test looks at
 * another balloon's edges. The last test holds BalloonMask against pictures over two different
 * backgrounds.
 */
#include "widgets/BalloonPicture.h"
#include "tests/support/QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// These two must stay outside the ranges Background draws from, or a balloon pixel could pass for
// an untouched one.
constexpr QRgb Fill = qRgb(255, 255, 128);
constexpr QRgb Frame = qRgb(0, 0, 160);
constexpr QRgb Black = qRgb(0, 0, 0);
const QSize Client(160, 80);

// A background no balloon colour can be mistaken for.
QImage Background(QSize size, quint32 seed)
{
    // A fixed seed gives the same noise on every run, so a failure can be repeated; different
    // seeds give different pictures, which the mask test needs.
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    // Red and green stay within 64 to 191 and blue within 64 to 127. Fill has red 255, Frame and
    // Black have red 0, so none of the three can occur here.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(64 + random.bounded(128), 64 + random.bounded(128), 64 + random.bounded(64)));
    return image;
}

// The defaults, depth 8 and rounded corners, match the ComputeShape calls in the tests that pass
// only a placement.
TBalloonLook Look(TBalloonPosition position, int shadowDepth = 8, TBalloonShape shape = bsRoundRect)
{
    TBalloonLook look;
    look.position = position;
    look.shape = shape;
    look.shadowDepth = shadowDepth;
    look.fill = QColor(Fill);
    look.frame = QColor(Frame);
    look.textColor = Qt::black;
    look.font = QFont(QStringLiteral("MS Sans Serif"), 8);
    look.text = QStringLiteral("Hint");
    return look;
}

// The placement's value is the index, so the names must stand in the order of the enumerators,
// starting at 0.
const char* Name(TBalloonPosition position)
{
    static const char* const names[] = {"bpAboveLeft", "bpAboveRight", "bpBelowLeft", "bpBelowRight"};
    return names[position];
}

constexpr TBalloonPosition AllPositions[] = {bpAboveLeft, bpAboveRight, bpBelowLeft, bpBelowRight};

// The body's rectangle and the tail's box.
struct TBalloonBoxes {
    QRect body;
    QRect tail;
    bool contains(int x, int y) const { return body.contains(x, y) || tail.contains(x, y); }
    TBalloonBoxes translated(int dx, int dy) const { return {body.translated(dx, dy), tail.translated(dx, dy)}; }
};

// Gives the smallest upright boxes around body and tail. The tail's box is larger than the
// triangle itself, so a pixel inside it may still show the screen.
TBalloonBoxes BalloonBoxes(const TBalloonOutline& outline)
{
    // QRect spans whole pixels, so each corner enters as a 1 x 1 rectangle and ends up inside the
    // box. For bpAboveLeft at depth 8 the corners (152, 72), (131, 52) and (111, 52) give x from
    // 111 to 152 and y from 52 to 72.
    QRect tail(outline.tail[0], QSize(1, 1));
    for (const QPoint& corner : outline.tail)
        tail |= QRect(corner, QSize(1, 1));
    return {outline.body, tail};
}

// The parity is counted from the picture's top left corner, not from the shadow's, so the pattern
// does not shift with placement or depth.
bool DitherBlack(int x, int y)
{
    return (x + y) % 2 == 0;
}

TEST(BalloonShape, BodyTailSeamAndTextForEachPlacement)
{
    // A 160 x 80 window with an 8-pixel shadow.
    struct Case {
        TBalloonPosition position;
        QRect body;
        QPoint tip, a, b;
        QRect seam;
        QRect text;
    };
    // The body is 160 - 8 - 15 = 137 wide and 80 - 8 - 19 = 53 high: the shadow takes 8 each way,
    // the tail 15 at the side and 19 above or below. The text lies 10 pixels inside the body on
    // each side, 137 - 20 = 117 by 53 - 20 = 33. The seam stays strictly between a and b, for
    // bpAboveLeft columns 113 to 129 between 111 and 131.
    const Case cases[] = {
        {bpAboveLeft, QRect(0, 0, 137, 53), {152, 72}, {131, 52}, {111, 52}, QRect(113, 52, 17, 2), QRect(10, 10, 117, 33)},
        {bpAboveRight, QRect(15, 0, 137, 53), {0, 72}, {21, 52}, {41, 52}, QRect(22, 52, 18, 2), QRect(25, 10, 117, 33)},
        {bpBelowLeft, QRect(0, 19, 137, 53), {152, 0}, {131, 19}, {111, 19}, QRect(113, 19, 17, 2), QRect(10, 29, 117, 33)},
        {bpBelowRight, QRect(15, 19, 137, 53), {0, 0}, {21, 19}, {41, 19}, QRect(22, 19, 18, 2), QRect(25, 29, 117, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.position));
        const TBalloonOutline outline = ComputeShape(Client, c.position, 8);
        EXPECT_EQ(outline.body, c.body);
        EXPECT_EQ(outline.tail[0], c.tip);
        EXPECT_EQ(outline.tail[1], c.a);
        EXPECT_EQ(outline.tail[2], c.b);
        EXPECT_EQ(outline.seam, c.seam);
        EXPECT_EQ(outline.text, c.text);
    }
}

TEST(BalloonPicture, BalloonInTheHintColourWithAOnePixelOutlineAndTheTipDrawn)
{
    const QImage back = Background(Client, 1);
    for (TBalloonShape shape : {bsRoundRect, bsRectangle}) {
        for (TBalloonPosition position : AllPositions) {
            SCOPED_TRACE(testing::Message() << Name(position) << (shape == bsRectangle ? " rectangle" : " round"));
            const QImage picture = BalloonPicture(back, Look(position, 8, shape));
            const TBalloonOutline outline = ComputeShape(Client, position, 8);
            const QRect body = outline.body;
            // The middles of the sides keep clear of rounded corners and of the tail. For
            // bpAboveLeft midX is 68, while the tail's base runs from 111 to 131.
            const int midX = body.center().x();
            const int midY = body.center().y();
            // Each side: outline on the edge, fill just inside.
            EXPECT_EQ(picture.pixel(body.left(), midY), Frame);
            EXPECT_EQ(picture.pixel(body.left() + 1, midY), Fill);
            EXPECT_EQ(picture.pixel(body.right(), midY), Frame);
            EXPECT_EQ(picture.pixel(body.right() - 1, midY), Fill);
            EXPECT_EQ(picture.pixel(midX, body.top()), Frame);
            EXPECT_EQ(picture.pixel(midX, body.top() + 1), Fill);
            EXPECT_EQ(picture.pixel(midX, body.bottom()), Frame);
            EXPECT_EQ(picture.pixel(midX, body.bottom() - 1), Fill);
            // Outside the left and top sides lies the untouched screen.
            if (body.left() > 0) {
                // Only the placements to the right leave columns left of the body. The shadow
                // falls right and down, so it cannot reach these pixels, nor the row above the
                // body.
                EXPECT_EQ(picture.pixel(body.left() - 1, midY), back.pixel(body.left() - 1, midY));
            }
            if (body.top() > 0) {
                EXPECT_EQ(picture.pixel(midX, body.top() - 1), back.pixel(midX, body.top() - 1));
            }
            // Square corners only for bsRectangle.
            const QRgb corner = picture.pixel(body.topLeft());
            // A rounded corner leaves the body's outermost pixel undrawn, so the background must
            // still be there.
            if (shape == bsRectangle)
                EXPECT_EQ(corner, Frame);
            else
                EXPECT_EQ(corner, back.pixel(body.topLeft()));

            // The tip is one pixel at the very end of the tail, the first to go missing if the
            // outline's last point is not drawn.
            const QPoint tip = outline.tail[0];
            EXPECT_EQ(picture.pixel(tip), Frame);
        }
    }
}

TEST(BalloonPicture, TheSeamJoinsTailAndBody)
{
    const QImage back = Background(Client, 2);
    for (TBalloonPosition position : AllPositions) {
        SCOPED_TRACE(Name(position));
        const QImage picture = BalloonPicture(back, Look(position));
        const TBalloonOutline outline = ComputeShape(Client, position, 8);
        const QPoint a = outline.tail[1];
        const QPoint b = outline.tail[2];
        // A and B lie on the body's edge facing the tail: its bottom row, 52, for the placements
        // above and its top row, 19, for those below.
        const int baseY = a.y();
        // Between A and B the body's outline is gone; beyond B it runs on.
        EXPECT_EQ(picture.pixel((a.x() + b.x()) / 2, baseY), Fill);
        // Steps away from A, whichever side B is on: 41 + 5 = 46 for bpAboveRight, 111 - 5 = 106
        // for bpAboveLeft.
        const int beyondB = b.x() + (b.x() > a.x() ? 5 : -5);
        EXPECT_EQ(picture.pixel(beyondB, baseY), Frame);
    }
}

TEST(BalloonPicture, TheShadowIsTheDitheredScreenOffsetByTheShadowDepth)
{
    // Only half of the shadow's pixels turn black; the others must keep the exact noise value,
    // which a flat background would prove less sharply.
    const QImage back = Background(Client, 3);
    for (int depth : {4, 8, 16}) {
        for (TBalloonPosition position : AllPositions) {
            SCOPED_TRACE(testing::Message() << Name(position) << " depth " << depth);
            const QImage picture = BalloonPicture(back, Look(position, depth));
            const TBalloonOutline outline = ComputeShape(Client, position, depth);
            const QRect body = outline.body;
            // A strip right of the body and one below it, both inside the
            // shadow (the body moved by depth) but outside the balloon.
            const QRect right(body.right() + 1, body.top() + depth + 10, depth, body.height() - depth - 20);
            // Twenty columns around the body's middle, away from the tail's base, which for the
            // placements above hangs from the same edge.
            const QRect below(body.center().x() - 10, body.bottom() + 1, 20, depth);
            for (const QRect& strip : {right, below}) {
                for (int y = strip.top(); y <= strip.bottom(); ++y)
                    for (int x = strip.left(); x <= strip.right(); ++x)
                        ASSERT_EQ(picture.pixel(x, y), DitherBlack(x, y) ? Black : back.pixel(x, y))
                            << "at " << x << ", " << y;
            }
        }
    }
}

TEST(BalloonPicture, OutsideBalloonAndShadowTheScreenIsUntouched)
{
    const QImage back = Background(Client, 4);
    for (int depth : {0, 8}) {
        for (TBalloonPosition position : AllPositions) {
            SCOPED_TRACE(testing::Message() << Name(position) << " depth " << depth);
            const QImage picture = BalloonPicture(back, Look(position, depth));
            const TBalloonBoxes box = BalloonBoxes(ComputeShape(Client, position, depth));
            // At depth 0 this is the balloon's own box again, so any changed pixel outside the
            // balloon fails.
            const TBalloonBoxes shadowBox = box.translated(depth, depth);
            int shadowPixels = 0;
            int untouched = 0;
            for (int y = 0; y < Client.height(); ++y) {
                for (int x = 0; x < Client.width(); ++x) {
                    if (picture.pixel(x, y) == back.pixel(x, y)) {
                        ++untouched;
                        continue;
                    }
                    // Pixels in the boxes are left to the other tests, since the tail's box also
                    // holds background and shadow beside the triangle.
                    if (box.contains(x, y))
                        continue;
                    // Beyond the balloon only the dither's black pixels of
                    // the shadow change.
                    ASSERT_TRUE(shadowBox.contains(x, y)) << "at " << x << ", " << y;
                    ASSERT_TRUE(DitherBlack(x, y) && picture.pixel(x, y) == Black) << "at " << x << ", " << y;
                    ++shadowPixels;
                }
            }
            // The lower bound keeps the loop from passing on a picture that has no shadow at all.
            if (depth == 0)
                EXPECT_EQ(shadowPixels, 0);
            else
                EXPECT_GT(shadowPixels, 100);
            // At least a tenth of the window, 1280 of 12800 pixels, must still be background; a
            // picture painted over from edge to edge fails here.
            EXPECT_GT(untouched, Client.width() * Client.height() / 10);
        }
    }
}

TEST(BalloonPicture, TheTextIsDrawnInsideTheBody)
{
    const QImage back = Background(Client, 5);
    const QImage picture = BalloonPicture(back, Look(bpAboveRight));
    const QRect text = ComputeShape(Client, bpAboveRight, 8).text;
    // Counts pixels darker than middle grey. The fill's grey value is about 235, and the dark
    // outline lies 10 pixels outside the text's rectangle, so only the letters can add to it.
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
}

TEST(BalloonPicture, PaintingOverItsOwnResultChangesNothing)
{
    // Blacking the same checkerboard squares twice gives the same picture, but a shadow that
    // darkened what it finds, or a dither whose phase moved, would differ on the second pass.
    const QImage back = Background(Client, 6);
    for (int depth : {0, 8, 16}) {
        for (TBalloonPosition position : AllPositions) {
            SCOPED_TRACE(testing::Message() << Name(position) << " depth " << depth);
            const TBalloonLook look = Look(position, depth);
            const QImage first = BalloonPicture(back, look);
            EXPECT_EQ(BalloonPicture(first, look), first);
        }
    }
}

TEST(BalloonMask, CoversExactlyThePixelsThatDoNotShowTheScreen)
{
    // Two unlike backgrounds tell balloon from screen: a pixel the balloon paints is the same over
    // both, one that lets the screen through is not.
    const QImage one = Background(Client, 7);
    const QImage other = Background(Client, 8);
    for (TBalloonShape shape : {bsRoundRect, bsRectangle}) {
        for (int depth : {0, 8}) {
            for (TBalloonPosition position : AllPositions) {
                SCOPED_TRACE(testing::Message() << Name(position) << " depth " << depth << " shape " << int(shape));
                const TBalloonLook look = Look(position, depth, shape);
                const QImage mask = BalloonMask(Client, look);
                const QImage overOne = BalloonPicture(one, look);
                const QImage overOther = BalloonPicture(other, look);
                int visible = 0;
                for (int y = 0; y < Client.height(); ++y) {
                    for (int x = 0; x < Client.width(); ++x) {
                        if (mask.pixel(x, y) == Black) {
                            ++visible;
                            ASSERT_EQ(overOne.pixel(x, y), overOther.pixel(x, y)) << "at " << x << ", " << y;
                        } else {
                            // The mask knows two values only. The shadow's squares that stay
                            // unpainted count as screen and must be white here.
                            ASSERT_EQ(mask.pixel(x, y), qRgb(255, 255, 255));
                            ASSERT_EQ(overOne.pixel(x, y), one.pixel(x, y)) << "at " << x << ", " << y;
                        }
                    }
                }
                // 137 * 53 = 7261 is the body's full area at depth 8. Rounded corners take a
                // little away, but tail and shadow more than make up for it; an empty mask would
                // otherwise pass the loop whenever the picture equals the screen.
                EXPECT_GT(visible, 137 * 53);
            }
        }
    }
}

} // namespace
