/*
 * Checks automatic placement of topics and the search for obstacles in their way. The placement
 * tests build a small map through the fixture, run layout() and then call NodeLayouter, comparing
 * the result with worked coordinates or with a minimum clearance between rectangles. The index
 * tests scatter hundreds of topics with a seeded generator and hold the answers against a plain
 * loop over the map's nodes, so a failure repeats on the next run of the same build. The helpers
 * at the top bring angles, rectangles and query results into forms that can be compared.
 */
#include "LayoutTestSupport.h"

#include "core/geometry/GeometryUtils.h"
#include "core/layout/NodeLayouter.h"

#include <QRandomGenerator>
#include <QSet>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180;

// Converts to degrees rounded to a thousandth. The angles come back from float storage, so 30
// degrees would not compare equal to the literal 30 without the rounding.
QList<double> degrees(const AngleList &list)
{
    QList<double> out;
    for (qsizetype i = 0; i < list.count(); ++i)
        out.append(std::round(list.getAngle(i) / Degree * 1000) / 1000);
    return out;
}

// No two visible topics' rectangles overlap.
void expectNoOverlap(const MindMap &map)
{
    const auto &nodes = map.nodes();
    // Starting j at i + 1 visits each pair once and keeps a topic from being tested against
    // itself.
    for (qsizetype i = 0; i < nodes.size(); ++i)
        for (qsizetype j = i + 1; j < nodes.size(); ++j)
            EXPECT_FALSE(rectsIntersect(nodes[i]->bounds(), nodes[j]->bounds())) << i << " " << j;
}

// The topics of the list whose bounds touch the rectangle.
QSet<MindMapNode *> topicsTouching(const QList<MindMapNode *> &found, const QRectF &rect)
{
    QSet<MindMapNode *> kept;
    for (MindMapNode *node : found) {
        const QRectF b = node->bounds();
        // Edges that merely meet count as touching. A query may return topics from further away,
        // so both the index's answer and the plain list pass through this same filter before they
        // are compared.
        if (b.right() >= rect.left() && b.left() <= rect.right() && b.bottom() >= rect.top()
            && b.top() <= rect.bottom())
            kept.insert(node);
    }
    return kept;
}

} // namespace

TEST(AngleList, ListsHoldTheirAnglesInOrder)
{
    AngleList branch;
    branch.addBranchAngles();
    // The order matters as well as the values: straight on comes first, then 30 to either side,
    // and only then the fine steps of 5, which skip 30 because it is already in the list.
    EXPECT_EQ(degrees(branch),
              (QList<double> {0, 30, -30, 5, -5, 10, -10, 15, -15, 20, -20, 25, -25, 35, -35, 40,
                              -40, 45, -45}));
    AngleList root;
    root.addRootAngles();
    // The 37 entries fit steps of 10: 0 plus 18 pairs from 10 to 180. The first 13 are the coarse
    // steps of 30, and 180 and -180 are both kept although they point the same way.
    ASSERT_EQ(root.count(), 37);
    EXPECT_EQ(
        degrees(root).mid(0, 15),
        (QList<double> {0, 30, -30, 60, -60, 90, -90, 120, -120, 150, -150, 180, -180, 10, -10}));
    AngleList defaults;
    defaults.addDefaultRootAngles();
    const AngleList rotated = defaults.rotatedAngles(3);
    EXPECT_FLOAT_EQ(rotated.getAngle(0), float(std::numbers::pi / 7));
    EXPECT_EQ(rotated.getAngle(rotated.count() - 1), 0);
    EXPECT_EQ(rotated.count(), 10);
}

using NodeLayouterTest = LayoutTest;

TEST_F(NodeLayouterTest, FirstMainBranchLandsOnTheOval)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    MindMapNode *branch = child(main, {60, 20});
    layout();
    NodeLayouter::assignDefaultNodeLocation(branch);
    // xoff = max((60 + 100) / 2 + 2 + 30 - 100, 70) = 70; the first default angle is -60 deg.
    EXPECT_NEAR(branch->location().x(), 50 + 70, 1e-4); // angles are kept as floats
    // The vertical half-axis is 300, so the branch lies about 259.8 above the theme's centre.
    EXPECT_NEAR(branch->location().y(), 300 * std::sin(-60 * Degree), 1e-4);

    // A sibling goes on around the theme from the previous sibling's angle.
    MindMapNode *second = child(main, {60, 20});
    NodeLayouter::assignDefaultSiblingLocation(second);
    EXPECT_GT(getPointsAngle(main->location(), second->location()),
              getPointsAngle(main->location(), branch->location()));
    expectNoOverlap(map);

    // A grandchild continues outwards from its parent.
    MindMapNode *leaf = child(branch, {40, 20});
    // Starting on top of its parent, the leaf would fail the overlap check below if the call left
    // it where it is.
    leaf->setLocation(branch->location());
    NodeLayouter::assignDefaultNodeLocation(leaf);
    const double outwards = getPointsAngle(main->location(), branch->location());
    EXPECT_NEAR(getPointsAngle(branch->location(), leaf->location()), outwards, 1e-5);
    expectNoOverlap(map);
}

