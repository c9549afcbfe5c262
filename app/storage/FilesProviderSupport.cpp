#include "app/storage/FilesProviderSupport.h"

#include <QPainter>
#include <QPainterPath>

QImage filesProviderFolderImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = side / 16.0;
    QPainterPath tab;
    tab.addRoundedRect(QRectF(1 * unit, 2.5 * unit, 6 * unit, 3 * unit), unit, unit);
    painter.fillPath(tab, QColor(0x3a, 0x86, 0xd4));
    QPainterPath body;
    body.addRoundedRect(QRectF(1 * unit, 4 * unit, 14 * unit, 10 * unit), unit, unit);
    painter.fillPath(body, QColor(0x5a, 0xa9, 0xf0));
    return image;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/'));
}
