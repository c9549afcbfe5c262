/*
 * Checks how hulls, groups and matrix tables are painted by recording the painter's calls instead
 * of comparing pixels. A test builds a small map, runs the layout, paints it into a
 * RecordingPaintDevice under chosen flags and then examines the resulting PaintCall list, whose
 * order is the drawing order. Helpers filter that list by kind, fill or pen, and recover curves
 * and corners from the recorded paths. The layout has to run before painting and before hulls,
 * bounds or cells are read, because the expected positions are taken from it. Single hulls skip
 * the map and go straight to a HullPainter.
 */
#include "RecordingPaintDevice.h"

#include "core/layout/LayoutTestSupport.h"

#include "core/geometry/MapHull.h"
#include "core/layout/NestedMatrixLayouter.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/elements/NodeGroup.h"
#include "core/render/HullPainter.h"
#include "core/render/MatrixPainter.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Two clearly different colours, so a fill and an outline can be told apart by colour alone.
const QColor HullFill(120, 200, 120);
const QColor HullStroke(20, 90, 20);

// Compares each axis on its own, not the distance between the points. A difference equal to the
// tolerance still passes.
bool near(const QPointF &a, const QPointF &b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// An invalid colour equals nothing, not even another invalid one. The limit of 0.01 allows about
// two steps of 255 per channel: 120 matches 122 (0.008 apart) but not 123 (0.012).
bool sameColor(const QColor &a, const QColor &b)
{
    return a.isValid() && b.isValid() && std::abs(a.redF() - b.redF()) < 0.01
        && std::abs(a.greenF() - b.greenF()) < 0.01 && std::abs(a.blueF() - b.blueF()) < 0.01
        && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

std::string describe(const QRectF &r)
{
    return QStringLiteral("(%1 %2 %3 %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// Alpha is printed as well, since two colours may differ in nothing else.
std::string describe(const QColor &c)
{
    return c.name(QColor::HexArgb).toStdString();
}

// Looks at all stored elements, including the control points of curves, so a match does not prove
// that the outline passes through the point.
bool hasVertex(const QPainterPath &path, const QPointF &point, double tolerance = 1e-6)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (near({e.x, e.y}, point, tolerance))
            return true;
    }
    return false;
}

struct Quad
{
    QPointF start;
    QPointF control;
    QPointF end;
};

// The quadratic curves of a path, recovered from the cubics they were stored as.
QList<Quad> quadsOf(const QPainterPath &path)
{
    QList<Quad> quads;
    for (int i = 1; i + 2 < path.elementCount(); ++i) {
        // A cubic takes three elements: one CurveToElement and two data elements. Only the first
        // is matched here, its end point is two further on, and the point before it is where the
        // curve starts.
        if (path.elementAt(i).type != QPainterPath::CurveToElement)
            continue;
        const QPainterPath::Element p = path.elementAt(i - 1);
        const QPainterPath::Element c1 = path.elementAt(i);
        const QPainterPath::Element end = path.elementAt(i + 2);
        const QPointF start(p.x, p.y);
        // Qt stores a quadratic curve as a cubic whose first control point lies two thirds of the
        // way from the start to the real one. Multiplying by 1.5 undoes that: start (0, 0) and
        // control (3, 0) are stored as (2, 0), and 2 * 1.5 gives 3 again.
        quads.append({start, start + (QPointF(c1.x, c1.y) - start) * 1.5, {end.x, end.y}});
    }
    return quads;
}

// The defaults give a one-point line of stroke style 0, for the tests that do not look at the pen.
MapHull makeHull(const QList<QPointF> &points, const QColor &fill, const QColor &stroke,
                 double width = 1, qint32 strokeStyle = 0)
{
    MapHull hull;
    hull.copyPoints(points);
    hull.setFillColor(fill);
    hull.setStrokeColor(stroke);
    hull.setStrokeWidth(width);
    hull.setStrokeStyle(strokeStyle);
    return hull;
}

// Keeps the order of the calls, so index 0 is the path painted first and lies lowest.
std::vector<PaintCall> paths(const std::vector<PaintCall> &calls)
{
    std::vector<PaintCall> result;
    for (const PaintCall &call : calls) {
        if (call.kind == PaintCall::Path)
            result.push_back(call);
    }
    return result;
}

// Unlike paths(), this accepts filled calls of any kind and drops those that only stroke.
std::vector<PaintCall> fills(const std::vector<PaintCall> &calls)
{
    std::vector<PaintCall> result;
    for (const PaintCall &call : calls) {
        if (call.filled())
            result.push_back(call);
    }
    return result;
}

class RenderLayoutTest : public LayoutTest
{
protected:
    void SetUp() override { initRendering(); }

    // Paints the fixture's whole map under the given flags. The map must have been laid out
    // before.
    std::vector<PaintCall> record(quint32 flags)
    {
        RecordingPaintDevice device;
        QPainter painter(&device);
        MindMapPainter::paintMindMap(
            painter, MindMapPaintSelection::mindMapPaintSelection(&map, false), flags);
        // The painter has to end before the device's calls are read, and before the device itself
        // goes out of scope.
        painter.end();
        return device.calls();
    }

    // Runs one hull painter call on an empty map's painter.
    static std::vector<PaintCall> recordHull(const std::function<void(HullPainter &)> &paint,
                                             quint32 flags = 0)
    {
        // A HullPainter can only be made from a MindMapPainter, which needs a map. An empty one
        // adds no calls of its own, so the result holds just what the given function painted.
        MindMap empty;
        RecordingPaintDevice device;
        QPainter painter(&device);
        MindMapPainter mapPainter(
            painter, MindMapPaintSelection::mindMapPaintSelection(&empty, false), flags);
        HullPainter hullPainter(mapPainter, false);
        paint(hullPainter);
        painter.end();
        return device.calls();
    }
};

} // namespace

using HullPainterTest = RenderLayoutTest;

TEST_F(HullPainterTest, RoundedPolygonCutsCornersAndMeetsShortEdgesInTheMiddle)
{
    // Edges of 100, 6 and about 100.2 points: two have room for a corner at both ends, the short
    // one has not.
    const MapHull hull = makeHull({{0, 0}, {100, 0}, {100, 6}}, HullFill, HullStroke, 2, 2);
    const auto calls = recordHull([&](HullPainter &p) { p.paintHull(hull); });
    // One call fills and a second one strokes, so the outline lies on top of the fill.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].filled() && sameColor(calls[0].brushColor(), HullFill));
    EXPECT_TRUE(calls[1].stroked() && sameColor(calls[1].penColor(), HullStroke));
    EXPECT_EQ(calls[1].pen.widthF(), 2);
    // Medium dashes of a width-2 line: 4 on, 4 off (in pen widths).
    EXPECT_EQ(calls[1].pen.dashPattern(), QList<qreal>({2, 2}));

    const QPainterPath &path = calls[0].path;
    // Starts 5 points before the first point on the closing edge.
    const QPointF start(path.elementAt(0).x, path.elementAt(0).y);
    // The path begins on the slanted edge back from (100, 6), so only its distance from the corner
    // is a round number.
    EXPECT_NEAR(std::hypot(start.x(), start.y()), 5, 1e-6);
    const QList<Quad> quads = quadsOf(path);
    ASSERT_EQ(quads.size(), 3);
    // Long edge: the corner at the first point is rounded over 5 points.
    EXPECT_TRUE(near(quads[0].control, {0, 0}));
    EXPECT_TRUE(near(quads[0].end, {5, 0}));
    // The straight part of the long edge ends 5 points before the next corner, 100 - 5 = 95.
    EXPECT_TRUE(hasVertex(path, {95, 0}));
    // The 6-point edge has no straight part: a curve to its middle.
    EXPECT_TRUE(near(quads[1].control, {100, 0}));
    // Two corners of 5 points would need 10, but the edge has 6. Both curves therefore meet at its
    // middle, y = 3.
    EXPECT_TRUE(near(quads[1].end, {100, 3}));
}

TEST_F(HullPainterTest, InvisibleHullsDrawNothing)
{
    // Three ways to be invisible: too few points for an area, a clear fill with a zero-width line,
    // and a clear fill with a clear line that does have a width.
    const MapHull twoPoints = makeHull({{0, 0}, {100, 0}}, HullFill, HullStroke);
    const MapHull bare
        = makeHull({{0, 0}, {100, 0}, {50, 50}}, normalizedClearColor(), HullStroke, 0);
    const MapHull clearStroke
        = makeHull({{0, 0}, {100, 0}, {50, 50}}, normalizedClearColor(), normalizedClearColor(), 1);
    // All three paint methods have to skip such a hull by themselves. A single call from any of
    // them makes the list non-empty.
    for (const MapHull *hull : {&twoPoints, &bare, &clearStroke}) {
        EXPECT_TRUE(recordHull([&](HullPainter &p) {
                        p.paintHull(*hull);
                        p.paintCloudHull(*hull);
                        p.paintHullSimplified(*hull);
                    }).empty());
    }
}

TEST_F(HullPainterTest, SimplifiedHullsEitherFillOrDrawASolidOutline)
{
    const QList<QPointF> square {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    // Has both a fill and an outline set, yet the simplified form paints the fill alone.
    const MapHull filled = makeHull(square, HullFill, HullStroke, 3, 3);
    const MapHull hollow = makeHull(square, normalizedClearColor(), HullStroke, 3, 3);

    auto calls = recordHull([&](HullPainter &p) { p.paintHullSimplified(filled); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].filled());
    EXPECT_FALSE(calls[0].stroked());
    EXPECT_EQ(calls[0].rect, QRectF(0, 0, 50, 50));

    calls = recordHull([&](HullPainter &p) { p.paintHullSimplified(hollow); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].stroked());
    EXPECT_FALSE(calls[0].filled());
    // The hull asks for stroke style 3, but the simplified outline is solid. Its width of 3 is
    // kept.
    EXPECT_EQ(calls[0].pen.style(), Qt::SolidLine);
    EXPECT_EQ(calls[0].pen.widthF(), 3);
}

TEST_F(HullPainterTest, CloudEdgesBulgeOutByUpToThirtyPoints)
{
    // Edge lengths 200, 50 and about 206.
    const MapHull hull = makeHull({{0, 0}, {200, 0}, {200, 50}}, HullFill, HullStroke);
    const auto calls = recordHull([&](HullPainter &p) { p.paintCloudHull(hull); });
    ASSERT_FALSE(calls.empty());
    const QList<Quad> quads = quadsOf(calls[0].path);
    ASSERT_EQ(quads.size(), 3);
    EXPECT_TRUE(near(quads[0].start, {0, 0}));
    // The control point is the middle of the edge moved outwards. The top edge has its middle at
    // (100, 0) and, with y growing downwards, moves up by the full 30.
    EXPECT_TRUE(near(quads[0].control, {100, -30}));
    // The 50-point edge bulges by only 15, from its middle at (200, 25) to x = 215.
    EXPECT_TRUE(near(quads[1].control, {200 + 15, 25}));
    const QPointF middle(100, 25);
    // The closing edge is slanted, so the test measures the control point's distance from the
    // middle (100, 25) instead of its coordinates.
    EXPECT_NEAR(std::hypot(quads[2].control.x() - middle.x(), quads[2].control.y() - middle.y()),
                30, 1e-6);
}

TEST_F(HullPainterTest, NestedBranchHullsPaintOutermostFirstBeneathTheTopics)
{
    MindMapNode *main = theme(1, {0, 0}, {100, 40});
    MindMapNode *outer = child(main, {60, 20}, {200, 0});
    MindMapNode *middle = child(outer, {60, 20}, {300, 100});
    MindMapNode *inner = child(middle, {60, 20}, {400, 150});
    child(inner, {40, 20}, {400, 250});
    // Only these three topics get a hull. The last child stays without one and gives the innermost
    // hull something to enclose.
    for (MindMapNode *node : {outer, middle, inner})
        node->assureHullStyle();
    layout();
    const auto &hulls = map.branchHulls();
    ASSERT_EQ(hulls.size(), 3);

    // Hulls are painted before the topics, so they are the first three fills of the pass.
    const auto calls = fills(record(0));
    ASSERT_GE(calls.size(), 3u);
    // From the last hull of the list (the outermost) to the first.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(calls[i].filled());
        // The list runs from the innermost hull outwards and painting goes the other way: call 0
        // belongs to hulls[2], call 2 to hulls[0].
        EXPECT_TRUE(sameColor(calls[i].brushColor(), hulls[2 - i]->fillColor()));
    }
    // Each encloses the next, but for the corners rounded over 5 points.
    EXPECT_TRUE(calls[0].rect.adjusted(-5, -5, 5, 5).contains(calls[1].rect))
        << describe(calls[0].rect) << describe(calls[1].rect);
    EXPECT_TRUE(calls[1].rect.adjusted(-5, -5, 5, 5).contains(calls[2].rect))
        << describe(calls[1].rect) << describe(calls[2].rect);

    // Auto-focus dims every hull, the focused branch's too.
    for (MindMapNode *node : {main, outer, middle, inner})
        node->setIsAutoFocused(true);
    const auto focused = fills(record(paintFlagAutoFocus));
    // The small image exists only so that a second painter can be built. That one paints nothing
    // here and serves to compute the expected dimmed colours.
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter imagePainter(&image);
    const MindMapPainter probe(imagePainter,
                               MindMapPaintSelection::mindMapPaintSelection(&map, false), 0);
    ASSERT_GE(focused.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameColor(focused[i].brushColor(),
                              probe.getDimmedColor(hulls[2 - i]->fillColor(), true)))
            << describe(focused[i].brushColor())
            << describe(probe.getDimmedColor(hulls[2 - i]->fillColor(), true))
            << describe(hulls[2 - i]->fillColor());
    }
}

