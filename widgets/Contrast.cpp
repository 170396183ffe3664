#include "Contrast.h"

#include <cmath>

namespace {

// The sRGB channel as linear light.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    auto channel = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& ground)
{
    if (ContrastRatio(text, ground) >= MinimumContrast)
        return text;
    // Black or white stands out from any ground by at least the square root
    // of 21, so the move always ends readable; the least share of it that
    // does is found by halving.
    const QColor target = ContrastRatio(Qt::black, ground) >= ContrastRatio(Qt::white, ground) ? QColor(Qt::black)
                                                                                               : QColor(Qt::white);
    double enough = 1;
    double tooLittle = 0;
    for (int step = 0; step < 10; ++step) {
        const double share = (enough + tooLittle) / 2;
        if (ContrastRatio(mixed(text, target, share), ground) >= MinimumContrast)
            enough = share;
        else
            tooLittle = share;
    }
    return mixed(text, target, enough);
}
