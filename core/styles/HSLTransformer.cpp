/*
 * Converts between RGB and hue, saturation and lightness in both directions. Input to the forward
 * conversion is clamped first, and the way back clamps its result instead. Orange (1, 0.5, 0)
 * becomes hue 1/12, saturation 1 and lightness 0.5, and converts back to the same channels.
 */
#include "core/styles/HSLTransformer.h"

#include "core/support/NamedColors.h"

#include <algorithm>

namespace {

// Keeps extended or broken inputs inside 0 to 1, so no division below meets a zero.
double unit(double value)
{
    // The negated test also catches NaN, which fails every comparison and would pass through value
    // <= 0.
    if (!(value > 0))
        return 0;
    return std::min(value, 1.0);
}

double wrapHue(double hue)
{
    // One turn is enough for a hue in 0 to 1 shifted by a third either way, as hslToColor does.
    if (hue < 0)
        hue += 1;
    if (hue > 1)
        hue -= 1;
    return hue;
}

double channel(double p, double q, double hue)
{
    // Over one turn a channel climbs from p to q in the first sixth, stays at q until one half,
    // falls back to p by two thirds and stays there.
    hue = wrapHue(hue);
    if (6 * hue < 1)
        return p + (q - p) * 6 * hue;
    if (2 * hue < 1)
        return q;
    if (3 * hue < 2)
        return p + (q - p) * (2.0 / 3.0 - hue) * 6;
    return p;
}

} // namespace

void HSLTransformer::colorToHSL(const QColor &color, double *hsl)
{
    if (!hsl)
        return;
    const QColor rgb = rgbColor(color);
    // A colour that cannot be converted reads as black.
    const double r = rgb.isValid() ? unit(rgb.redF()) : 0;
    const double g = rgb.isValid() ? unit(rgb.greenF()) : 0;
    const double b = rgb.isValid() ? unit(rgb.blueF()) : 0;

    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    const double lightness = (max + min) / 2;
    double hue = 0;
    double saturation = 0;
    if (d != 0) {
        // Neither divisor can be zero: channels that differ within 0 to 1 have a sum above 0 and
        // below 2.
        saturation = lightness < 0.5 ? d / (max + min) : d / (2 - max - min);
        const double dr = ((max - r) / 6 + d / 2) / d;
        const double dg = ((max - g) / 6 + d / 2) / d;
        const double db = ((max - b) / 6 + d / 2) / d;
        // The strongest channel picks the third of the circle: red 0, green 1/3, blue 2/3. For (1,
        // 0.5, 0), db - dg is 0.667 - 0.583, or 1/12. Reds leaning to blue come out negative,
        // which wrapHue turns back into range.
        if (r == max)
            hue = db - dg;
        else if (g == max)
            hue = 1.0 / 3.0 + dr - db;
        else if (b == max)
            hue = 2.0 / 3.0 + dg - dr;
        hue = wrapHue(hue);
    }
    hsl[0] = hue;
    hsl[1] = saturation;
    hsl[2] = lightness;
}

QColor HSLTransformer::hslToColor(const double *hsl)
{
    if (!hsl)
        return QColor::fromRgbF(0, 0, 0);
    const double hue = hsl[0];
    const double saturation = hsl[1];
    const double lightness = hsl[2];
    double red = lightness;
    double green = lightness;
    double blue = lightness;
    if (saturation != 0) {
        const double q = lightness < 0.5 ? lightness * (1 + saturation)
                                         : lightness + saturation - saturation * lightness;
        const double p = 2 * lightness - q;
        red = channel(p, q, hue + 1.0 / 3.0);
        green = channel(p, q, hue);
        blue = channel(p, q, hue - 1.0 / 3.0);
    }
    // Out-of-range input must still give a valid colour.
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)));
}

double HSLTransformer::colorToLuminance(const QColor &color)
{
    // This is the HSL lightness, not a perceptual weighting: pure yellow and pure blue both give
    // 0.5.
    double hsl[3];
    colorToHSL(color, hsl);
    return hsl[2];
}
