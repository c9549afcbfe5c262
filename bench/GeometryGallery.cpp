// Draws every relation path kind, the path shapes and the cloud outline into one PNG, so that a
// person can look at the geometry: geometry_gallery OUTPUT.png

#include "core/geometry/CloudShapes.h"
#include "core/geometry/PathShapes.h"
#include "core/geometry/RelationPath.h"
#include "core/render/RenderingStartup.h"
#include "platform/graphics/BezierPath.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kCellWidth = 300;
constexpr int kCellHeight = 230;
// A row holds at most this many cells. The image is exactly this wide, so a seventh cell in a list
// would be drawn outside it.
constexpr int kColumns = 6;

const QColor kLine(40, 40, 40);
const QColor kFill(90, 140, 220);
const QColor kMarker(220, 60, 40);
const QColor kGuide(170, 170, 170);

QPointF midPointWithOffset(const RelationPath &r)
{
    // With p0 at (30, 170), p3 at (250, 150) and an offset of (40, -70), the middle (140, 160)
    // moves to (180, 90).
    return (r.p0 + r.p3) * 0.5 + r.customOffset();
}

QPointF rectCenterOf(const QRectF &r)
{
    // The rectangle (20, 30, 90, 50) gives (65, 55).
    return {r.x() + r.width() / 2, r.y() + r.height() / 2};
}

void drawDot(QPainter &painter, const QPointF &p, const QColor &color, qreal radius = 2.5)
{
    // The oval is given by its bounding box, so the corner lies one radius up and left of `p`.
    BezierPath dot = BezierPath::bezierPathWithOvalInRect(
        {p.x() - radius, p.y() - radius, 2 * radius, 2 * radius});
    dot.fill(painter, color);
}

void drawRect(QPainter &painter, const QRectF &rect, const QColor &color)
{
    BezierPath path = BezierPath::bezierPathWithRect(rect);
    // Dashes tell a helper rectangle from the geometry under test.
    path.setLineDash({4, 3}, 0);
    path.stroke(painter, color);
}

// Draws a relation path as the painter would: stroked, or filled when tapered.
void drawRelation(QPainter &painter, RelationPath &relation, qreal flatness = 0.9)
{
    BezierPath path;
    // Flatness and width are set while the path is still empty, before the relation adds its
    // elements.
    path.setFlatness(flatness);
    path.setLineWidth(2);
    relation.applyToPath(path);
    // The fill goes down first and the outline follows in either case, so a filled path shows its
    // edge on top.
    if (relation.pathShouldBeFilled())
        path.fill(painter, kFill);
    path.setLineJoinStyle(LineJoinStyle::Round);
    path.stroke(painter, kLine);
    // Only a coarse flatness gets dots, one at the end of each element, to show where the pieces
    // meet. The default of 0.9 stays below the limit; the flattened cell passes 2.0.
    if (flatness > 1.0) {
        for (const BezierPath::Element &element : path.elements())
            drawDot(painter, element.endPoint(), kMarker, 1.8);
    }
}

void drawArrow(QPainter &painter, const ArrowPosition &arrow)
{
    const QPointF tip = arrow.position();
    const qreal length = std::hypot(arrow.dx, arrow.dy);
    // An arrow without direction would divide by zero below; it is drawn as the dot alone.
    if (length > 0) {
        const QPointF back = tip - arrow.direction() / length * 14;
        // (-dy, dx) stands at a right angle to the arrow, and dividing by the length makes the
        // size independent of it. For dx 0 and dy 2 the side is (-5, 0), so the base of the head
        // is 10 wide.
        const QPointF side = QPointF(-arrow.dy, arrow.dx) / length * 5;
        BezierPath head;
        head.moveToPoint(tip);
        head.lineToPoint(back + side);
        head.lineToPoint(back - side);
        head.closePath();
        head.fill(painter, kMarker);
    }
    drawDot(painter, tip, kMarker, 1.5);
}

// Marks the points of a grid that hit the relation.
void drawHitArea(QPainter &painter, const RelationPath &relation, const QRectF &area)
{
    // Marks of one pixel at steps of 1.5 leave gaps, so the area looks like a screen of dots. An
    // area of 300 by 210 takes 200 * 140 = 28,000 hit tests.
    for (qreal y = area.top(); y < area.bottom(); y += 1.5) {
        for (qreal x = area.left(); x < area.right(); x += 1.5) {
            if (relation.hitTest({x, y}))
                painter.fillRect(QRectF(x, y, 1, 1), QColor(120, 200, 120));
        }
    }
}

using Drawing = std::function<void(QPainter &)>;