namespace {

// One border style to test, with the name that becomes the ending of the test's own name.
struct GroupCase
{
    const char *name;
    qint32 borderStyle;
    bool hull; // drawn from the group's hull polygon
};

class GroupStyleTest : public RenderLayoutTest, public testing::WithParamInterface<GroupCase>
{
protected:
    // Builds a main topic with two children and groups them. All style values are set before
    // layout() runs, so the bounds and hull read afterwards belong to this style.
    NodeGroup *makeGroup(qint32 borderStyle)
    {
        MindMapNode *main = theme(1, {0, 0}, {100, 40});
        members = {child(main, {60, 20}, {200, -60}), child(main, {60, 20}, {220, 60})};
        NodeGroup *group = map.createNodeGroupLoading(members);
        NodeGroupStyle *style = group->style();
        style->setBorderStyle(borderStyle);
        style->setFillColor(HullFill);
        style->setStrokeColor(HullStroke);
        style->setBorderWidth(2);
        style->setStrokeStyle(borderStrokeDashShort);
        layout();
        return group;
    }

    // Filled by makeGroup() and empty before that. The tests use it to see which colour the group
    // gave its topics.
    QList<MindMapNode *> members;
};

} // namespace

TEST_P(GroupStyleTest, FillsAndStrokesTheStyleShapeAndColoursTheMembers)
{
    const GroupCase &c = GetParam();
    NodeGroup *group = makeGroup(c.borderStyle);
    const QRectF bounds = group->bounds();
    ASSERT_FALSE(bounds.isEmpty());
    const auto calls = paths(record(0));
    ASSERT_GE(calls.size(), 2u);
    // Groups lie beneath the topics: their two calls come first.
    EXPECT_TRUE(calls[0].filled() && sameColor(calls[0].brushColor(), HullFill));
    EXPECT_TRUE(calls[1].stroked() && sameColor(calls[1].penColor(), HullStroke));
    EXPECT_EQ(calls[1].pen.widthF(), 2);
    // Dash lengths count in pen widths: at width 2 the pattern is 2 points on and 3 off.
    EXPECT_EQ(calls[1].pen.dashPattern(), QList<qreal>({1, 1.5}));
    const QPainterPath &path = calls[0].path;
    switch (c.borderStyle) {
    case groupBorderRoundRect:
    case groupBorderRectangle:
    case groupBorderEllipse:
    case groupBorderCircle:
        // These four shapes fill the group's bounds exactly, apart from a small tolerance for the
        // curves.
        EXPECT_TRUE(near(path.boundingRect().topLeft(), bounds.topLeft(), 1e-3));
        EXPECT_TRUE(near(path.boundingRect().bottomRight(), bounds.bottomRight(), 1e-3));
        if (c.borderStyle == groupBorderRectangle) {
            // The rectangle is slightly rounded too: its top edge starts 1 point in from the left,
            // against 7 for the round rectangle below.
            EXPECT_TRUE(hasVertex(path, {bounds.left() + 1, bounds.top()}, 1e-6));
        }
        if (c.borderStyle == groupBorderRoundRect) {
            EXPECT_TRUE(hasVertex(path, {bounds.left() + 7, bounds.top()}, 1e-6));
        }
        // None of the four reaches the corner of the bounds, the rectangle included.
        EXPECT_FALSE(hasVertex(path, bounds.topLeft(), 1e-3));
        break;
    case groupBorderDiamond:
        // The diamond's corners sit at the middles of the sides of the bounds; the top and left
        // ones are checked.
        EXPECT_TRUE(hasVertex(path, {bounds.center().x(), bounds.top()}, 1e-6));
        EXPECT_TRUE(hasVertex(path, {bounds.left(), bounds.center().y()}, 1e-6));
        break;
    case groupBorderCloud:
        // The bulges may reach past the bounds, but by no more than 20 points on a side.
        EXPECT_TRUE(bounds.adjusted(-20, -20, 20, 20).contains(path.boundingRect()));
        EXPECT_GT(quadsOf(path).size() + path.elementCount(), 8);
        break;
    default: {
        // The remaining styles are drawn from a hull polygon, so the layout must have made one
        // before it is dereferenced.
        ASSERT_TRUE(group->hull());
        const MapHull &hull = *group->hull();
        // The style's colours were handed to the hull.
        EXPECT_TRUE(sameColor(hull.fillColor(), HullFill));
        EXPECT_EQ(hull.strokeWidth(), 2);
        const QList<Quad> quads = quadsOf(path);
        if (c.borderStyle == groupBorderCloudHull) {
            // One curve per edge, and the path starts on the polygon's own first point.
            ASSERT_EQ(quads.size(), hull.pointCount());
            EXPECT_TRUE(near(quads[0].start, hull.firstPoint()));
        } else {
            EXPECT_EQ(quads.size(), hull.pointCount());
            // With rounded corners there is one curve per corner and the corner point is cut off.
            // It is not found among the control points either, as these are stored only two thirds
            // of the way towards it.
            EXPECT_FALSE(hasVertex(path, hull.firstPoint()));
        }
        break;
    }
    }
    // The members take over the group's fill colour as their hull colour.
    for (MindMapNode *member : members)
        EXPECT_TRUE(sameColor(member->hullColor(), HullFill));
}

