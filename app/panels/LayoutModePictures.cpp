/*
 * Draws the small icon of a layout mode, chosen by its picture name. layoutModePicture looks the
 * name up in a table of drawing functions, takes pens and brushes from the palette and renders the
 * drawing at two scales into one icon. The drawing functions share one fixed coordinate space and
 * a few helpers for boxes and branches. Later shapes cover earlier ones, so the order of calls
 * within a drawing decides which line ends are hidden. The colours are fixed when the icon is
 * made, so a new palette needs a new icon.
 */
#include "app/panels/LayoutModePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <cmath>

namespace {

// The drawings use literal coordinates within this area, so a new width or height does not rescale
// them; their numbers have to change too.
constexpr int PictureWidth = 72;
constexpr int PictureHeight = 44;
// drawList and drawTopDown write half of this height and width as plain 3 and 6, so those numbers
// must follow a change here.
constexpr QSizeF ChildSize(12, 6);

struct Pens
{
    QPen line;
    QPen outline;
    QBrush rootFill;
    QBrush childFill;
};

void drawRoot(QPainter &painter, const Pens &pens, const QRectF &rect)
{
    // The painter keeps the pen and brush of the previous call, so each helper sets both; without
    // this line the root would be outlined with whatever pen came before.
    painter.setPen(Qt::NoPen);
    painter.setBrush(pens.rootFill);
    painter.drawRoundedRect(rect, 2.5, 2.5);
}

void drawChild(QPainter &painter, const Pens &pens, const QPointF &topLeft)
{
    painter.setPen(pens.outline);
    painter.setBrush(pens.childFill);
    painter.drawRoundedRect(QRectF(topLeft, ChildSize), 2, 2);
}

// A gentle S-curve between two points, as branches are drawn on the map.
void drawCurve(QPainter &painter, const Pens &pens, const QPointF &from, const QPointF &to)
{
    QPainterPath path(from);
    const qreal midX = (from.x() + to.x()) / 2;
    // Both control points lie at the middle x, each at the height of its own end, so the curve
    // leaves and arrives horizontally. From (36, 22) to (12, 8) they are (24, 22) and (24, 8).
    path.cubicTo(QPointF(midX, from.y()), QPointF(midX, to.y()), to);
    painter.setPen(pens.line);
    // An open path is filled as if it were closed, so a brush left from drawChild would colour the
    // area beside the curve.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Joins the points in order with straight segments: two points make a plain line, four make the
// bent branches of drawVertical.
void drawElbow(QPainter &painter, const Pens &pens, const QList<QPointF> &points)
{
    painter.setPen(pens.line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.constData(), int(points.size()));
}

QPointF childCentre(const QPointF &topLeft)
{
    return topLeft + QPointF(ChildSize.width() / 2, ChildSize.height() / 2);
}

void drawFreeForm(QPainter &painter, const Pens &pens)
{
    const QRectF root(29, 18, 14, 8);
    const QPointF children[] = {{6, 5}, {50, 3}, {3, 30}, {54, 27}, {33, 36}};
    // The curves run from centre to centre, so all of them are drawn before the boxes, which then
    // cover both ends.
    for (const QPointF &child : children)
        drawCurve(painter, pens, root.center(), childCentre(child));
    drawRoot(painter, pens, root);
    for (const QPointF &child : children)
        drawChild(painter, pens, child);
}

void drawHorizontal(QPainter &painter, const Pens &pens)
{
    const QRectF root(29, 18, 14, 8);
    for (qreal y : {4.0, 19.0, 34.0}) {
        const QPointF left(3, y);
        const QPointF right(57, y);
        // These curves stop at the edges of the boxes instead of their centres. For y = 4 the left
        // one runs from (29, 22) to (15, 7).
        drawCurve(painter, pens, QPointF(root.left(), root.center().y()),
                  QPointF(left.x() + ChildSize.width(), childCentre(left).y()));
        drawCurve(painter, pens, QPointF(root.right(), root.center().y()),
                  QPointF(right.x(), childCentre(right).y()));
        drawChild(painter, pens, left);
        drawChild(painter, pens, right);
    }
    drawRoot(painter, pens, root);
}

void drawVertical(QPainter &painter, const Pens &pens)
{
    const QRectF root(29, 18, 14, 8);
    for (qreal x : {6.0, 30.0, 54.0}) {
        const QPointF above(x, 2);
        const QPointF below(x, 36);
        const qreal cx = x + ChildSize.width() / 2;
        // Goes up from the root to y = 12, across to the child and up to its lower edge. For x = 6
        // the points are (36, 18), (36, 12), (12, 12) and (12, 8); for x = 30 the child is centred
        // on the root and the line is straight.
        drawElbow(painter, pens, {QPointF(root.center().x(), root.top()),
                                  QPointF(root.center().x(), 12), QPointF(cx, 12),
                                  QPointF(cx, above.y() + ChildSize.height())});
        drawElbow(painter, pens, {QPointF(root.center().x(), root.bottom()),
                                  QPointF(root.center().x(), 31), QPointF(cx, 31),
                                  QPointF(cx, below.y())});
        drawChild(painter, pens, above);
        drawChild(painter, pens, below);
    }
    drawRoot(painter, pens, root);
}

void drawList(QPainter &painter, const Pens &pens)
{
    const QRectF root(4, 2, 18, 8);
    const qreal spine = 10;
    const qreal ys[] = {14, 24, 34};
    // The spine ends at y = 37, the middle of the last row, so it does not stick out below its
    // branch.
    drawElbow(painter, pens, {QPointF(spine, root.bottom()), QPointF(spine, ys[2] + 3)});
    for (qreal y : ys) {
        drawElbow(painter, pens, {QPointF(spine, y + 3), QPointF(20, y + 3)});
        painter.setPen(pens.outline);
        painter.setBrush(pens.childFill);
        // The rows are 40 wide, so they cannot go through drawChild, which uses ChildSize.
        painter.drawRoundedRect(QRectF(20, y, 40, ChildSize.height()), 2, 2);
    }
    drawRoot(painter, pens, root);
}

void drawTopDown(QPainter &painter, const Pens &pens)
{
    const QRectF root(27, 3, 18, 8);
    const qreal bar = 21;
    drawElbow(painter, pens, {QPointF(root.center().x(), root.bottom()),
                              QPointF(root.center().x(), bar)});
    // Spans the centres of the outer children, 6 + 6 and 54 + 6, and must change with the x values
    // below.
    drawElbow(painter, pens, {QPointF(12, bar), QPointF(60, bar)});
    for (qreal x : {6.0, 30.0, 54.0}) {
        drawElbow(painter, pens, {QPointF(x + 6, bar), QPointF(x + 6, 30)});
        drawChild(painter, pens, QPointF(x, 30));
    }
    drawRoot(painter, pens, root);
}

void drawHorizontalLinear(QPainter &painter, const Pens &pens)
{
    const QRectF root(2, 18, 14, 8);
    const qreal axis = root.center().y();
    // The axis ends at x = 70, the right edge of the last child, 58 + 12.
    drawElbow(painter, pens, {QPointF(root.right(), axis), QPointF(70, axis)});
    const struct
    {
        qreal x;
        bool above;
    } children[] = {{20, true}, {34, false}, {46, true}, {58, false}};
    for (const auto &child : children) {
        const QPointF topLeft(child.x, child.above ? 5 : 33);
        const qreal cx = child.x + ChildSize.width() / 2;
        // Connects the axis to the near edge of the child: from y = 22 up to 5 + 6 = 11, or down
        // to 33, so both sides are 11 long.
        drawElbow(painter, pens, {QPointF(cx, axis),
                                  QPointF(cx, child.above ? topLeft.y() + ChildSize.height()
                                                          : topLeft.y())});
        drawChild(painter, pens, topLeft);
    }
    drawRoot(painter, pens, root);
}

void drawRadial(QPainter &painter, const Pens &pens)
{
    const QPointF centre(36, 22);
    const qreal radius = 17;
    const int count = 8;
    QList<QPointF> spokes;
    for (int i = 0; i < count; ++i) {
        const qreal angle = 2 * M_PI * i / count;
        // The factor 1.5 widens the circle to suit a picture wider than it is high. With the dots'
        // radius of 3.5 the spokes reach from x = 7 to 65 and from y = 1.5 to 42.5, inside the 72
        // by 44 area.
        spokes.append(centre + QPointF(std::cos(angle) * radius * 1.5, std::sin(angle) * radius));
    }
    // Lines first, then dots, then the central disc, so that the line ends at both sides are
    // covered.
    for (const QPointF &spoke : spokes)
        drawElbow(painter, pens, {centre, spoke});
    painter.setPen(pens.outline);
    painter.setBrush(pens.childFill);
    for (const QPointF &spoke : spokes)
        painter.drawEllipse(spoke, 3.5, 3.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pens.rootFill);
    painter.drawEllipse(centre, 7, 7);
}

void drawMatrix(QPainter &painter, const Pens &pens)
{
    const QRectF root(24, 2, 24, 8);
    const QRectF table(6, 14, 60, 28);
    painter.setPen(pens.outline);
    painter.setBrush(pens.childFill);
    painter.drawRect(table);
    painter.setPen(pens.line);
    for (int column = 1; column < 3; ++column) {
        // The two dividers fall at x = 26 and 46; with the middle line at y = 28 they make three
        // columns of two cells.
        const qreal x = table.left() + table.width() * column / 3;
        painter.drawLine(QPointF(x, table.top()), QPointF(x, table.bottom()));
    }
    const qreal middle = table.top() + table.height() / 2;
    painter.drawLine(QPointF(table.left(), middle), QPointF(table.right(), middle));
    drawElbow(painter, pens, {QPointF(root.center().x(), root.bottom()),
                              QPointF(root.center().x(), table.top())});
    drawRoot(painter, pens, root);
}

using Drawing = void (*)(QPainter &, const Pens &);

Drawing drawingNamed(const QString &name)
{
    // The names are compared exactly, case included, so they must match the strings callers pass
    // in.
    static const struct
    {
        const char *name;
        Drawing drawing;
    } drawings[] = {
        {"layout_free_form", drawFreeForm},   {"layout_horizontal", drawHorizontal},
        {"layout_vertical", drawVertical},    {"layout_list", drawList},
        {"layout_top_down", drawTopDown},     {"layout_h_linear", drawHorizontalLinear},
        {"layout_radial", drawRadial},        {"layout_matrix", drawMatrix},
    };
    for (const auto &entry : drawings) {
        if (name == QLatin1String(entry.name))
            return entry.drawing;
    }
    return nullptr;
}

QPixmap render(Drawing drawing, const Pens &pens, qreal scale)
{
    // Sized in device pixels: scale 2 gives 144 by 88.
    QPixmap pixmap(QSize(qRound(PictureWidth * scale), qRound(PictureHeight * scale)));
    // Must be set before the painter is opened, so that the painter maps the same 72 by 44
    // coordinates onto the larger pixmap.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, pens);
    return pixmap;
}

} // namespace

QSize layoutModePictureSize()
{
    return QSize(PictureWidth, PictureHeight);
}

QIcon layoutModePicture(const QString &name, const QPalette &palette)
{
    const Drawing drawing = drawingNamed(name);
    if (!drawing)
        return QIcon();
    QColor line = palette.color(QPalette::Text);
    // Makes the branches fainter than the box outlines, which use the full text colour.
    line.setAlphaF(0.55);
    const Pens pens{QPen(line, 1.2), QPen(palette.color(QPalette::Text), 1),
                    palette.brush(QPalette::Highlight), palette.brush(QPalette::Base)};
    QIcon icon;
    // Both resolutions, so that the pictures stay sharp on high-density screens.
    icon.addPixmap(render(drawing, pens, 1));
    icon.addPixmap(render(drawing, pens, 2));
    return icon;
}