// One picture of the gallery. `draw` works in coordinates that start at the cell's own upper left
// corner, and main() clips it to the cell; the lowest 20 pixels belong to the caption.
struct Cell
{
    QString caption;
    Drawing draw;
};

QList<Cell> relationCells()
{
    QList<Cell> cells;
    const QPointF a(30, 40);
    const QPointF b(250, 170);
    const QPointF c1(150, 40);
    const QPointF c2(130, 170);
    // The drawings run in main(), long after this function has returned, so they capture the
    // points by value. A capture by reference would dangle.
    cells.append({QStringLiteral("cubic (kind 0)"), [=](QPainter &p) {
                      RelationPath r;
                      r.setBezierP0(a, c1, c2, b);
                      drawDot(p, c1, kGuide);
                      drawDot(p, c2, kGuide);
                      drawRelation(p, r);
                  }});
    cells.append({QStringLiteral("cubic, taper 8 / -8"), [=](QPainter &p) {
                      RelationPath r;
                      r.setBezierP0(a, c1, c2, b);
                      r.taperWidth = 8;
                      drawRelation(p, r);
                      // Moved towards the first curve's middle, from (30, 80) to (250, 130), to
                      // show the opposite sign of the taper in the same cell.
                      r.setBezierP0(a + QPointF(0, 40), c1 + QPointF(0, 40), c2 - QPointF(0, 40),
                                    b - QPointF(0, 40));
                      r.taperWidth = -8;
                      drawRelation(p, r);
                  }});
    cells.append({QStringLiteral("straight (kind 3), tapered"), [=](QPainter &p) {
                      RelationPath r;
                      // The plain line ends at (250, 110) and the tapered one starts at (30, 100),
                      // so the two run parallel, 60 apart.
                      r.setStraightLine(a, b - QPointF(0, 60));
                      drawRelation(p, r);
                      r.setStraightLine(a + QPointF(0, 60), b);
                      r.taperWidth = 6;
                      drawRelation(p, r);
                  }});
    cells.append({QStringLiteral("custom quad (kind 4) + bounds"), [=](QPainter &p) {
                      RelationPath r;
                      // The offset is set ahead of the end points, here and in the other cells
                      // with a custom offset.
                      r.setCustomOffset({40, -70});
                      r.setCustomBezierEndPointsP0({30, 170}, {250, 150});
                      // The bounds are drawn first, so the curve and its dot lie over the dashes.
                      drawRect(p, r.unionCustomRelationPath(r.bounds()), kGuide);
                      drawRelation(p, r);
                      drawDot(p, midPointWithOffset(r), kMarker);
                  }});
    cells.append({QStringLiteral("flattened cubic (flatness 2)"), [=](QPainter &p) {
                      RelationPath r;
                      // The control points lie on opposite sides, (250, 0) and (30, 230), which
                      // bends the curve into a strong S with clearly visible pieces.
                      r.setBezierP0(a, {250, 0}, {30, 230}, b);
                      r.taperWidth = 6; // not drawn when flattened
                      drawRelation(p, r, 2.0);
                  }});
    cells.append({QStringLiteral("lead-in, radius 12"), [=](QPainter &p) {
                      RelationPath r;
                      // The lead-in comes from the left along y = 60 and the curve leaves (90, 60)
                      // straight down, so the two meet at a right angle for the radius to round.
                      r.setBezierP0({90, 60}, {90, 140}, {150, 170}, b);
                      r.setHasLeadIn(true);
                      r.leadInPoint = {20, 60};
                      r.leadInRadius = 12;
                      drawRelation(p, r);
                  }});
    return cells;
}