TEST_F(NodeLayouterTest, PastedBranchOverlapsNothing)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    QList<MindMapNode *> branches;
    for (int i = 0; i < 6; ++i)
        branches.append(child(main, {70, 24}));
    layout();
    for (MindMapNode *branch : branches)
        NodeLayouter::assignDefaultNodeLocation(branch);
    // 50 topics pasted on top of each other: a hub with 7 children of 6 children each.
    MindMapNode *hub = child(main, {80, 30}, main->location());
    // The pasted branch holds 1 + 7 + 42 = 50 topics, all centred on the theme, so the layout gets
    // no useful hint from their starting positions.
    for (int i = 0; i < 7; ++i) {
        MindMapNode *k = child(hub, {60, 20}, main->location());
        for (int j = 0; j < 6; ++j)
            child(k, {50, 20}, main->location());
    }
    ASSERT_EQ(map.nodes().size(), 1 + 6 + 50);
    layout();
    NodeLayouter::layoutSubTree(hub, true);
    expectNoOverlap(map);

    // Moving the pasted branch keeps its shape.
    const QPointF before = hub->children().at(3)->location() - hub->location();
    NodeLayouter::positionBranch(hub);
    // QPointF's == is approximate, so rounding from moving the branch does not fail this.
    EXPECT_EQ(hub->children().at(3)->location() - hub->location(), before);
}

TEST_F(NodeLayouterTest, NewCentralThemeGoesOnThePaddedOutline)
{
    // With no theme on the map there is no outline to go by, and the map's centre is the answer.
    EXPECT_EQ(NodeLayouter::newCentralThemeLocation(&map), map.center());
    theme(0, {0, 0}, {100, 40});
    layout();
    CentralThemeLocationCalculator calculator(&map);
    EXPECT_EQ(calculator.calcCentralThemeLocation(), QPointF(0, -95));
    ASSERT_EQ(calculator.points().size(), 4);
    // The static call must agree with the calculator used directly above.
    EXPECT_EQ(NodeLayouter::newCentralThemeLocation(&map), QPointF(0, -95));
}

TEST_F(NodeLayouterTest, AvoidOverlapMovesOnlyOverlappingTopics)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    MindMapNode *a = child(main, {60, 20}, {200, 0});
    MindMapNode *b = child(main, {60, 20}, {200, 100});
    layout();
    NodeLayouter::avoidOverlap(b);
    EXPECT_EQ(b->location(), QPointF(200, 100));
    // Both topics are 60 by 20, so b now spans x 180 to 240 and y -5 to 15, which cuts into a at x
    // 170 to 230 and y -10 to 10.
    b->setLocation({210, 5});
    NodeLayouter::avoidOverlap(b);
    // Negative insets enlarge the rectangle, so b must clear a by 8 sideways and 2 vertically, not
    // just stop overlapping.
    EXPECT_FALSE(rectsIntersect(rectInset(b->bounds(), -8, -2), a->bounds()));
    // The topic may only slide along the ray from the theme through its old place; its angle as
    // seen from the theme stays the same.
    EXPECT_NEAR(getPointsAngle(main->location(), b->location()),
                getPointsAngle(main->location(), {210, 5}), 1e-5);
}

TEST_F(NodeLayouterTest, ObstacleIndexAnswersAsThePlainScan)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i)
        child(main, {30.0 + random.bounded(200), 16.0 + random.bounded(80)},
              {random.bounded(4000.0) - 2000, random.bounded(4000.0) - 2000});
    layout();
    // Topics far beyond the grid's range share its border cells and are still found.
    for (double far : {3e9, -1e15, 1e300})
        child(main, {60, 20}, {far, far});
    layout();
    MindMapNode *probe = child(main, {70, 30});
    NodeLayouter layouter(&map);
    // The first 2000 probes fall in and just around the crowded square. The last six go to the far
    // topics: even numbers near -1e15, at offsets 0, 80 and 160, and odd ones at 3e9 + 50.
    for (int i = 0; i < 2006; ++i) {
        QPointF center(random.bounded(4400.0) - 2200, random.bounded(4400.0) - 2200);
        if (i >= 2000)
            center = QPointF(1, 1) * (i % 2 ? 3e9 + 50 : -1e15 + 40 * (i - 2000));
        const QRectF candidate = rectCenteredAt(center, probe->size());
        bool plain = true;
        for (const auto &other : map.nodes()) {
            // The plain rule skips the theme, so the layouter is expected not to count it as an
            // obstacle either.
            if (other.get() == probe || other.get() == main)
                continue;
            const QRectF bounds = other->bounds();
            // The gap is measured between the ellipses inscribed in the two rectangles, from the
            // point of each that faces the other's centre. Overlapping rectangles count as gap 0,
            // because those points say nothing useful there.
            const double gap = rectsIntersect(bounds, candidate)
                ? 0
                : pointsDistance(ellipseBoundaryPoint(center, bounds),
                                 ellipseBoundaryPoint(bounds.center(), candidate));
            // A gap of exactly 30 is still accepted.
            plain = plain && gap >= 30;
        }
        EXPECT_EQ(layouter.isAcceptedCenter(center, probe), plain) << i;
    }
}

