#include "BalloonPicture.h"

#include <QPainter>

namespace {

// The tail reaches this far beyond the body's side and beyond its bottom
// (or top); its base lies 6 to 26 pixels in from that side.
constexpr int TailWidth = 15;
constexpr int TailHeight = 19;
constexpr int CornerDiameter = 20;
constexpr int TextInset = 10;

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// A rectangle given by its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QImage Silhouettes(QSize client, const TBalloonOutline& outline, const TBalloonLook& look)
{
    QImage mask(client, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    DrawBalloon(painter, outline, 0, look.shape, Qt::black, Qt::black);
    DrawBalloon(painter, outline, look.shadowDepth, look.shape, Qt::black, Qt::black);
    return mask;
}

const QImage& Dither()
{
    static const QImage ownPattern = MakeDither();
    return DitherBitmap().isNull() ? ownPattern : DitherBitmap();
}

} // namespace

TBalloonOutline ComputeShape(QSize client, TBalloonPosition position, int shadowDepth)
{
    const int width = client.width();
    const int height = client.height();
    const bool below = position & 2;
    const bool right = position & 1;

    const int left = right ? TailWidth : 0;
    const int top = below ? TailHeight : 0;
    const QRect body = Edges(left, top, left + width - shadowDepth - TailWidth,
                             top + height - shadowDepth - TailHeight);
    const int bodyTop = body.top();
    const int bodyBottom = body.top() + body.height();

    // The tip is at the window's corner nearest the cursor, inside the
    // room kept for the shadow.
    const QPoint tip(right ? 0 : width - shadowDepth, below ? 0 : height - shadowDepth);
    const int baseY = below ? TailHeight : tip.y() - 20;
    const int inward = right ? 1 : -1;
    const QPoint a(tip.x() + inward * 21, baseY);
    const QPoint b(tip.x() + inward * 41, baseY);

    const int seamLeft = right ? a.x() + 1 : b.x() + 2;
    const int seamRight = right ? b.x() - 1 : a.x() - 1;
    const int seamTop = below ? bodyTop : bodyBottom - 1;
    const QRect seam = Edges(seamLeft, seamTop, seamRight, seamTop + 2);

    return {body, {tip, a, b}, seam, body.adjusted(TextInset, TextInset, -TextInset, -TextInset)};
}

void DrawBalloon(QPainter& painter, const TBalloonOutline& outline, int offset, TBalloonShape shape,
                 const QColor& fill, const QColor& frame)
{
    const QPoint shift(offset, offset);
    const QRect body = outline.body.translated(shift);
    // A one-pixel pen covers the rectangle's right and bottom edge too.
    const QRect stroked(body.left(), body.top(), body.width() - 1, body.height() - 1);
    const QPoint tail[3] = {outline.tail[0] + shift, outline.tail[1] + shift, outline.tail[2] + shift};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(frame);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(fill);
    if (shape == bsRectangle)
        painter.drawRect(stroked);
    else
        painter.drawRoundedRect(stroked, CornerDiameter / 2, CornerDiameter / 2);
    painter.drawPolygon(tail, 3);
    painter.fillRect(outline.seam.translated(shift), fill);
    painter.restore();
}

QImage BalloonPicture(const QImage& under, const TBalloonLook& look)
{
    QImage back = under.convertToFormat(QImage::Format_RGB32);
    const TBalloonOutline outline = ComputeShape(back.size(), look.position, look.shadowDepth);

    if (look.shadowDepth > 0) {
        // Darken a copy of the screen with the dither, keep it only inside
        // the silhouettes of balloon and shadow, and lay it over the screen.
        QImage shadow = back;
        QPainter darken(&shadow);
        darken.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        darken.fillRect(shadow.rect(), QBrush(Dither()));
        darken.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        darken.drawImage(0, 0, Silhouettes(back.size(), outline, look));
        darken.end();

        QPainter combine(&back);
        combine.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        combine.drawImage(0, 0, shadow);
    }

    QPainter painter(&back);
    DrawBalloon(painter, outline, 0, look.shape, look.fill, look.frame);
    painter.setFont(look.font);
    painter.setPen(look.textColor);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(outline.text, TextFlags, look.text);
    return back;
}

QImage BalloonMask(QSize client, const TBalloonLook& look)
{
    // Visible: the balloon, and the dither's black pixels inside the
    // silhouettes. With black as 0: balloon AND (silhouettes OR dither).
    const TBalloonOutline outline = ComputeShape(client, look.position, look.shadowDepth);
    QImage balloon(client, QImage::Format_RGB32);
    balloon.fill(Qt::white);
    QPainter balloonPainter(&balloon);
    DrawBalloon(balloonPainter, outline, 0, look.shape, Qt::black, Qt::black);
    balloonPainter.end();

    QImage mask = Silhouettes(client, outline, look);
    QPainter painter(&mask);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.fillRect(mask.rect(), QBrush(Dither()));
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(0, 0, balloon);
    return mask;
}
