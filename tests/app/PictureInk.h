#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// The colour of an icon's most opaque pixel at 16 x 16 in the mode: the ink a drawn picture
// took.
inline QColor pictureInk(const QIcon &icon, QIcon::Mode mode)
{
    const QImage image
        = icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (!ink.isValid() || pixel.alpha() > ink.alpha())
                ink = pixel;
        }
    }
    return ink;
}
