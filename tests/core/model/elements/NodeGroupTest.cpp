/*
 * Checks which topics a node group counts as members, the outline it gets around them and the
 * points that hit it. boxTopic() builds topics of an exact size, so that outlines can be worked
 * out by hand. A group gets its members and style first and then updateBounds(), which brings
 * bounds, visibility and hull up to date for the checks that follow. Real membership changes and a
 * new colour mark the map as needing layout.
 */
#include "core/model/ModelFakes.h"

#include "core/geometry/CloudShapes.h"
#include "core/geometry/MapHull.h"
#include "core/geometry/RelationPath.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A topic whose extent is that of one label of the given size centred on it.
MindMapNode *boxTopic(MindMap &map, MindMapNode *parent, QPointF at, QSizeF size)
{
    MindMapNode *node = map.addMindMapNodeAsChild(parent, at);
    // The unmeasured topic's outline is stretched to exactly the label's box.
    node->stretchToSize(size);
    auto label = std::make_shared<FakeContained>(node, ElementTypeText, false, size);
    // Keeps a way to the label after the move below has handed it to the node and emptied the
    // shared pointer.
    FakeContained *raw = label.get();
    node->addContainedElement(std::move(label));
    raw->setAbsLocation(at);
    return node;
}

void expectRect(const QRectF &actual, const QRectF &expected)
{
    // Outlines built from factors and divisions are not exact to the last bit, so a tolerance
    // stands in for equality.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

QRectF aboutCentre(double width, double height)
{
    return {100 - width / 2, 100 - height / 2, width, height};
}

struct OutlineCase
{
    qint32 borderStyle;
    qint64 padding;
    QRectF outline;
};

class NodeGroupOutlineTest : public testing::TestWithParam<OutlineCase>
{
};

} // namespace

TEST_P(NodeGroupOutlineTest, OutlineAroundOneBox)
{
    const OutlineCase c = GetParam();
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {-300, -300});
    // Two members whose union is the 60 x 80 box centred on (100, 100).
    MindMapNode *left = boxTopic(map, theme, {85, 100}, {30, 80});
    // left covers x 70 to 100 and y 60 to 140, this one x 100 to 130 and y 60 to 120, and together
    // they give the 60 x 80 box.
    MindMapNode *right = boxTopic(map, theme, {115, 90}, {30, 60});
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);
    group->addNodes({left, right});
    group->style()->setBorderStyle(c.borderStyle);
    group->style()->setPadding(c.padding);
    group->updateBounds();
    EXPECT_TRUE(group->isVisible());
    expectRect(group->bounds(), c.outline);
    EXPECT_EQ(group->location(), QPointF(100, 100));
    EXPECT_EQ(group->hull() != nullptr,
              c.borderStyle == groupBorderHull || c.borderStyle == groupBorderCloudHull);
}

namespace {
// A diamond whose height is 0.57735026 times its width holds a 60 x 80 box when it is 60 + 80 /
// 0.57735026, about 198.56, wide and about 114.64 high; the box's corners then lie on its edges.
// The factor stays a float widened to double, as a double literal would differ by more than
// expectRect() allows.
const double diamondWidth = 80 / double(0.57735026f) + 60;
} // namespace

// Padding counts on both sides: the rounded rectangle grows from 74 to 74 + 2 * 4 = 82, the hull
// from 60 to 64. The circle's diameter is the box's diagonal, sqrt(60 * 60 + 80 * 80) = 100. Style
// 99 matches none of the named borders and leaves the bare box.
INSTANTIATE_TEST_SUITE_P(
    BorderStyles, NodeGroupOutlineTest,
    testing::Values(OutlineCase {groupBorderRoundRect, 4, aboutCentre(82, 102)},
                    OutlineCase {groupBorderRoundRect, 0, aboutCentre(74, 94)},
                    OutlineCase {groupBorderRectangle, 0, aboutCentre(60, 80)},
                    OutlineCase {groupBorderEllipse, 0, aboutCentre(78, 112.8)},
                    OutlineCase {groupBorderCircle, 0, aboutCentre(100, 100)},
                    OutlineCase {groupBorderDiamond, 0,
                                 aboutCentre(diamondWidth, double(0.57735026f) * diamondWidth)},
                    OutlineCase {
                        groupBorderCloud, 0,
                        aboutCentre(60 * cCloudShapeWidthFactor, 80 * cCloudShapeHeightFactor)},
                    OutlineCase {groupBorderHull, 2, aboutCentre(64, 84)},
                    OutlineCase {groupBorderCloudHull, 0, aboutCentre(60, 80)},
                    OutlineCase {99, 0, aboutCentre(60, 80)}),
    caseIndexName);

