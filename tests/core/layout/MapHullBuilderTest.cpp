/*
 * Lays out small maps of fixed-size topics and checks which hulls the map then holds, in what
 * order, how large they are and which colours they get. Topics ask for a hull with
 * assureHullStyle(), layout() builds the hulls, and the tests read them from branchHulls().
 * Expected boxes are worked out from topic bounds, line ends and a padding of 4, so they follow
 * the places the layout chose. The colour test drives a MapHullBuilder directly instead.
 */
#include "LayoutTestSupport.h"

#include "core/geometry/MapHull.h"
#include "core/layout/MapHullBuilder.h"
#include "core/styles/HSLTransformer.h"
#include "core/styles/MindMapStyle.h"

namespace {

// Starting from the hull's own first point, not from an empty rectangle, keeps the origin out of
// the box of a hull that lies away from it. The hull must have at least one point.
QRectF boxOf(const MapHull &hull)
{
    QPointF low = hull.firstPoint();
    QPointF high = low;
    for (const QPointF &point : hull.points()) {
        low = QPointF(std::min(low.x(), point.x()), std::min(low.y(), point.y()));
        high = QPointF(std::max(high.x(), point.x()), std::max(high.y(), point.y()));
    }
    return QRectF(low, high);
}

double lightness(const QColor &color)
{
    double hsl[3];
    HSLTransformer::colorToHSL(color, hsl);
    return hsl[2];
}

} // namespace

using MapHullBuilderTest = LayoutTest;

TEST_F(MapHullBuilderTest, NestedHullsAreCachedPerLayoutInnerFirst)
{
    MindMapNode *main = theme(1, {0, 0}, {100, 40});
    MindMapNode *outer = child(main, {60, 20}, {200, 0});
    MindMapNode *inner = child(outer, {60, 20}, {300, 100});
    MindMapNode *leaf = child(inner, {40, 20}, {300, 200});
    outer->assureHullStyle();
    inner->assureHullStyle();
    MindMapNode *alone = child(main, {50, 30}, {-300, 0});
    alone->assureHullStyle();
    layout();
    const auto &hulls = map.branchHulls();
    ASSERT_EQ(hulls.size(), 3);
    // Inner before outer; a childless topic gets its bounds grown by 4.
    EXPECT_EQ(boxOf(*hulls[0]), rectInset(rectUnion(inner->bounds(), leaf->bounds()), -4, -4));
    // The outer hull wraps the inner hull, not just its topics, so the padding adds up: leaf ends
    // at y = 210, the inner hull at 214 and the outer one at 218.
    EXPECT_EQ(boxOf(*hulls[1]), rectInset(rectUnion(boxOf(*hulls[0]), outer->bounds()), -4, -4));
    EXPECT_EQ(hulls[2]->pointCount(), 4);
    EXPECT_EQ(boxOf(*hulls[2]), rectInset(alone->bounds(), -4, -4));
    EXPECT_EQ(hulls[1]->fillColor(), outer->hullColor());
    // A topic without a hull style of its own reports the colour of the hull around it; colours
    // pass down the branch, not up to main.
    EXPECT_EQ(leaf->hullColor(), inner->hullColor());
    EXPECT_FALSE(main->hullColor().isValid());

    // A collapsed topic encloses only itself.
    outer->setCollapsed(true);
    layout();
    ASSERT_EQ(map.branchHulls().size(), 2);
    EXPECT_EQ(boxOf(*map.branchHulls()[0]), rectInset(outer->bounds(), -4, -4));
}

TEST_F(MapHullBuilderTest, BoxModesGetRectangularHulls)
{
    MindMapNode *main = theme(8, {0, 0}, {100, 40});
    main->assureHullStyle();
    child(child(main), {40, 20});
    child(main);
    layout();
    ASSERT_EQ(map.branchHulls().size(), 1);
    const MapHull &hull = *map.branchHulls()[0];
    ASSERT_EQ(hull.pointCount(), 4);
    for (const QPointF &point : hull.points()) {
        const QRectF box = boxOf(hull);
        // Both conditions together put each point on a corner of the box; a point partway along a
        // side would fail one of them.
        EXPECT_TRUE(point.x() == box.left() || point.x() == box.right());
        EXPECT_TRUE(point.y() == box.top() || point.y() == box.bottom());
    }
}

