/*
 * Paints a small picture for a numeric icon code into a square, transparent image.
 * providerIconPicture scales one painter so that the 16-unit layout fills the image, then its
 * switch hands that painter to a drawing helper. The helpers paint from back to front and never
 * save or restore the painter, so each sets the pen and brush it needs before it draws.
 */
#include "app/storage/ProviderIconPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// All shapes are laid out on a 16-unit square and scaled to the side asked for.
QPainterPath cloudPath(qreal dy = 0)
{
    // Four overlapping shapes, merged by simplified() into one outline. Without it the pen would
    // trace the edges inside the cloud, and the default odd-even fill would leave holes where two
    // shapes overlap. A positive dy moves the cloud down.
    QPainterPath cloud;
    cloud.addEllipse(QRectF(1.5, 6.5 + dy, 6, 6));
    cloud.addEllipse(QRectF(4.5, 3.5 + dy, 7, 7));
    cloud.addEllipse(QRectF(9, 6 + dy, 5.5, 5.5));
    cloud.addRoundedRect(QRectF(3.5, 8.5 + dy, 9.5, 4), 2, 2);
    return cloud.simplified();
}

void drawOwnStorage(QPainter &painter)
{
    // A small map: a centre with three branches.
    const QColor blue(0x2b, 0x7c, 0xe0);
    // The branches go first, so that the box and the dots cover their ends.
    painter.setPen(QPen(blue, 1.3, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(6, 8);
    for (const QPointF &end : {QPointF(13, 3.5), QPointF(13.5, 8), QPointF(13, 12.5)})
        painter.drawLine(centre, end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2, 2);
    painter.setBrush(QColor(0x6f, 0xb1, 0xf5));
    for (const QPointF &end : {QPointF(13, 3.5), QPointF(13.5, 8), QPointF(13, 12.5)})
        painter.drawEllipse(end, 1.8, 1.8);
}

void drawCloud(QPainter &painter, const QColor &fill, const QColor &outline)
{
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawPath(cloudPath());
}

void drawCloudWithArrow(QPainter &painter)
{
    drawCloud(painter, QColor(0x3f, 0x6f, 0xb5), QColor(0x2c, 0x52, 0x8a));
    // Two turning arrows: a folder kept in step.
    painter.setPen(QPen(Qt::white, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. The arcs run
    // from 30 to 180 and from 210 to 360 degrees, and the short strokes below start close to where
    // each one ends.
    painter.drawArc(QRectF(5.5, 6.5, 5, 5), 30 * 16, 150 * 16);
    painter.drawArc(QRectF(5.5, 6.5, 5, 5), 210 * 16, 150 * 16);
    painter.drawLine(QPointF(5.6, 9), QPointF(4.8, 7.8));
    painter.drawLine(QPointF(10.4, 9), QPointF(11.2, 10.2));
}

void drawBox(QPainter &painter)
{
    // A closed carton with a strip of tape.
    const QColor side(0xc8, 0x93, 0x5a);
    const QColor top(0xdd, 0xad, 0x74);
    painter.setPen(QPen(QColor(0x8a, 0x5e, 0x2f), 0.8));
    painter.setBrush(side);
    painter.drawRect(QRectF(2, 6, 12, 8));
    QPainterPath lid;
    lid.moveTo(2, 6);
    lid.lineTo(4, 2.5);
    lid.lineTo(12, 2.5);
    lid.lineTo(14, 6);
    lid.closeSubpath();
    painter.setBrush(top);
    painter.drawPath(lid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf0, 0xe2, 0xc4));
    // Painted last, over lid and side: it runs from the lid's top at 2.5 down to 9.5, past the
    // seam at 6.
    painter.drawRect(QRectF(7, 2.5, 2, 7));
}

void drawDrive(QPainter &painter)
{
    // A disk drive seen from the front, with its light.
    painter.setPen(QPen(QColor(0x4f, 0x5b, 0x66), 0.8));
    painter.setBrush(QColor(0xb9, 0xc3, 0xcc));
    painter.drawRoundedRect(QRectF(1.5, 5, 13, 6.5), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0xb3, 0x71));
    painter.drawEllipse(QPointF(11.8, 8.25), 1.1, 1.1);
    painter.setBrush(QColor(0x7d, 0x88, 0x93));
    painter.drawRect(QRectF(3.5, 7.7, 5, 1.1));
}

void drawServer(QPainter &painter)
{
    // Three stacked units with their lights: a server of one's own.
    for (int unit = 0; unit < 3; ++unit) {
        // Tops at 2, 6.2 and 10.4: units 3.6 high leave gaps of 0.6, and the last one ends at 14.
        const qreal top = 2 + unit * 4.2;
        painter.setPen(QPen(QColor(0x35, 0x4a, 0x5f), 0.8));
        painter.setBrush(QColor(0x5d, 0x7b, 0x99));
        painter.drawRoundedRect(QRectF(2.5, top, 11, 3.6), 1, 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x9f, 0xe8, 0xb0));
        painter.drawEllipse(QPointF(11.3, top + 1.8), 0.7, 0.7);
    }
}

void drawFolder(QPainter &painter, const QColor &tab, const QColor &body)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(tab);
    // The tab reaches down to 5.5 and the body starts at 4, so the body hides the tab's lower
    // corners.
    painter.drawRoundedRect(QRectF(1, 2.5, 6, 3), 1, 1);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(1, 4, 14, 10), 1, 1);
}

} // namespace

QImage providerIconPicture(quint32 icon, int side)
{
    // A side of zero or less would give a null image, which no painter can draw on.
    side = qMax(side, 1);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 32 gives a factor of 2, which widens the pens as well.
    painter.scale(side / 16.0, side / 16.0);
    switch (icon) {
    case 0:
        drawOwnStorage(painter);
        break;
    case 1:
        drawCloud(painter, QColor(0xe8, 0xf2, 0xfc), QColor(0x6a, 0x9c, 0xd0));
        break;
    case 2:
        drawBox(painter);
        break;
    case 3:
        drawDrive(painter);
        break;
    case 4:
        drawCloudWithArrow(painter);
        break;
    case 5:
        drawServer(painter);
        break;
    default:
        drawFolder(painter, QColor(0xd9, 0xa4, 0x1e), QColor(0xf4, 0xc4, 0x3f));
        break;
    }
    painter.end();
    return image;
}
