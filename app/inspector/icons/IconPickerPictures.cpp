/*
 * Maps a picture name to a QIcon whose strokes are painted by a small lambda passed to
 * ActionBarPictures::drawnIcon. The names are compared one after another, and the first match
 * returns. The shapes use small coordinates arranged around (8, 8), so a new picture should keep
 * to the same range to match its neighbours in size.
 */
#include "app/inspector/icons/IconPickerPictures.h"

#include "app/editor/actionbars/ActionBarPictures.h"

#include <QPainter>
#include <QPainterPath>

QIcon iconPickerPicture(const QString &name)
{
    if (name == QLatin1String("clock")) {
        return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &) {
            p.drawEllipse(QPointF(8, 8), 6, 6);
            p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
            p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
        });
    }
    if (name == QLatin1String("leaf")) {
        return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &) {
            QPainterPath leaf;
            // Both curves run between (3, 13) and (14, 2), the second one back to the start, so
            // the outline closes itself. The straight line is the vein, from the stem into the
            // blade.
            leaf.moveTo(3, 13);
            leaf.cubicTo(2, 6, 7, 2, 14, 2);
            leaf.cubicTo(14, 9, 10, 14, 3, 13);
            p.drawPath(leaf);
            p.drawLine(QPointF(3, 13), QPointF(10, 6));
        });
    }
    if (name == QLatin1String("photo")) {
        return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &color) {
            p.drawRoundedRect(QRectF(1.5, 3, 13, 10), 1.5, 1.5);
            QPainterPath hills;
            hills.moveTo(2, 12);
            hills.lineTo(6, 7.5);
            hills.lineTo(9, 10.5);
            hills.lineTo(11, 8.5);
            hills.lineTo(14, 12);
            p.drawPath(hills);
            // The brush is set only for the last shape, the small disc; set any earlier, it would
            // fill the frame and the hills as well.
            p.setBrush(color);
            p.drawEllipse(QPointF(11, 5.8), 1, 1);
        });
    }
    if (name == QLatin1String("plus")) {
        return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &) {
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
        });
    }
    if (name == QLatin1String("trash")) {
        return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &) {
            p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
            p.drawLine(QPointF(6, 4), QPointF(6.5, 2));
            p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
            p.drawLine(QPointF(9.5, 2), QPointF(10, 4));
            QPainterPath can;
            // The path stays open between (12, 4) and (4, 4), where the lid line at y = 4 already
            // closes the can.
            can.moveTo(4, 4);
            can.lineTo(5, 14);
            can.lineTo(11, 14);
            can.lineTo(12, 4);
            p.drawPath(can);
            p.drawLine(QPointF(8, 6.5), QPointF(8, 11.5));
        });
    }
    if (name == QLatin1String("eraser")) {
        return ActionBarPictures::drawnIcon([](QPainter &p, const QColor &) {
            QPolygonF body {QPointF(2, 10), QPointF(8.5, 3.5), QPointF(13.5, 8.5), QPointF(8, 14),
                            QPointF(6, 14)};
            p.drawPolygon(body);
            p.drawLine(QPointF(5, 7), QPointF(10.5, 12.5));
            // Changed last, because a dashed pen would also break up the outline of the body. Qt
            // counts the dash lengths in pen widths.
            QPen dashed = p.pen();
            dashed.setDashPattern({1.5, 1.5});
            p.setPen(dashed);
            p.drawLine(QPointF(9, 14.5), QPointF(15, 14.5));
        });
    }
    if (name == QLatin1String("size.small")) {
        return ActionBarPictures::drawnIcon(
            [](QPainter &p, const QColor &) { p.drawRoundedRect(QRectF(5, 5, 6, 6), 1, 1); });
    }
    if (name == QLatin1String("size.large")) {
        return ActionBarPictures::drawnIcon(
            [](QPainter &p, const QColor &) { p.drawRoundedRect(QRectF(2, 2, 12, 12), 1.5, 1.5); });
    }
    // Names without a drawing here, such as "face.smiling", are looked up among the action bar's
    // pictures.
    return ActionBarPictures::picture(name);
}
