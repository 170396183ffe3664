#pragma once

#include "widgets/Balloon.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

class QPainter;

// The balloon's parts in a window of a given client size: the body, the
// tail (tip first, then its two base points A and B on the body's outline),
// the seam that wipes the outline between A and B, and the text's place.
struct TBalloonOutline {
    QRect body;
    std::array<QPoint, 3> tail;
    QRect seam;
    QRect text;
};

// Only bits 0 (right) and 1 (below) of the position count.
TBalloonOutline ComputeShape(QSize client, TBalloonPosition position, int shadowDepth);

// Body, tail and seam moved right and down by offset: filled with fill and
// outlined one pixel wide with frame, body and tail reading as one shape.
void DrawBalloon(QPainter& painter, const TBalloonOutline& outline, int offset, TBalloonShape shape,
                 const QColor& fill, const QColor& frame);

// Everything a balloon window's picture depends on besides what is under it.
struct TBalloonLook {
    TBalloonPosition position = bpAboveRight;
    TBalloonShape shape = bsRoundRect;
    int shadowDepth = 8;
    QColor fill;
    QColor frame;
    QColor textColor;
    QFont font;
    QString text;
};

// The window's pixels over `under` (what the screen shows where the window
// is, window-sized): the balloon; its silhouette moved shadowDepth pixels
// right and down with every other pixel (the dither's black ones) black;
// elsewhere `under` unchanged. Painting it over its own result gives the
// same picture again.
QImage BalloonPicture(const QImage& under, const TBalloonLook& look);

// Black where BalloonPicture can differ from what is under the window (the
// balloon and the black pixels of its shadow), white elsewhere: a window
// shaped by it shows the same picture over the live screen.
QImage BalloonMask(QSize client, const TBalloonLook& look);