TEST(NodeGroupTest, MembershipReportsOnlyChanges)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);

    map.setNeedsLayout(false);
    group->includeNode(child);
    EXPECT_TRUE(map.needsLayout());
    map.setNeedsLayout(false);
    // Adding a member again, removing a topic that is not one and adding null change nothing, so
    // the flag stays off.
    group->includeNode(child);
    group->excludeNode(theme);
    group->includeNode(nullptr);
    EXPECT_FALSE(map.needsLayout());
    EXPECT_TRUE(group->containsNode(child));
    EXPECT_TRUE(group->containsAnyOfNodes({theme, child}));
    EXPECT_FALSE(group->containsAnyOfNodes({theme}));

    // Creating a group takes the list as it is; a deletion drops every copy.
    group->addNodes({theme, child});
    // The child from before plus the two of the list make 3, with child in it twice, and
    // nodeDeleted() leaves theme alone.
    EXPECT_EQ(group->nodes().size(), 3);
    group->nodeDeleted(child);
    ASSERT_EQ(group->nodes().size(), 1);
    EXPECT_EQ(group->nodes().constFirst().get(), theme);
}

TEST(NodeGroupTest, WhichMembersCount)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *branch = boxTopic(map, theme, {100, 0}, {20, 20});
    MindMapNode *leaf = boxTopic(map, branch, {200, 0}, {20, 20});
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);

    // Empty: invisible and never hit.
    group->updateBounds();
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->bounds(), QRectF());
    EXPECT_EQ(group->performHitTest({0, 0}), nullptr);

    group->addNodes({leaf});
    // Collapsing the parent takes leaf out of the count, and as it is the sole member the group
    // goes invisible like an empty one.
    branch->setCollapsed(true);
    EXPECT_FALSE(group->isNodeIncluded(leaf));
    group->updateBounds();
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(group->hitTest({200, 0}));

    // A hidden member under an expanded parent is the end point of its line.
    branch->setCollapsed(false);
    leaf->setIsHidden(true);
    // The line ends away from the leaf's centre at (200, 0), so the bounds show which point was
    // used: a 1 x 1 box at (150, 40), to which a rectangle without padding adds nothing.
    leaf->parentRelation()->relationPath().setStraightLine({100, 0}, {150, 40});
    ASSERT_TRUE(group->isNodeIncluded(leaf));
    group->style()->setBorderStyle(groupBorderRectangle);
    group->style()->setPadding(0);
    group->updateBounds();
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(group->bounds(), QRectF(150, 40, 1, 1));
}

TEST(NodeGroupTest, HitTestFollowsTheBorderShape)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {-300, -300});
    MindMapNode *member = boxTopic(map, theme, {100, 100}, {100, 100});
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);
    group->addNodes({member});
    group->style()->setPadding(0);
    group->style()->setBorderWidth(0);

    const QPointF corner(52, 52);
    group->style()->setBorderStyle(groupBorderEllipse);
    group->updateBounds();
    EXPECT_EQ(group->performHitTest({100, 100}), group.get());
    group->style()->setBorderStyle(groupBorderCircle);
    group->updateBounds();
    // The circle around the 100 x 100 box has a radius of about 70.7, and (30, 30) is about 99
    // from its centre.
    EXPECT_FALSE(group->hitTest({30, 30}));
    group->style()->setBorderStyle(groupBorderRectangle);
    group->updateBounds();
    EXPECT_TRUE(group->hitTest(corner));
    // The box runs from 50 to 150, and its right edge does not count as inside.
    EXPECT_FALSE(group->hitTest({150, 100}));

    // A visible border widens the test by half its width.
    group->style()->setBorderWidth(4);
    ASSERT_TRUE(group->style()->isBorderVisible());
    // Half of 4 moves the edge to 152, again not included. The new border width takes effect
    // without another updateBounds().
    EXPECT_TRUE(group->hitTest({151, 100}));
    EXPECT_FALSE(group->hitTest({152, 100}));

    group->style()->setBorderStyle(groupBorderDiamond);
    group->updateBounds();
    EXPECT_TRUE(group->hitTest({100, 100}));
    // Inside the diamond's bounding box but beyond its slanted edge.
    EXPECT_FALSE(group->hitTest({40, 40}));
}

