/*
 * Paints the small pictures of the style menus in code, from a table that maps a picture's name to
 * a function drawing it on a canvas of 16 by 16 units. styleMenuImageNamed() looks the name up,
 * prepares a transparent image with two pixels to the unit and lets the function paint into it.
 * The table is built on the first lookup and kept, while the images are painted anew on each call.
 * The helpers above the table supply the pens, outlines and arrow heads that its entries share.
 */
#include "app/controls/StyleMenuPictures.h"

#include "core/geometry/NodeOutline.h"
#include "core/support/ValueForms.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace {

using PictureDrawer = std::function<void(QPainter &)>;

// The side in the units that the drawing coordinates use; the middle of the canvas is (8, 8) and y
// grows downwards.
constexpr int PictureSide = 16;
// Pixels per unit, so an image is 16 * 2 = 32 pixels wide and high.
constexpr qreal PixelRatio = 2;

// Flat caps end a line exactly at its end point, so one from 1 to 15 keeps a unit free at both
// sides. The miter join keeps corners pointed.
QPen outlinePen(qreal width = 1.2, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(Qt::black, width, style, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

// Leaves its pen set on the painter; callout_line_16 draws its pointer with it afterwards.
void strokeShape(QPainter &painter, const QPainterPath &path)
{
    painter.setPen(outlinePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon() does not join the last point to the first, so without this the outline would
    // lack an edge.
    path.closeSubpath();
    return path;
}

// Four circles with a radius of a third of the box's height, each touching one side of the box.
// For the 14 by 10 box at (1, 3) the radius is 3.33 and the centres are (4.33, 8), (8, 6.33),
// (11.67, 8) and (8, 9.67), near enough for neighbours to overlap.
QPainterPath cloudPath(const QRectF &box)
{
    QPainterPath path;
    const qreal r = box.height() / 3;
    for (const QPointF &c :
         {QPointF(box.left() + r, box.center().y()), QPointF(box.center().x(), box.top() + r),
          QPointF(box.right() - r, box.center().y()), QPointF(box.center().x(), box.bottom() - r)})
        path.addEllipse(c, r, r);
    return path.simplified();
}

// A topic outline in a picture this small: fixed corners five fourteenths of a topic's, the half
// round's ends fully round.
QPainterPath roundedOutline(quint64 borderStyle, const QRectF &box)
{
    // Only the corner radius is taken from the miniature outline; the path is built here from the
    // box. For a box 7 high the last argument is 3.5. A radius of 0 gives a plain rectangle.
    const qreal radius
        = NodeOutline::miniature(borderStyle, box, 5.0 / 14.0, box.height() / 2).cornerRadius();
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(box, radius, radius);
    else
        path.addRect(box);
    return path;
}

// Qt measures dashes in pen widths, not in units: {2, 1} at width 2 draws 4 units and skips 2, and
// {2.5, 1.5} at width 1.5 draws 3.75 and skips 2.25. An empty list leaves the line solid.
void horizontalLine(QPainter &painter, qreal width, const QList<qreal> &dashes = {})
{
    QPen pen = outlinePen(width);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    painter.setPen(pen);
    painter.drawLine(QPointF(1, 8), QPointF(15, 8));
}

// Filled without a pen, so the shape has exactly the size of its points: 6 units at the wide end
// running to a tip, or 5 units in the middle with a tip at both ends. bothEnds is tested first,
// and wideAtStart then has no effect.
void taper(QPainter &painter, bool wideAtStart, bool bothEnds)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (bothEnds)
        painter.drawPath(polygonPath({{1, 8}, {8, 5.5}, {15, 8}, {8, 10.5}}));
    else if (wideAtStart)
        painter.drawPath(polygonPath({{1, 5}, {15, 8}, {1, 11}}));
    else
        painter.drawPath(polygonPath({{15, 5}, {1, 8}, {15, 11}}));
}

// Arrow heads point right at the line's end; reversed pictures mirror them.
void arrowHead(QPainter &painter, const QString &kind)
{
    painter.setPen(outlinePen(1.2));
    painter.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("none")) {
        painter.drawLine(QPointF(1, 8), QPointF(15, 8));
        return;
    }
    // Before a circle or diamond the shaft stops at 7, as it would otherwise show through an open
    // head. The diamond starts at 7; the circle spans 7.5 to 14.5, and its 1.2 wide outline
    // reaches back to 6.9, so no gap is left.
    painter.drawLine(QPointF(1, 8),
                     QPointF(kind.startsWith(QLatin1String("circle"))
                                     || kind.startsWith(QLatin1String("diamond"))
                                 ? 7
                                 : 14,
                             8));
    if (kind == QLatin1String("single")) {
        painter.drawPolyline(QPolygonF({{9, 4}, {14, 8}, {9, 12}}));
    } else if (kind == QLatin1String("filled") || kind == QLatin1String("open")) {
        // Both kinds share one triangle; only the brush tells them apart.
        if (kind == QLatin1String("filled"))
            painter.setBrush(Qt::black);
        painter.drawPath(polygonPath({{8, 4}, {15, 8}, {8, 12}}));
    } else if (kind == QLatin1String("inhibit")) {
        painter.drawLine(QPointF(13, 3), QPointF(13, 13));
    } else if (kind.startsWith(QLatin1String("circle"))) {
        if (kind.endsWith(QLatin1String("filled")))
            painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(11, 8), 3.5, 3.5);
    } else if (kind.startsWith(QLatin1String("diamond"))) {
        if (kind.endsWith(QLatin1String("filled")))
            painter.setBrush(Qt::black);
        painter.drawPath(polygonPath({{7, 8}, {11, 4.5}, {15, 8}, {11, 11.5}}));
    }
}