TEST_F(NodeLayouterTest, ObstacleIndexFindsWhatAPlainScanFindsAsItsWindowGrows)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    QRandomGenerator random(11);
    QList<MindMapNode *> topics;
    for (int i = 0; i < 400; ++i)
        topics.append(child(main, {30.0 + random.bounded(200), 16.0 + random.bounded(80)},
                            {random.bounded(40000.0) - 20000, random.bounded(40000.0) - 20000}));
    topics.append(child(main, {60, 20}, {2e9, -2e9}));
    // Wider than the grid files by cells: kept apart and checked for every query.
    topics.append(child(main, {40000, 20}, {30000, 30000}));
    layout();
    const QList<MindMapNode *> excluded = topics.mid(0, 40);
    const QList<MindMapNode *> inserted = topics.mid(40, 20);
    const QSet<MindMapNode *> left(excluded.cbegin(), excluded.cend());
    QList<MindMapNode *> every;
    for (const auto &node : map.nodes()) {
        if (!left.contains(node.get()))
            every.append(node.get());
    }
    // Queries that start near one place and wander ever farther, as a search does, so the window
    // is filed again several times and at last holds every obstacle; topics inserted on the way
    // are found from then on.
    ObstacleIndex index;
    index.setNodes(&map.nodes(), excluded);
    ASSERT_FALSE(index.isEmpty());
    QPointF at(random.bounded(2000.0), random.bounded(2000.0));
    for (int i = 0; i < 300; ++i) {
        // One topic is inserted before every 15th query, at i = 0, 15 and so on up to 285, which
        // uses up all 20.
        if (i % 15 == 0 && i / 15 < inserted.size()) {
            index.insert(inserted.at(i / 15));
            every.append(inserted.at(i / 15));
        }
        // The step doubles every 20 queries: 200 at first, 400 from i = 20, and 51200 from i =
        // 160, where the exponent stops at 8.
        const double reach = 200.0 * (1 << std::min(i / 20, 8));
        at += QPointF(random.bounded(2 * reach) - reach, random.bounded(2 * reach) - reach);
        // The last query is put right on the topic at (2e9, -2e9), which the wandering would
        // hardly reach by itself.
        const QRectF rect = i == 299 ? QRectF(2e9 - 10, -2e9 - 10, 20, 20)
                                     : QRectF(at, QSizeF(random.bounded(400.0), 60));
        const QSet<MindMapNode *> found = topicsTouching(index.query(rect), rect);
        EXPECT_EQ(found, topicsTouching(every, rect)) << i;
    }
    // A rectangle with a NaN coordinate compares false with everything, so the index has to answer
    // with all it holds instead of dropping obstacles.
    const QList<MindMapNode *> all
        = index.query(QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1));
    EXPECT_EQ(QSet<MindMapNode *>(all.cbegin(), all.cend()),
              QSet<MindMapNode *>(every.cbegin(), every.cend()));
    ObstacleIndex none;
    // Together the two lists cover every node of the map, so nothing is left to index.
    none.setNodes(&map.nodes(), every + excluded);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.query(QRectF(-1e9, -1e9, 2e9, 2e9)).isEmpty());
}