TEST(NodeGroupTest, EllipseCornerMissesWhereRectangleHits)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {-300, -300});
    MindMapNode *member = boxTopic(map, theme, {100, 100}, {60, 80});
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);
    group->addNodes({member});
    group->style()->setPadding(0);
    group->style()->setBorderWidth(0);

    group->style()->setBorderStyle(groupBorderEllipse);
    group->updateBounds();
    const QPointF corner = group->bounds().topLeft() + QPointF(1, 1);
    EXPECT_FALSE(group->hitTest(corner));
    group->style()->setBorderStyle(groupBorderRectangle);
    group->updateBounds();
    // The corner is taken again because the rectangle's bounds are smaller than the ellipse's, 60
    // x 80 against 78 x 112.8.
    EXPECT_TRUE(group->hitTest(group->bounds().topLeft() + QPointF(1, 1)));
}

TEST(NodeGroupTest, HullWrapsMembersAndLabelsOnTheirLines)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {-300, -300});
    MindMapNode *upper = boxTopic(map, theme, {10, 10}, {20, 20});
    // A child of upper, so its parent line joins two members and the label added below counts for
    // the hull.
    MindMapNode *lower = boxTopic(map, upper, {190, 190}, {20, 20});
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);
    group->addNodes({upper, lower});
    group->style()->setBorderStyle(groupBorderHull);
    group->style()->setPadding(0);
    group->style()->setBorderWidth(0);
    group->updateBounds();
    ASSERT_NE(group->hull(), nullptr);
    // One edge of the hull runs from (20, 0) to (200, 180), so at x 180 the hull starts at y 160
    // and (180, 20) lies outside it.
    EXPECT_EQ(group->bounds(), QRectF(0, 0, 200, 200));
    EXPECT_TRUE(group->hitTest({100, 100}));
    // Inside the box but off the diagonal band the hull covers.
    EXPECT_FALSE(group->hitTest({180, 20}));

    // A label on the line between two members widens the hull, not the box.
    FakeContained *label = addFake(lower->parentRelation(), ElementTypeText);
    label->setAbsLocation({180, 20});
    group->updateBounds();
    EXPECT_TRUE(group->hitTest({180, 20}));

    // Without a hull a hull group never hits.
    group->style()->setBorderStyle(groupBorderRectangle);
    group->updateBounds();
    // The hull is dropped by the first updateBounds() after the style leaves the hull borders.
    EXPECT_EQ(group->hull(), nullptr);
}

TEST(NodeGroupTest, ColourAndPresets)
{
    MindMap map;
    std::shared_ptr<NodeGroup> group = NodeGroup::create(&map);
    const QColor colour(200, 120, 40);
    map.setNeedsLayout(false);
    group->setColor(colour);
    EXPECT_TRUE(map.needsLayout());
    EXPECT_EQ(group->style()->fillColor(), colour);
    EXPECT_EQ(group->style()->strokeColor(), KDColorScheme::getReducedLuminanceStrokeColor(colour));

    NodeGroupStyle preset;
    preset.setBorderStyle(groupBorderCloud);
    preset.setPadding(12);
    group->applyPreset(&preset);
    EXPECT_EQ(group->style()->borderStyle(), groupBorderCloud);
    EXPECT_EQ(group->style()->padding(), 12);
    EXPECT_TRUE(ElementStyle::colorsEqual(group->style()->fillColor(), preset.fillColor()));

    RelationStyle other;
    group->applyPreset(&other);
    // A relation style is another kind of style, so the group ignores it and keeps the cloud.
    EXPECT_EQ(group->style()->borderStyle(), groupBorderCloud);
}