PictureDrawer mirrored(PictureDrawer draw)
{
    return [draw](QPainter &painter) {
        // Qt applies the later call to the points first: x is negated, then moved by 16, so an
        // arrow tip at 15 lands at 1. In the other order it would land at -31, off the canvas.
        painter.translate(PictureSide, 0);
        painter.scale(-1, 1);
        draw(painter);
    };
}

PictureDrawer arrowDrawer(const QString &kind)
{
    return [kind](QPainter &painter) {
        arrowHead(painter, kind);
    };
}

PictureDrawer shapeDrawer(QPainterPath path)
{
    // The path is captured by value, so drawers() can go on to reuse its own path variable without
    // changing entries already made.
    return [path](QPainter &painter) {
        strokeShape(painter, path);
    };
}

const QHash<QString, PictureDrawer> &drawers()
{
    // The table does not change after this initialiser, so an iterator into it stays valid while a
    // picture is painted.
    static const QHash<QString, PictureDrawer> table = [] {
        QHash<QString, PictureDrawer> t;
        // Runs from 1.5 to 14.5 and from 4.5 to 11.5, which centres it on (8, 8). At two pixels
        // per unit these edges fall on whole pixels.
        const QRectF wide(1.5, 4.5, 13, 7);
        t.insert(QStringLiteral("border_round_rect_16"),
                 shapeDrawer(roundedOutline(sbsRoundRect, wide)));
        t.insert(QStringLiteral("border_half_round_16"),
                 shapeDrawer(roundedOutline(sbsHalfRound, wide)));
        t.insert(QStringLiteral("border_drop_rect_16"), [](QPainter &painter) {
            const QPainterPath box = roundedOutline(sbsDropRoundRect, QRectF(1.5, 3.5, 12, 7));
            // The shadow starts at 10.5, exactly where the box ends, and is shifted 2 units to the
            // right. It is painted before the outline so that the box's lower edge stays black.
            painter.fillRect(QRectF(3.5, 10.5, 12, 2), QColor(0, 0, 0, 110));
            strokeShape(painter, box);
        });
        QPainterPath path;
        path.addEllipse(wide);
        t.insert(QStringLiteral("border_ellipse_16"), shapeDrawer(path));
        // Started afresh because addEllipse() appends; otherwise the circle's picture would
        // contain the wide ellipse too.
        path = QPainterPath();
        path.addEllipse(QRectF(2.5, 2.5, 11, 11));
        t.insert(QStringLiteral("border_circle_16"), shapeDrawer(path));
        t.insert(QStringLiteral("border_rectangle_16"),
                 shapeDrawer(roundedOutline(sbsRectangle, wide)));
        t.insert(QStringLiteral("border_diamond_16"),
                 shapeDrawer(polygonPath({{1, 8}, {8, 3}, {15, 8}, {8, 13}})));
        t.insert(QStringLiteral("border_cloud_16"), shapeDrawer(cloudPath(QRectF(1, 3, 14, 10))));
        t.insert(
            QStringLiteral("border_right_arrow"),
            shapeDrawer(polygonPath({{1.5, 4.5}, {11, 4.5}, {14.5, 8}, {11, 11.5}, {1.5, 11.5}})));
        t.insert(
            QStringLiteral("border_left_arrow"),
            shapeDrawer(polygonPath({{14.5, 4.5}, {5, 4.5}, {1.5, 8}, {5, 11.5}, {14.5, 11.5}})));
        t.insert(QStringLiteral("border_parallelogram"),
                 shapeDrawer(polygonPath({{4.5, 4.5}, {14.5, 4.5}, {11.5, 11.5}, {1.5, 11.5}})));
        t.insert(QStringLiteral("border_none_16"), [](QPainter &painter) {
            painter.setPen(outlinePen(1, Qt::DotLine));
            painter.drawRect(QRectF(1.5, 4.5, 13, 7));
        });
        t.insert(QStringLiteral("hull_16"),
                 shapeDrawer(polygonPath({{1.5, 9}, {5, 3.5}, {13, 5}, {14.5, 11}, {6, 12.5}})));
        t.insert(QStringLiteral("border_cloud_hull"), [](QPainter &painter) {
            QPainterPath hull;
            hull.moveTo(2, 9);
            hull.cubicTo(1, 3, 9, 2, 13, 5);
            hull.cubicTo(16, 8, 14, 13, 8, 12.5);
            // Ends at (2, 9), where the hull began, so the outline closes without closeSubpath().
            hull.cubicTo(4, 12.5, 2.5, 11, 2, 9);
            strokeShape(painter, hull);
        });
        t.insert(QStringLiteral("line_1_16"), [](QPainter &p) { horizontalLine(p, 1, {2, 2}); });
        t.insert(QStringLiteral("line_2_16"), [](QPainter &p) { horizontalLine(p, 2); });
        t.insert(QStringLiteral("line_3_16"), [](QPainter &painter) {
            painter.setPen(outlinePen(1));
            painter.drawLine(QPointF(1, 6.5), QPointF(15, 6.5));
            painter.drawLine(QPointF(1, 9.5), QPointF(15, 9.5));
        });
        t.insert(QStringLiteral("line_4_16"), [](QPainter &p) { horizontalLine(p, 0.8); });
        t.insert(QStringLiteral("line_5_16"), [](QPainter &p) { horizontalLine(p, 2, {2, 1}); });
        t.insert(QStringLiteral("line_6_16"), [](QPainter &painter) {
            QPen pen = outlinePen(1);
            pen.setDashPattern({2, 2});
            painter.setPen(pen);
            painter.drawLine(QPointF(1, 6.5), QPointF(15, 6.5));
            painter.drawLine(QPointF(1, 9.5), QPointF(15, 9.5));
        });
        t.insert(QStringLiteral("line_7_16"), [](QPainter &p) { horizontalLine(p, 0.8, {2, 2}); });
        t.insert(QStringLiteral("line_medium_dash"), [](QPainter &p) {
            horizontalLine(p, 1.5, {2.5, 1.5});
        });
        t.insert(QStringLiteral("line_large_dash"), [](QPainter &p) {
            horizontalLine(p, 1.5, {4, 1.5});
        });
        t.insert(QStringLiteral("line_tapered_16"), [](QPainter &p) { taper(p, true, false); });
        t.insert(QStringLiteral("line_tapered_reverse_16"),
                 [](QPainter &p) { taper(p, false, false); });
        t.insert(QStringLiteral("line_tapered_auto_16"), [](QPainter &p) { taper(p, true, true); });
        t.insert(QStringLiteral("path_bezier16"), [](QPainter &painter) {
            QPainterPath curve(QPointF(1, 13));
            // Each control point is level with its end of the curve, so the line leaves and
            // arrives horizontally and swings over around x = 8.
            curve.cubicTo(8, 13, 8, 3, 15, 3);
            painter.setPen(outlinePen(1.4));
            painter.drawPath(curve);
        });
        t.insert(QStringLiteral("path_ortho16"), [](QPainter &painter) {
            painter.setPen(outlinePen(1.4));
            painter.drawPolyline(QPolygonF({{1, 13}, {8, 13}, {8, 3}, {15, 3}}));
        });
        t.insert(QStringLiteral("path_ortho_rounded16"), [](QPainter &painter) {
            QPainterPath curve(QPointF(1, 13));
            curve.lineTo(5, 13);
            // The control point is the corner that path_ortho16 draws sharp, so each bend starts
            // and ends 3 units away from it, and a straight piece from 10 to 6 remains between the
            // two.
            curve.quadTo(8, 13, 8, 10);
            curve.lineTo(8, 6);
            curve.quadTo(8, 3, 11, 3);
            curve.lineTo(15, 3);
            painter.setPen(outlinePen(1.4));
            painter.drawPath(curve);
        });
        t.insert(QStringLiteral("path_straight16"), [](QPainter &painter) {
            painter.setPen(outlinePen(1.4));
            painter.drawLine(QPointF(1, 13), QPointF(15, 3));
        });
        t.insert(QStringLiteral("clear_custom_path"), [](QPainter &painter) {
            QPainterPath curve(QPointF(1, 13));
            curve.cubicTo(8, 13, 8, 3, 15, 3);
            painter.setPen(outlinePen(1, Qt::DotLine));
            painter.drawPath(curve);
            // Back to a solid pen, so that the small cross at the lower right stands out from the
            // dotted curve.
            painter.setPen(outlinePen(1.4));
            painter.drawLine(QPointF(9, 9), QPointF(14, 14));
            painter.drawLine(QPointF(14, 9), QPointF(9, 14));
        });
        t.insert(QStringLiteral("callout_none_16"), [](QPainter &painter) {
            QPainterPath box;
            box.addRoundedRect(QRectF(1.5, 2.5, 13, 8), 2, 2);
            strokeShape(painter, box);
        });
        t.insert(QStringLiteral("callout_tapered_16"), [](QPainter &painter) {
            QPainterPath box;
            box.addRoundedRect(QRectF(1.5, 2.5, 13, 8), 2, 2);
            // The pointer's top lies at 10, half a unit inside the box, which ends at 10.5. That
            // overlap lets united() merge the two into one outline with no edge between them.
            box = box.united(polygonPath({{4, 10}, {3, 15}, {8, 10}}));
            strokeShape(painter, box);
        });
        t.insert(QStringLiteral("callout_line_16"), [](QPainter &painter) {
            QPainterPath box;
            box.addRoundedRect(QRectF(1.5, 2.5, 13, 8), 2, 2);
            strokeShape(painter, box);
            // Starts on the box's lower edge, 2.5 + 8 = 10.5.
            painter.drawLine(QPointF(5, 10.5), QPointF(2, 15));
        });
        path = QPainterPath();
        path.addRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        t.insert(QStringLiteral("check_box_uncheck"), shapeDrawer(path));
        // A null reversed name means that no mirrored picture is entered. The kinds have to match
        // the strings that arrowHead() compares, as one it does not know is drawn as a bare shaft.
        const struct
        {
            const char *name;
            const char *reversed;
            const char *kind;
        } arrows[] = {
            {"arrow_none16", nullptr, "none"},
            {"arrow_single16", "arrow_single_rev16", "single"},
            {"arrow_filled16", "arrow_filled_rev16", "filled"},
            {"arrow_open16", "arrow_open_rev16", "open"},
            {"arrow_inhibit_16", "arrow_inhibit_rev_16", "inhibit"},
            {"circle_open_16", nullptr, "circle_open"},
            {"circle_filled_16", nullptr, "circle_filled"},
            {"diamond_open_16", nullptr, "diamond_open"},
            {"diamond_filled_16", nullptr, "diamond_filled"},
        };
        for (const auto &arrow : arrows) {
            const PictureDrawer draw = arrowDrawer(QString::fromLatin1(arrow.kind));
            t.insert(QString::fromLatin1(arrow.name), draw);
            if (arrow.reversed)
                t.insert(QString::fromLatin1(arrow.reversed), mirrored(draw));
        }
        for (const char *symbol : {"a", "text.alignleft", "text.aligncenter", "text.alignright"}) {
            const QString name = QString::fromLatin1(symbol);
            t.insert(name, [name](QPainter &painter) {
                painter.setPen(outlinePen(1.2));
                if (name == QLatin1String("a")) {
                    QFont font = painter.font();
                    // A pixel size counts in canvas units here, so the letter keeps its proportion
                    // to the picture whatever the screen's resolution; a point size would vary
                    // with it.
                    font.setPixelSize(13);
                    painter.setFont(font);
                    painter.drawText(QRectF(0, 0, PictureSide, PictureSide), Qt::AlignCenter,
                                     QStringLiteral("a"));
                    return;
                }
                // Row lengths for the aligned text. An 8 unit row runs from 2 to 10 when left
                // aligned, 4 to 12 when centred and 6 to 14 when right aligned; the 12 unit rows
                // run from 2 to 14 in all three.
                const qreal widths[] = {12, 8, 12, 8};
                for (int row = 0; row < 4; ++row) {
                    const qreal w = widths[row];
                    qreal x = 2;
                    if (name.endsWith(QLatin1String("center")))
                        x = 8 - w / 2;
                    else if (name.endsWith(QLatin1String("right")))
                        x = 14 - w;
                    // The four rows lie at 3.5, 6.5, 9.5 and 12.5, evenly around the middle.
                    const qreal y = 3.5 + row * 3;
                    painter.drawLine(QPointF(x, y), QPointF(x + w, y));
                }
            });
        }
        return t;
    }();
    return table;
}

} // namespace

QImage styleMenuImageNamed(const QString &name)
{
    const auto found = drawers().constFind(name);
    // An unknown name gives a null image, which the caller can tell by isNull().
    if (found == drawers().constEnd())
        return {};
    const int pixels = static_cast<int>(PictureSide * PixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Has to be set before the painter is opened, which takes its scale from it. Without it the 16
    // units would fill only the upper left quarter of the 32 pixels.
    image.setDevicePixelRatio(PixelRatio);
    {
        // The block around the painter ends it before setText() and the return touch the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        (*found)(painter);
    }
    // The name travels with the image, so code that holds only the picture can read back which one
    // it is.
    image.setText(QStringLiteral("name"), name);
    return image;
}
