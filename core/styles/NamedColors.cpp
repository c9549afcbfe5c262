/*
 * Builds and recognises the shared clear colour by its colour model as well as its components, and
 * brings other colours to RGB.
 */
#include "core/styles/NamedColors.h"

QColor normalizedClearColor()
{
    return QColor::fromRgbF(0, 0, 0, 0).convertTo(QColor::ExtendedRgb);
}

bool isNormalizedClearColor(const QColor &color)
{
    // QColor(0, 0, 0, 0) fails this test, because its spec is Rgb.
    return color.spec() == QColor::ExtendedRgb && color.alphaF() == 0 && color.redF() == 0
           && color.greenF() == 0 && color.blueF() == 0;
}

QColor rgbColor(const QColor &color)
{
    if (!color.isValid())
        return {};
    // Extended RGB keeps components outside 0 to 1 that files may carry.
    if (color.spec() == QColor::ExtendedRgb)
        return color;
    return color.toRgb();
}
