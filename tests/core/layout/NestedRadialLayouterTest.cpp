#include "LayoutTestSupport.h"

#include "core/geometry/GeometryUtils.h"
#include "core/layout/NestedRadialLayouter.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// In [-pi/2, 3pi/2), the range the layouter's full circle covers.
double angleOf(const MindMapNode *node, QPointF origin)
{
    const double angle
        = std::atan2(node->location().y() - origin.y(), node->location().x() - origin.x());
    return angle < -pi / 2 ? angle + 2 * pi : angle;
}

double diagonal(QSizeF size)
{
    return std::hypot(size.width(), size.height());
}

} // namespace

using RadialLayoutTest = LayoutTest;

TEST_F(RadialLayoutTest, EqualChildrenShareTheFullCircle)
{
    MindMapNode *main = theme(7, {100, 50}, {80, 40});
    QList<MindMapNode *> kids;
    for (int i = 0; i < 4; ++i)
        kids.append(child(main, {60, 20}));
    layout();
    const double radius = (diagonal({60, 20}) + diagonal({80, 40})) * 0.5 + 24;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(angleOf(kids[i], {100, 50}), -pi / 4 + i * pi / 2, 1e-12) << i;
        EXPECT_NEAR(pointsDistance(kids[i]->location(), {100, 50}), radius, 1e-9) << i;
        EXPECT_EQ(kids[i]->autoLayoutFlow(), 0u);
    }
    EXPECT_EQ(main->location(), QPointF(100, 50));
}

TEST_F(RadialLayoutTest, RootWithAParentSpreadsOverTheFarHalfCircle)
{
    MindMapNode *main = theme(1, {0, 0});
    MindMapNode *radial = child(main, {60, 30}, {400, 0});
    radial->setDefaultLayoutMode(7);
    QList<MindMapNode *> kids;
    for (int i = 0; i < 3; ++i)
        kids.append(child(radial, {40, 20}));
    layout();
    EXPECT_EQ(radial->location(), QPointF(400, 0));
    EXPECT_NEAR(angleOf(kids[0], {400, 0}), -pi / 3, 1e-12);
    EXPECT_NEAR(angleOf(kids[1], {400, 0}), 0, 1e-12);
    EXPECT_NEAR(angleOf(kids[2], {400, 0}), pi / 3, 1e-12);
    // Centre-connected lines from the radial root to its children.
    EXPECT_EQ(path(kids[1]).p3, kids[1]->location());
}

TEST_F(RadialLayoutTest, EqualAnglesIgnoreTheWeightOfTheFirstRing)
{
    for (LayoutDirection direction : {0u, 9u}) {
        MindMapNode *main = theme(7, {0, direction * 1000.0}, {80, 40});
        main->setLayout(7, direction, 0);
        MindMapNode *heavy = child(main, {40, 20});
        for (int i = 0; i < 6; ++i)
            child(heavy, {40, 20});
        MindMapNode *light = child(main, {40, 20});
        child(main, {40, 20});
        layout();
        const QPointF origin = main->location();
        const double lightAngle = angleOf(light, origin);
        if (direction == 9) {
            EXPECT_NEAR(lightAngle, pi / 2, 1e-12); // the middle of [pi/6, 5pi/6]
            EXPECT_NEAR(angleOf(heavy, origin), -pi / 6, 1e-12);
        } else {
            EXPECT_GT(lightAngle, pi / 2 + 0.5); // pushed on by the heavy sector
        }
    }
}

TEST_F(RadialLayoutTest, CrowdedRingIsPushedOutwards)
{
    MindMapNode *main = theme(7, {0, 0}, {80, 40});
    QList<MindMapNode *> kids;
    for (int i = 0; i < 6; ++i)
        kids.append(child(main, {200, 100}));
    child(kids[0], {30, 20});
    layout();
    // Neighbours 60 degrees apart sit one radius apart, so the ring grows to (d + d) / 2 + 12.
    const double needed = diagonal({200, 100}) + 12;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(pointsDistance(kids[i]->location(), {0, 0}), needed, 1e-9) << i;
        EXPECT_GE(pointsDistance(kids[i]->location(), kids[(i + 1) % 6]->location()),
                  needed - 1e-9);
    }
    // The outer ring moved by as much as the first.
    const double step1 = (diagonal({200, 100}) + diagonal({80, 40})) * 0.5 + 24;
    const double step2 = (diagonal({30, 20}) + diagonal({200, 100})) * 0.5 + 24;
    EXPECT_NEAR(pointsDistance(kids[0]->children().at(0)->location(), {0, 0}),
                step1 + step2 + (needed - step1), 1e-9);
}

TEST_F(RadialLayoutTest, CompactRingHoldsTheArcItsChildrenNeed)
{
    // The radial root faces away from its parent: its only child gets the half circle, and the
    // 30 leaves under it need 30 x (d + 12) of arc on it.
    MindMapNode *main = theme(1, {0, 0});
    MindMapNode *radial = child(main, {60, 30}, {400, 0});
    radial->setLayout(7, 0, 4);
    MindMapNode *hub = child(radial, {60, 20});
    QList<MindMapNode *> leaves;
    for (int i = 0; i < 30; ++i)
        leaves.append(child(hub, {30, 16}));
    layout();
    const double arc = 30 * (diagonal({30, 16}) + 12);
    EXPECT_NEAR(pointsDistance(hub->location(), {400, 0}),
                (diagonal({60, 20}) + diagonal({60, 30})) * 0.5 + 24, 1e-9);
    for (MindMapNode *leaf : leaves)
        EXPECT_NEAR(pointsDistance(leaf->location(), {400, 0}), arc / pi, 1e-9);
    EXPECT_NEAR(angleOf(leaves[0], {400, 0}), -pi / 2 + pi / 60, 1e-12);
}

TEST_F(RadialLayoutTest, DegenerateGeometryStaysFinite)
{
    // A radial root on top of its parent (no direction to face away from), hidden and collapsed
    // topics, and an empty branch in both flows.
    for (LayoutFlow flow : {0u, 4u}) {
        MindMapNode *main = theme(1, {0, flow * 1000.0});
        MindMapNode *radial = child(main, {40, 20}, main->location());
        radial->setLayout(7, 0, flow);
        MindMapNode *a = child(radial, {40, 20});
        child(a, {40, 20});
        MindMapNode *b = child(radial, {40, 20});
        child(b, {40, 20});
        b->setIsHidden(true);
        MindMapNode *c = child(radial, {40, 20});
        child(c, {40, 20});
        c->setCollapsed(true);
        MindMapNode *empty = theme(7, {3000, flow * 1000.0});
        layout();
        for (const auto &node : map.nodes()) {
            EXPECT_TRUE(std::isfinite(node->location().x())) << flow;
            EXPECT_TRUE(std::isfinite(node->location().y())) << flow;
        }
        EXPECT_EQ(empty->location(), QPointF(3000, flow * 1000.0));
    }
}