TEST_F(MapHullBuilderTest, HullLightnessFollowsTheBackgroundAndLevel)
{
    struct Case
    {
        QColor background;
        double level1;
        double level2;
    };
    // On white, each level multiplies the lightness by 0.95: 0.95 * 0.95 = 0.9025. On black, the
    // distance to full lightness shrinks by a factor of 0.9 from level 1 to level 2: 1 - 0.19 =
    // 0.81, 0.81 * 0.9 = 0.729, 1 - 0.729 = 0.271.
    for (const Case &c : {Case {Qt::white, 0.95, 0.9025}, Case {Qt::black, 0.19, 0.271}}) {
        map.style()->setPropCustomized(MindMapStylePropBackgroundColor, true);
        map.style()->setBackgroundColor(c.background);
        MapHullBuilder builder;
        // calcHullColor() gets only a colour and a level, so the builder has to see the map first
        // to know its background.
        builder.buildHullsForMindMap(&map);
        EXPECT_NEAR(lightness(builder.calcHullColor(QColor(200, 60, 60), 1)), c.level1, 0.003);
        EXPECT_NEAR(lightness(builder.calcHullColor(QColor(200, 60, 60), 2)), c.level2, 0.003);
        // Level 0 counts as 1.
        EXPECT_EQ(builder.calcHullColor(QColor(200, 60, 60), 0),
                  builder.calcHullColor(QColor(200, 60, 60), 1));
    }
}

TEST_F(MapHullBuilderTest, HiddenChildAddsTheEndOfItsLine)
{
    MindMapNode *main = theme(1, {0, 0}, {100, 40});
    main->assureHullStyle();
    MindMapNode *hidden = child(main, {60, 20}, {400, 300});
    child(hidden, {60, 20}, {500, 300});
    hidden->setIsHidden(true);
    layout();
    ASSERT_EQ(map.branchHulls().size(), 1);
    const QPointF end = path(hidden).endPoint();
    const QRectF box = boxOf(*map.branchHulls()[0]);
    // The hidden topic's own box and its child stay out; the end of its line is padded in.
    EXPECT_GT(rectMaxX(box), rectMaxX(main->bounds()) + 4);
    EXPECT_LT(rectMaxX(box), rectMaxX(hidden->bounds()));
    // The padding is added to whichever reaches further, the line's end or main's edge at x = 50:
    // an end at x = 70 would give 74.
    EXPECT_DOUBLE_EQ(rectMaxX(box), std::max(end.x(), rectMaxX(main->bounds())) + 4);
    EXPECT_DOUBLE_EQ(rectMaxY(box), std::max(end.y(), rectMaxY(main->bounds())) + 4);
}

TEST_F(MapHullBuilderTest, TheMapsPictureHoldsEveryHullAndTheMarkersOfHiddenTopics)
{
    // Hidden topics kept far below their branches (free form keeps their place; a list places
    // them next to their parent): their lines, their markers and the hulls reaching them are
    // drawn, so the area that print, preview, the web site's picture and image export take in
    // holds them. The hidden topics themselves and their branches stay out.
    QList<MindMapNode *> hiddenTopics;
    QList<MindMapNode *> belowHidden;
    for (const LayoutMode mode : {LayoutMode(1), LayoutMode(4)}) {
        // The second theme stands 3000 to the right, which keeps the two branches apart in one
        // map.
        const double x = mode == 1 ? 0 : 3000;
        MindMapNode *main = theme(mode, {x, 0}, {100, 40});
        MindMapNode *branch = child(main, {60, 20}, {x + 200, 0});
        branch->assureHullStyle();
        child(branch, {60, 20}, {x + 400, 0});
        MindMapNode *hidden = child(branch, {60, 20}, {x + 400, 3000});
        belowHidden.append(child(hidden, {60, 20}, {x + 400, 3500}));
        hidden->setIsHidden(true);
        hiddenTopics.append(hidden);
    }
    layout();

    const QRectF area = map.getVisualArea(false);
    ASSERT_EQ(map.branchHulls().size(), 2);
    for (const auto &hull : map.branchHulls())
        EXPECT_TRUE(area.contains(boxOf(*hull)));
    for (const MindMapNode *hidden : std::as_const(hiddenTopics)) {
        EXPECT_TRUE(area.contains(hidden->getUnhideMarkerBounds()));
        EXPECT_TRUE(area.contains(hidden->parentRelation()->bounds()));
    }
    // A stricter check than a negated contains(): not even a part of such a topic may reach into
    // the area.
    for (const MindMapNode *below : std::as_const(belowHidden))
        EXPECT_FALSE(area.intersects(below->bounds()));
}