TEST_F(NodeLayouterTest, ObstacleIndexReadThroughTheBranchesFindsWhatAPlainScanFinds)
{
    // A deep tree spread wide, so that whole branches lie away from where the queries look.
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    QRandomGenerator random(23);
    QList<MindMapNode *> topics {main};
    for (int i = 0; i < 600; ++i) {
        // Parents are drawn from all topics made so far, which gives chains of varied depth. Index
        // 0 is the theme, 1 to 600 are this tree, and 601 to 620 will be the second theme's
        // children; the moves below rely on these ranges.
        MindMapNode *parent = topics.at(random.bounded(int(topics.size())));
        const QPointF near = parent->location()
            + QPointF(random.bounded(6000.0) - 3000, random.bounded(6000.0) - 3000);
        topics.append(child(parent, {30.0 + random.bounded(200), 16.0 + random.bounded(80)}, near));
    }
    MindMapNode *second = theme(0, {40000, 0});
    for (int i = 0; i < 20; ++i)
        topics.append(child(second, {60, 20}, {40000.0 + 300 * i, 500}));
    layout();
    const auto wander = [&](const std::string &step) {
        // The excluded topics come from inside the tree and may have descendants that stay
        // obstacles, so leaving out a topic must not leave out its branch.
        const QList<MindMapNode *> excluded = topics.mid(5, 30);
        const QSet<MindMapNode *> left(excluded.cbegin(), excluded.cend());
        QList<MindMapNode *> every;
        for (const auto &node : map.nodes()) {
            if (!left.contains(node.get()))
                every.append(node.get());
        }
        ObstacleIndex index;
        // Passing the map as well lets the index read through the branches; the expected answers
        // stay those of the plain scan.
        index.setNodes(&map.nodes(), excluded, &map);
        QPointF at = topics.at(random.bounded(int(topics.size())))->location();
        for (int i = 0; i < 200; ++i) {
            const double reach = 150.0 * (1 << std::min(i / 25, 8));
            at += QPointF(random.bounded(2 * reach) - reach, random.bounded(2 * reach) - reach);
            const QRectF rect(at, QSizeF(random.bounded(400.0), 60));
            EXPECT_EQ(topicsTouching(index.query(rect), rect), topicsTouching(every, rect))
                << step << " " << i;
        }
    };
    wander("as laid out");
    // Leaves and whole branches moved far from where their branch kept its bounds, and
    // branches brought under a parent elsewhere: what the branches keep follows.
    for (int i = 0; i < 40; ++i) {
        // Index 0 is passed over so that the first theme stays where it is.
        MindMapNode *moved = topics.at(1 + random.bounded(int(topics.size()) - 1));
        moved->setLocation(moved->location() + QPointF(random.bounded(20000.0) - 10000, 9000));
    }
    for (int i = 0; i < 10; ++i) {
        MindMapNode *moved = topics.at(1 + random.bounded(600));
        // The new parent hangs under the second theme and is never itself reconnected here, so no
        // topic can end up below its own descendant.
        MindMapNode *parent = topics.at(601 + random.bounded(20));
        map.reconnectNode(moved, parent, 0);
    }
    layout();
    wander("after moves");
}

TEST_F(NodeLayouterTest, AddCommandsPlaceThroughTheEngine)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    layout();
    MindMapNode *added = map.internalAddChildNode(main);
    ASSERT_NE(added, nullptr);
    // Same spot as the first main branch above: 50 + 70. By that formula the 70 holds for topics
    // up to 176 wide, since (176 + 100) / 2 + 32 - 100 = 70.
    EXPECT_NEAR(added->location().x(), 120, 1e-4);
    EXPECT_NEAR(added->location().y(), 300 * std::sin(-60 * Degree), 1e-4);
    // The added topic has to go first, so that the new theme is placed against the first theme
    // alone and lands at the -95 found earlier.
    map.removeMindMapNode(added);
    layout();
    map.addCentralTheme();
    ASSERT_EQ(map.centralThemes().size(), 2);
    EXPECT_EQ(map.centralThemes().at(1)->location(), QPointF(0, -95));
}

TEST_F(NodeLayouterTest, BrainstormTopicsKeepEightyClear)
{
    MindMapNode *main = theme(0, {0, 0}, {100, 40});
    QList<MindMapNode *> topics;
    for (int i = 0; i < 8; ++i)
        topics.append(child(main, {70, 24}));
    layout();
    for (MindMapNode *topic : topics)
        NodeLayouter::assignBrainstormNodeLocation(topic);
    // Checked only after all eight are placed, so a later topic that came too close to an earlier
    // one is caught too.
    for (MindMapNode *topic : topics) {
        for (const auto &other : map.nodes()) {
            if (other.get() == topic || other.get() == main)
                continue;
            const QRectF a = topic->bounds();
            const QRectF b = other->bounds();
            // An assertion that stops the test, because the distance between facing ellipse points
            // means nothing for overlapping rectangles.
            ASSERT_FALSE(rectsIntersect(a, b));
            // The 1e-9 allows for rounding when a topic sits exactly at the limit of 80.
            EXPECT_GE(pointsDistance(ellipseBoundaryPoint(a.center(), b),
                                     ellipseBoundaryPoint(b.center(), a)),
                      80 - 1e-9);
        }
    }
}