QList<Cell> orthogonalCells()
{
    QList<Cell> cells;
    const QRectF r0(60, 30, 80, 36);
    const QRectF r3(180, 130, 90, 40);
    // Builds the drawing for one set of options. The inner lambda copies the arguments and both
    // rectangles, because it runs after this call has ended.
    const auto ortho = [=](bool rounded, bool custom, QPointF offset) {
        return [=](QPainter &p) {
            RelationPath r;
            drawRect(p, r0, kGuide);
            drawRect(p, r3, kGuide);
            r.setCustomOffset(offset);
            if (custom)
                r.setCustomOrthogonalEndPoints(r0, r3, rounded);
            else
                r.setOrthogonalEndPoints(r0, r3, rounded);
            drawRelation(p, r);
            drawDot(p, r.getLocationPoint(), kMarker);
        };
    };
    cells.append({QStringLiteral("orthogonal (kind 1)"), ortho(false, false, {})});
    cells.append({QStringLiteral("rounded orthogonal (kind 2)"), ortho(true, false, {})});
    // The middle between the two rectangle centres, (100, 48) and (225, 150), is (162.5, 99).
    // Measured from there, this offset leads to (60, 150), level with the centre of the lower
    // rectangle.
    cells.append({QStringLiteral("custom, 2 segments"), ortho(false, true, {-102.5, 51})});
    // From the same middle this leads to (290, 10), right of and above both rectangles, and the
    // next offset to (20, 200), left of and below both.
    cells.append({QStringLiteral("custom, 4 segments"), ortho(false, true, {127.5, -89})});
    cells.append({QStringLiteral("custom rounded, 4 segments"), ortho(true, true, {-142.5, 101})});
    cells.append({QStringLiteral("close rectangles, 2 segments"), [](QPainter &p) {
                      // The rectangles share the x range 110 to 140 and lie only 30 apart in
                      // height, which leaves little room for a path between them.
                      const QRectF s(40, 40, 100, 40);
                      const QRectF t(110, 110, 100, 40);
                      drawRect(p, s, kGuide);
                      drawRect(p, t, kGuide);
                      RelationPath r;
                      r.setOrthogonalEndPoints(s, t, true);
                      drawRelation(p, r);
                  }});
    return cells;
}

QList<Cell> queryCells()
{
    QList<Cell> cells;
    cells.append({QStringLiteral("arrows at the topic edges"), [](QPainter &p) {
                      const QRectF s(20, 30, 90, 50);
                      const QRectF t(170, 140, 100, 60);
                      drawRect(p, s, kGuide);
                      drawRect(p, t, kGuide);
                      RelationPath r;
                      // The curve runs from centre to centre, (65, 55) to (220, 170), so its ends
                      // lie inside the rectangles and the arrow positions have to be worked out
                      // from the rectangles.
                      r.setBezierP0(rectCenterOf(s), {160, 55}, {120, 170}, rectCenterOf(t));
                      drawRelation(p, r);
                      // Each call gets the rectangle at its own end, the target's `t` and the
                      // source's `s`. Drawn after the relation, the heads cover the line.
                      drawArrow(p, r.calcTargetArrowPosition(t));
                      drawArrow(p, r.calcSourceArrowPosition(s));
                  }});
    cells.append({QStringLiteral("orthogonal arrows"), [](QPainter &p) {
                      const QRectF s(20, 30, 90, 50);
                      const QRectF t(170, 140, 100, 60);
                      drawRect(p, s, kGuide);
                      drawRect(p, t, kGuide);
                      RelationPath r;
                      r.setOrthogonalEndPoints(s, t, true);
                      drawRelation(p, r);
                      drawArrow(p, r.calcTargetArrowPosition(t));
                      drawArrow(p, r.calcSourceArrowPosition(s));
                  }});
    cells.append({QStringLiteral("hit area: cubic"), [](QPainter &p) {
                      RelationPath r;
                      r.setBezierP0({30, 40}, {250, 0}, {30, 230}, {250, 170});
                      // Stops 20 pixels above the cell's lower edge to keep the caption strip
                      // free, and comes before the relation, whose line would otherwise be hidden
                      // by the marks.
                      drawHitArea(p, r, {0, 0, kCellWidth, kCellHeight - 20});
                      drawRelation(p, r);
                  }});
    cells.append({QStringLiteral("hit area: custom quad"), [](QPainter &p) {
                      RelationPath r;
                      r.setCustomOffset({20, -80});
                      r.setCustomBezierEndPointsP0({30, 170}, {250, 160});
                      drawHitArea(p, r, {0, 0, kCellWidth, kCellHeight - 20});
                      drawRelation(p, r);
                  }});
    cells.append({QStringLiteral("hit area: rounded orthogonal"), [](QPainter &p) {
                      RelationPath r;
                      // The four corners are given directly, without rectangles: across to x =
                      // 150, down to y = 180 and across again.
                      r.setOrthogonalPoints({30, 30}, {150, 30}, {150, 180}, {260, 180}, true);
                      drawHitArea(p, r, {0, 0, kCellWidth, kCellHeight - 20});
                      drawRelation(p, r);
                  }});
    cells.append({QStringLiteral("hit area: orthogonal + lead-in"), [](QPainter &p) {
                      RelationPath r;
                      r.setOrthogonalPoints({60, 30}, {150, 30}, {150, 180}, {260, 180}, false);
                      r.setHasLeadIn(true);
                      // The lead-in point lies left of and below the start at (60, 30), so the hit
                      // area has to show a slanting piece as well.
                      r.leadInPoint = {20, 90};
                      drawHitArea(p, r, {0, 0, kCellWidth, kCellHeight - 20});
                      drawRelation(p, r);
                  }});
    return cells;
}

