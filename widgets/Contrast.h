#pragma once

#include <QColor>

// Text that others coloured stays readable on the ground it is drawn on.

// The contrast ratio of two colours by their relative luminance: 1 for
// equal ones, 21 for black and white.
double ContrastRatio(const QColor& first, const QColor& second);

// The least contrast a coloured text keeps to its ground.
constexpr double MinimumContrast = 3.0;

// The colour to draw text of colour `text` with on `ground`: the colour
// itself when it stands out from the ground by MinimumContrast, else the
// same colour moved towards black or white (whichever stands further from
// the ground) just far enough.
QColor ReadableOn(const QColor& text, const QColor& ground);