// The lambda turns each case's name into the test's suffix, so the names must be unique and
// contain only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(AllStyles, GroupStyleTest,
                         testing::Values(GroupCase {"RoundRect", groupBorderRoundRect, false},
                                         GroupCase {"Rectangle", groupBorderRectangle, false},
                                         GroupCase {"Ellipse", groupBorderEllipse, false},
                                         GroupCase {"Circle", groupBorderCircle, false},
                                         GroupCase {"Diamond", groupBorderDiamond, false},
                                         GroupCase {"Cloud", groupBorderCloud, false},
                                         GroupCase {"Hull", groupBorderHull, true},
                                         GroupCase {"CloudHull", groupBorderCloudHull, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A TEST_F on the parameterized fixture: no parameter exists here, so the style is passed to
// makeGroup() directly and GetParam() must not be called.
TEST_F(GroupStyleTest, SelectedGroupsShowADashedOutlineOnlyWhileDesigning)
{
    NodeGroup *group = makeGroup(groupBorderRoundRect);
    group->setIsSelected(true);
    // The selection outline runs 8 points outside the group on every side.
    const QRectF outline = group->bounds().adjusted(-8, -8, 8, 8);
    // All of these conditions together single out the selection outline; the group's own border
    // has width 2 and another colour.
    auto isOutline = [&](const PaintCall &call) {
        return call.stroked() && call.pen.widthF() == 1
            && call.pen.dashPattern() == QList<qreal>({6, 3})
            && sameColor(call.penColor(), materialBlue900()) && call.rect == outline;
    };
    auto count = [&](quint32 flags) {
        const auto calls = paths(record(flags));
        return std::count_if(calls.begin(), calls.end(), isOutline);
    };
    EXPECT_EQ(count(paintFlagDesigning), 1);
    EXPECT_EQ(count(0), 0);
    // Presentation and slideshow win over designing, so the outline stays hidden when both flags
    // are set.
    EXPECT_EQ(count(paintFlagDesigning | paintFlagPresentation), 0);
    EXPECT_EQ(count(paintFlagDesigning | paintFlagSlideshow), 0);

    // A fully transparent group paints nothing and colours nothing, selected or not.
    for (MindMapNode *member : members)
        member->setHullColor(QColor());
    group->style()->setFillColor(normalizedClearColor());
    group->style()->setStrokeColor(normalizedClearColor());
    EXPECT_EQ(count(paintFlagDesigning), 0);
    for (const PaintCall &call : paths(record(paintFlagDesigning)))
        EXPECT_FALSE(call.rect.contains(group->bounds()));
    for (MindMapNode *member : members)
        EXPECT_FALSE(member->hullColor().isValid());
}

TEST_F(GroupStyleTest, SimplifiedGroupHullsFillWithoutOutline)
{
    makeGroup(groupBorderCloudHull);
    const auto calls = paths(record(paintFlagSimplifyLines));
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls[0].filled() && sameColor(calls[0].brushColor(), HullFill));
    // The cloud shape is reduced to straight edges: the fill's path contains no curves.
    EXPECT_TRUE(quadsOf(calls[0].path).isEmpty());
    EXPECT_FALSE(calls[1].stroked() && sameColor(calls[1].penColor(), HullStroke));
}

namespace {

// Builds a table around one matrix topic and picks the table's lines out of the recorded paths.
class MatrixPaintTest : public RenderLayoutTest
{
protected:
    // The strokes in the matrix topic's colour, frame first.
    std::vector<PaintCall> matrixStrokes(quint32 flags)
    {
        std::vector<PaintCall> result;
        for (const PaintCall &call : paths(record(flags))) {
            // Any other path with the same pen passes as well, so the tests ask for a minimum
            // number of strokes and rely on the frame and grid coming first.
            if (call.stroked() && call.pen.widthF() == 1
                && sameColor(call.penColor(), main->strokeColor()))
                result.push_back(call);
        }
        return result;
    }

    // Appends two rows and, on request, two leaves to each: leaves 0 and 1 belong to row 0, leaves
    // 2 and 3 to row 1. It does not run the layout, so a test can still change the topics before
    // calling layout(), and it is meant to be called once per test.
    void buildTable(bool grandChildren)
    {
        main = theme(8, {0, 0}, {100, 30});
        for (int i = 0; i < 2; ++i) {
            rows.append(child(main, {70, 20}));
            if (grandChildren) {
                leaves.append(child(rows[i], {60, 20}));
                leaves.append(child(rows[i], {80, 20}));
            }
        }
    }

    MindMapNode *main = nullptr;
    QList<MindMapNode *> rows;
    QList<MindMapNode *> leaves;
};

} // namespace

TEST_F(MatrixPaintTest, FrameGridAndHeaderLine)
{
    buildTable(true);
    layout();
    const QRectF matrix = calculateMatrixRect(main);
    const auto strokes = matrixStrokes(0);
    ASSERT_GE(strokes.size(), 2u);
    // The frame lies 6 points outside the matrix on each side.
    EXPECT_EQ(strokes[0].rect, matrix.adjusted(-6, -6, 6, 6));
    // The grid is a single path holding all inner lines, so each expected line is looked up by its
    // end points.
    const QPainterPath &grid = strokes[1].path;
    const QRectF row0 = matrixCellRect(rows[0]);
    const QRectF row1 = matrixCellRect(rows[1]);
    // The first row: its trailing edge down to its bottom, and its bottom across the table.
    EXPECT_TRUE(hasVertex(grid, {row0.right(), row0.top()}));
    EXPECT_TRUE(hasVertex(grid, {row0.right(), row0.bottom()}));
    EXPECT_TRUE(hasVertex(grid, {row0.left(), row0.bottom()}));
    EXPECT_TRUE(hasVertex(grid, {matrix.right(), row0.bottom()}));
    // The last row has no bottom line; its trailing edge runs to the matrix's bottom.
    EXPECT_TRUE(hasVertex(grid, {row1.right(), std::max(row1.bottom(), main->bounds().bottom())}));
    EXPECT_FALSE(hasVertex(grid, {row1.left(), row1.bottom()}));
    // Between the cells of one row.
    const QRectF leaf0 = matrixCellRect(leaves[0]);
    EXPECT_TRUE(hasVertex(grid, {leaf0.left(), leaf0.bottom()}));
    // The header line under the matrix topic.
    EXPECT_TRUE(hasVertex(grid, {main->bounds().left(), row0.top()}));
    EXPECT_TRUE(hasVertex(grid, {main->bounds().right(), row0.top()}));

    // While topics are dragged only the frame is drawn.
    const auto dragging = matrixStrokes(paintFlagDesigning | paintFlagDragging);
    ASSERT_GE(dragging.size(), 1u);
    EXPECT_EQ(dragging[0].rect, strokes[0].rect);
    // Other strokes in the same colour may follow the frame, but none may pass through a corner of
    // the grid.
    for (std::size_t i = 1; i < dragging.size(); ++i)
        EXPECT_FALSE(hasVertex(dragging[i].path, {row0.right(), row0.top()}));
}

TEST_F(MatrixPaintTest, ChildlessColumnsGetTheHeaderLineOnly)
{
    buildTable(false);
    layout();
    const auto strokes = matrixStrokes(0);
    ASSERT_GE(strokes.size(), 2u);
    // Two elements are one move and one line, so this path is the header line and nothing else.
    EXPECT_EQ(strokes[1].path.elementCount(), 2);
    EXPECT_TRUE(hasVertex(strokes[1].path, {main->bounds().left(), matrixCellRect(rows[0]).top()}));
}

TEST_F(MatrixPaintTest, RightToLeftGridUsesTheCellsLeftEdges)
{
    buildTable(true);
    // The layout is switched after the table is built and before it is laid out, so the cells are
    // already mirrored when they are read.
    main->setLayout(8, 5, 2);
    layout();
    const QRectF matrix = calculateMatrixRect(main);
    const auto strokes = matrixStrokes(0);
    ASSERT_GE(strokes.size(), 2u);
    const QRectF row0 = matrixCellRect(rows[0]);
    // Mirrored, the trailing edge of a row is its left one, and the bottom line runs from the
    // row's right edge to the left side of the matrix.
    EXPECT_TRUE(hasVertex(strokes[1].path, {row0.left(), row0.top()}));
    EXPECT_TRUE(hasVertex(strokes[1].path, {row0.right(), row0.bottom()}));
    EXPECT_TRUE(hasVertex(strokes[1].path, {matrix.left(), row0.bottom()}));
}

TEST_F(MatrixPaintTest, SearchingDimsEveryFrame)
{
    buildTable(false);
    // The matrix topic itself matches the search, and its frame is dimmed all the same.
    main->setText(QStringLiteral("Match"), 1);
    layout();
    MindMapSearchData search(QStringLiteral("Match"));
    search.setScope(MindMapSearchData::ScopeText);
    map.setSearchData(&search);
    const auto calls = paths(record(paintFlagDesigning));
    // The map was given the address of a local that dies before the map does, so it is taken back
    // as soon as the pass is recorded.
    map.setSearchData(nullptr);
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter imagePainter(&image);
    const MindMapPainter probe(imagePainter,
                               MindMapPaintSelection::mindMapPaintSelection(&map, false), 0);
    const QColor dimmed = probe.getDimmedColor(main->strokeColor(), true);
    const QRectF frame = calculateMatrixRect(main).adjusted(-6, -6, 6, 6);
    // Looks for the frame by its exact rectangle and the dimmed colour, wherever it comes in the
    // order of calls.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const PaintCall &call) {
        return call.stroked() && call.rect == frame && sameColor(call.penColor(), dimmed);
    }));
}