QList<Cell> shapeCells()
{
    QList<Cell> cells;
    const QRectF frame(40, 40, 200, 130);
    // Turns a function that adds an outline to a path into a whole drawing. The frame comes last,
    // so its dashes stay visible over the fill and show whether the shape keeps within it.
    const auto shape = [=](std::function<void(BezierPath &)> add) {
        return [=](QPainter &p) {
            BezierPath path;
            add(path);
            path.setLineWidth(2);
            path.fill(p, QColor(220, 232, 250));
            path.stroke(p, kLine);
            drawRect(p, frame, kGuide);
        };
    };
    cells.append({QStringLiteral("drop round rect, radius 20"),
                  shape([=](BezierPath &b) { addDropRoundRect(b, frame, 20); })});
    cells.append({QStringLiteral("diamond"), shape([=](BezierPath &b) { addDiamond(b, frame); })});
    cells.append({QStringLiteral("right arrow, inset 30"),
                  shape([=](BezierPath &b) { addRightArrow(b, frame, 30); })});
    cells.append({QStringLiteral("left arrow, inset 30"),
                  shape([=](BezierPath &b) { addLeftArrow(b, frame, 30); })});
    cells.append({QStringLiteral("parallelogram, inset 30"),
                  shape([=](BezierPath &b) { addParallelogram(b, frame, 30); })});
    cells.append({QStringLiteral("cloud, points, content, note x"), [=](QPainter &p) {
                      // The drawing is made and run at once, so that the cloud lies beneath the
                      // marks that follow.
                      shape([=](BezierPath &b) { addCloud(b, frame); })(p);
                      // Divides the frame's size by the cloud factors and steps back half the
                      // result from the centre, which keeps the content rectangle centred in the
                      // frame.
                      const QRectF content(
                          frame.center().x() - frame.width() / cCloudShapeWidthFactor / 2,
                          frame.center().y() - frame.height() / cCloudShapeHeightFactor / 2,
                          frame.width() / cCloudShapeWidthFactor,
                          frame.height() / cCloudShapeHeightFactor);
                      drawRect(p, content, kFill);
                      CloudPoints points;
                      calculateCloudPoints(points, frame);
                      // Points 0, 3, 6 and so on get the marker colour, the two between them the
                      // guide colour.
                      for (std::size_t i = 0; i < points.size(); ++i)
                          drawDot(p, points[i], i % 3 == 0 ? kMarker : kGuide, 2);
                      // Only an x is answered, so it is shown as a line over the full height of
                      // the frame.
                      const qreal noteX = cloudNoteIndicatorPositionX(frame);
                      BezierPath note;
                      note.moveToPoint({noteX, frame.top()});
                      note.lineToPoint({noteX, frame.bottom()});
                      note.stroke(p, kMarker);
                  }});
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // Offscreen lets the tool run without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, because Qt takes its own options out of argc
    // and argv; what remains must be the output path alone.
    if (argc != 2) {
        std::fprintf(stderr, "usage: geometry_gallery OUTPUT.png\n");
        return 2;
    }
    initRendering();

    QList<QList<Cell>> rows = {relationCells(), orthogonalCells(), queryCells(), shapeCells()};
    // Four rows of six cells make 1800 by 920 pixels.
    QImage image(kColumns * kCellWidth, int(rows.size()) * kCellHeight, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the captions the same whatever the screen's resolution.
    font.setPixelSize(12);
    painter.setFont(font);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const Cell &cell = rows[row][column];
            // Paired with restore() at the end of the cell; without it the translations would add
            // up and the clips would intersect from cell to cell.
            painter.save();
            painter.translate(column * kCellWidth, row * kCellHeight);
            painter.setClipRect(QRect(0, 0, kCellWidth, kCellHeight));
            painter.setPen(QColor(225, 225, 225));
            // One less each way, as a rectangle drawn with a one-pixel pen covers a pixel more
            // than its size; the right and lower edges would fall outside the clip.
            painter.drawRect(QRect(0, 0, kCellWidth - 1, kCellHeight - 1));
            cell.draw(painter);
            painter.setPen(Qt::black);
            // Drawn after the cell's picture, so that nothing covers the text. It takes y 210 to
            // 228 of the cell's 230.
            painter.drawText(QRect(6, kCellHeight - 20, kCellWidth - 12, 18), Qt::AlignLeft,
                             cell.caption);
            painter.restore();
        }
    }
    // Painting on the image must be finished before it is written.
    painter.end();

    // The format is fixed, so the file is a PNG whatever its suffix.
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(writer.errorString()));
        // A failed write answers 1, a wrong call 2, so a script can tell them apart.
        return 1;
    }
    return 0;
}
