#pragma once

#include <QColor>

// Conversions between RGB colours and hue, saturation and lightness, each in 0 to 1.
class HSLTransformer
{
public:
    HSLTransformer() = delete;

    // Writes hue, saturation and lightness of the colour's RGB form to hsl[0], hsl[1], hsl[2].
    static void colorToHSL(const QColor &color, double *hsl);
    // Reads hue, saturation and lightness from hsl[0..2]; answers an opaque RGB colour.
    static QColor hslToColor(const double *hsl);
    static double colorToLuminance(const QColor &color);
};