TEST_F(MatrixPaintTest, BorderlessCellsFillDownToTheirParentsCell)
{
    main = theme(8, {0, 0}, {100, 30});
    // The row is 90 high and its two leaves only 20 each, so their cells end above the bottom of
    // the row and leave a gap to fill.
    rows.append(child(main, {70, 90}));
    leaves.append(child(rows[0], {60, 20}));
    leaves.append(child(rows[0], {80, 20}));
    rows.append(child(main, {70, 20}));
    leaves.append(child(rows[1], {60, 20}));
    const QColor cellFill(230, 120, 40);
    // The matrix topic gets the same fill as the two leaves, to show that it is not painted as a
    // cell.
    for (MindMapNode *node : {leaves[0], leaves[1], main}) {
        node->style()->changeBorderStyle(sbsNone);
        node->style()->setPropCustomized(NodeStylePropFillColor, true);
        node->style()->setFillColor(cellFill);
    }
    layout();
    const auto calls = fills(record(0));
    std::vector<QRectF> cells;
    for (const PaintCall &call : calls) {
        // A plain rectangle has at most five elements, one move and four lines. Rounded shapes in
        // the same colour have more and are left out.
        if (sameColor(call.brushColor(), cellFill) && call.path.elementCount() <= 5)
            cells.push_back(call.rect);
    }
    // The first leaf keeps its cell; the last one reaches down to its row's bottom. The matrix
    // topic itself is no cell.
    const QRectF first = matrixCellRect(leaves[0]);
    const QRectF last = matrixCellRect(leaves[1]);
    const QRectF row = matrixCellRect(rows[0]);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells[0], first);
    // The fill keeps its top and grows downwards: a cell from 40 to 60 in a row ending at 90 is
    // filled 50 high instead of 20.
    EXPECT_EQ(cells[1], QRectF(last.left(), last.top(), last.width(), row.bottom() - last.top()));
    // Makes sure there was a gap; otherwise the check above would also hold for a cell that was
    // not extended.
    EXPECT_GT(row.bottom(), last.bottom());
}

TEST_F(HullPainterTest, SuppressedDimmingHidesHullsForOnePassOnly)
{
    MindMapNode *main = theme(1, {0, 0}, {100, 40});
    MindMapNode *outer = child(main, {60, 20}, {200, 0});
    MindMapNode *leaf = child(outer, {40, 20}, {300, 0});
    outer->assureHullStyle();
    layout();
    const QColor hullColor = leaf->hullColor();
    // Without this the comparisons at the end could succeed between two invalid colours.
    ASSERT_TRUE(hullColor.isValid());
    // No topic is marked as focused, so under auto-focus the whole branch counts as dimmed, and
    // the third flag asks for dimmed parts to be left out.
    const quint32 suppress = paintFlagAutoFocus | paintFlagSlideshow | paintFlagSuppressDimmed;
    const auto calls = fills(record(suppress));
    for (const PaintCall &call : calls)
        EXPECT_FALSE(sameColor(call.brushColor(), map.branchHulls()[0]->fillColor()));
    // The colours the layout gave the topics are back for the next pass.
    EXPECT_EQ(leaf->hullColor(), hullColor);
    // The topic that owns the hull and the leaf inside it carry the same colour, and painting must
    // leave both as the layout set them.
    EXPECT_EQ(outer->hullColor(), hullColor);
}
