/*
 * Checks the lines between topics: parent relations, which come with each topic, and cross links,
 * which are added between two topics. A line takes its look from its own style, which falls back
 * to a style of the map, and some answers also depend on the level, layout or visibility of the
 * topics at its ends. The later tests turn to geometry: a path is made when the bounds are asked
 * for, and hit tests and custom shapes work on that path. Flags such as needsLayout() are cleared
 * right before a step, so that the step itself must set them again.
 */
#include "core/model/ModelFakes.h"

#include "core/geometry/RelationPath.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A chain of topics below a central theme; the last one is at the given level.
MindMapNode *topicAtLevel(MindMap &map, int level)
{
    // The theme is level 0, so the loop adds exactly as many topics as the level asks for; level 0
    // returns the theme itself.
    MindMapNode *node = addTheme(map);
    for (int i = 0; i < level; ++i)
        node = addChild(map, node);
    return node;
}

// One line style at a given width, level and path shape, with the taper and end width it must lead
// to. The taper is a signed whole number, negative for a line that tapers in reverse.
struct TaperCase
{
    qint32 lineStyle;
    double lineWidth;
    int targetLevel;
    qint32 pathStyle;
    qint64 taper;
    double leadOutWidth;
};

// The fixture is empty and exists to carry the parameter; every case builds its own map.
class RelationTaperTest : public testing::TestWithParam<TaperCase>
{
};

} // namespace

TEST_P(RelationTaperTest, TaperAndLeadOutFollowStyleAndLevel)
{
    const TaperCase c = GetParam();
    MindMap map;
    MindMapNode *target = topicAtLevel(map, c.targetLevel);
    ParentRelation *relation = target->parentRelation();
    relation->style()->changeLineStyle(c.lineStyle);
    relation->style()->changeLineWidth(c.lineWidth);
    relation->style()->changePathStyle(c.pathStyle);
    // Called directly, so the taper is worked out from the style and level without the path having
    // been routed.
    relation->updatePathTaper();
    EXPECT_EQ(relation->relationPath().taperWidth, c.taper);
    EXPECT_DOUBLE_EQ(relation->relationPath().leadOutWidth, c.leadOutWidth);
}

// In the first four rows the end width is the line width plus twice the size of the taper: 2 + 2 *
// 3 = 8 at level 1, and 1 + 2 * 4 = 9 in reverse. The automatic taper shrinks with depth, from 3
// at level 1 to 0 at level 5. A plain taper keeps the line width at the end. Orthogonal and
// rounded paths and solid lines get no taper.
INSTANTIATE_TEST_SUITE_P(
    Styles, RelationTaperTest,
    testing::Values(TaperCase {penAutoTapered, 2, 1, relationPathBezier, 3, 8},
                    TaperCase {penAutoTapered, 2, 3, relationPathBezier, 1, 4},
                    TaperCase {penAutoTapered, 2, 5, relationPathBezier, 0, 2},
                    TaperCase {penReverseTapered, 1, 2, relationPathBezier, -4, 9},
                    TaperCase {penTapered, 1, 2, relationPathBezier, 4, 1},
                    // 3 + 2.5 rounds half away from zero.
                    TaperCase {penTapered, 3.5, 2, relationPathStraight, 6, 3.5},
                    TaperCase {penTapered, 3, 2, relationPathOrtho, 0, 3},
                    TaperCase {penAutoTapered, 2, 1, relationPathRounded, 0, 2},
                    TaperCase {penSolidThick, 2, 1, relationPathBezier, 0, 2}),
    caseIndexName);

// A taper that comes from the map's style is dropped on lines leaving a central theme in layouts
// 4, 5, 6 and 8. Setting the line style on the relation itself overrides that.
TEST(MindMapRelationTest, TaperOnCentralThemeDependsOnItsLayoutWhenInherited)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    ParentRelation *relation = child->parentRelation();
    const std::shared_ptr<MindMapStyle> mapStyle = map.style();
    mapStyle->parentRelationStyle()->changeLineStyle(penTapered);
    relation->setMapStyle(mapStyle);
    // The loop is about an inherited style, so this makes sure the tapered style really arrives
    // from the map before anything is concluded.
    ASSERT_EQ(relation->style()->lineStyle(), penTapered);

    for (LayoutMode mode : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        theme->setLayout(mode, 0, 0);
        const bool flat = mode == 4 || mode == 5 || mode == 6 || mode == 8;
        EXPECT_EQ(relation->isTapered(), !flat) << mode;
    }

    // Below the central theme, and when set on the line itself, the taper always applies.
    relation->style()->changeLineStyle(penReverseTapered);
    // The loop ended with layout 8, one of those that suppress an inherited taper, so this passes
    // because of the relation's own style.
    EXPECT_TRUE(relation->isTapered());
    MindMapNode *grandChild = addChild(map, child);
    grandChild->parentRelation()->setMapStyle(mapStyle);
    // This line inherits its taper, but it starts at a child and not at the central theme, so the
    // theme's layout has no say.
    EXPECT_TRUE(grandChild->parentRelation()->isTapered());
}

// The map's style holds separate styles for parent relations and cross links, and a line falls
// back to the one for its kind. A cross link marked as hierarchy counts as a parent relation for
// this purpose.
TEST(MindMapRelationTest, StyleParentFollowsKindAndHierarchyFlag)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    CrossLink *link = addCrossLink(map, theme, child);
    const std::shared_ptr<MindMapStyle> mapStyle = map.style();

    // Lines start out on the map's own style, and read its connection style from the map.
    ASSERT_NE(mapStyle, nullptr);
    EXPECT_EQ(link->style()->parentStyle(), mapStyle->crossLinkStyle());
    EXPECT_EQ(child->parentRelation()->style()->parentStyle(), mapStyle->parentRelationStyle());
    mapStyle->setPropCustomized(MindMapStylePropConnectionStyle, true);
    mapStyle->setConnectionStyle(2);
    EXPECT_EQ(link->connectionStyle(), 2);
    EXPECT_EQ(child->parentRelation()->connectionStyle(), 2);
    // Without a map style there is nothing to fall back to: the parent style is null and the
    // connection style reads 0. Setting the map style again has to restore both.
    link->setMapStyle(nullptr);
    EXPECT_EQ(link->style()->parentStyle(), nullptr);
    EXPECT_EQ(link->connectionStyle(), 0);
    link->setMapStyle(mapStyle);
    child->parentRelation()->setMapStyle(mapStyle);
    EXPECT_EQ(link->connectionStyle(), 2);
    EXPECT_EQ(link->style()->parentStyle(), mapStyle->crossLinkStyle());
    EXPECT_EQ(child->parentRelation()->style()->parentStyle(), mapStyle->parentRelationStyle());

    // Clears the flag first, so that it can only have been set by the change of hierarchy that
    // follows.
    map.setNeedsLayout(false);
    link->setAsHierarchy(true);
    EXPECT_TRUE(map.needsLayout());
    EXPECT_EQ(link->style()->parentStyle(), mapStyle->parentRelationStyle());
    link->setAsHierarchy(false);
    EXPECT_EQ(link->style()->parentStyle(), mapStyle->crossLinkStyle());

    // A style change reaches the map as changed bounds.
    map.setNeedsLayout(false);
    link->style()->changeLineWidth(5);
    EXPECT_TRUE(map.needsLayout());
}

TEST(MindMapRelationTest, StrokeColorFallsBackToReferenceTopicThenGray)
{
    MindMap map;
    MindMapNode *source = addTheme(map);
    MindMapNode *target = addChild(map, source);
    CrossLink *link = addCrossLink(map, source, target);

    // A link without topics at its ends has no colour to borrow and ends up in medium gray.
    EXPECT_EQ(addCrossLink(map)->strokeColor(), QColor::fromRgbF(0.5, 0.5, 0.5));
    source->setColorSchemeStrokeColor(QColor(10, 20, 30));
    target->setColorSchemeStrokeColor(QColor(40, 50, 60));
    // The two topics get different colours so that the chosen one is visible: a plain cross link
    // follows its target, a hierarchy link its source.
    EXPECT_EQ(link->strokeColor(), QColor(40, 50, 60));
    link->setAsHierarchy(true);
    EXPECT_EQ(link->strokeColor(), QColor(10, 20, 30));

    RelationStyle copy;
    link->assignToStyle(&copy);
    // The copy gets the colour that is actually drawn, even though the link has none of its own.
    EXPECT_EQ(copy.color(), QColor(10, 20, 30));

    // An invalid colour stands for no colour and leaves the property uncustomised, so the fallback
    // to a topic stays in force.
    link->setColor(QColor());
    EXPECT_FALSE(link->style()->isPropCustomized(RelationStylePropColor));
    link->setColor(Qt::red);
    EXPECT_TRUE(link->style()->isPropCustomized(RelationStylePropColor));
    EXPECT_EQ(link->strokeColor(), QColor(Qt::red));

    link->clearStyleCustomization();
    EXPECT_EQ(link->style()->customizedProps(), 0u);
}

TEST(MindMapRelationTest, PresetsMergeOnlyRelationStyles)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    CrossLink *link = addCrossLink(map, theme, addChild(map, theme));
    link->style()->changeLineWidth(3);

    RelationStyle preset;
    preset.changeLineStyle(penDashedThin);
    // The preset customises the line style alone, so merging it keeps the width of 3 that was set
    // on the link before.
    link->applyPreset(&preset);
    EXPECT_EQ(link->style()->lineStyle(), penDashedThin);
    EXPECT_EQ(link->style()->lineWidth(), 3);

    NodeGroupStyle other;
    // A group style isn't a relation style and must leave the link's customised properties exactly
    // as they were.
    link->applyPreset(&other);
    EXPECT_EQ(link->style()->customizedProps(),
              quint64(RelationStylePropLineStyle | RelationStylePropLineWidth));
    // Clears just the aspects named in the mask, here the width, and keeps the line style.
    link->clearStyleCustomizationAspects(RelationStylePropLineWidth);
    EXPECT_EQ(link->style()->customizedProps(), quint64(RelationStylePropLineStyle));
}

// A central theme has a parent relation object too, but with no parent at the other end it is
// neither valid nor visible. Callers can rely on the object being there, yet must ask before using
// it.
TEST(MindMapRelationTest, ParentRelationVisibility)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    MindMapNode *grandChild = addChild(map, child);

    EXPECT_FALSE(theme->parentRelation()->isVisible());
    EXPECT_FALSE(theme->parentRelation()->isValid());
    EXPECT_TRUE(grandChild->parentRelation()->isVisible());

    grandChild->setIsHidden(true);
    // Hiding the topic itself doesn't take its line away, while collapsing the parent does. A line
    // that isn't visible can't be hit either.
    EXPECT_TRUE(grandChild->parentRelation()->isVisible());

    child->setCollapsed(true);
    EXPECT_FALSE(grandChild->parentRelation()->isVisible());
    EXPECT_FALSE(grandChild->parentRelation()->hitTest(grandChild->location()));
}

TEST(MindMapRelationTest, BoundsAndLocationOfAnUnroutedLine)
{
    MindMap map;
    MindMapNode *source = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *target = map.addMindMapNodeAsChild(source, {100, 50});
    ParentRelation *relation = target->parentRelation();
    ASSERT_TRUE(relation->relationPath().isNull());

    // Asking for the bounds makes the missing path. The topics span 0 to 100 and 0 to 50, and one
    // unit on every side gives a box from -1, -1 with size 102 by 52.
    EXPECT_EQ(relation->bounds(), QRectF(-1, -1, 102, 52));
    EXPECT_FALSE(relation->relationPath().isNull());
    EXPECT_EQ(relation->location(), relation->relationPath().getLocationPoint());

    // Without a source the line stands for the target.
    EXPECT_EQ(source->parentRelation()->location(), source->location());
    CrossLink *loose = addCrossLink(map);
    // With neither end there is nothing to measure, so bounds and location are both empty values.
    EXPECT_EQ(loose->bounds(), QRectF());
    EXPECT_EQ(loose->location(), QPointF());

    // Coincident topics give a finite two-point box.
    MindMapNode *twin = map.addMindMapNodeAsChild(source, {0, 0});
    EXPECT_EQ(twin->parentRelation()->bounds(), QRectF(-1, -1, 2, 2));
    // Its line stays null; looking at it again moves nothing, so caches of the geometry hold.
    const quint64 revision = GeometryRevision::current();
    // Both ends lie at 0, 0, so the box is that point grown by one unit on every side, 2 by 2. The
    // repeated call must not count as a change, or every look would invalidate cached geometry.
    EXPECT_EQ(twin->parentRelation()->bounds(), QRectF(-1, -1, 2, 2));
    EXPECT_EQ(GeometryRevision::current(), revision);
    // A line that becomes null again once the topics meet is set once more.
    target->setLocation({0, 0});
    // Four equal points leave a path without extent. Asking for the bounds then has to replace it
    // by a straight line instead of keeping the old curve type.
    relation->relationPath().setBezierP0({}, {}, {}, {});
    EXPECT_EQ(relation->bounds(), QRectF(-1, -1, 2, 2));
    EXPECT_TRUE(relation->relationPath().isStraightLine());
}

TEST(MindMapRelationTest, HitTestSeesTheLineOnePointLower)
{
    MindMap map;
    MindMapNode *source = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *target = map.addMindMapNodeAsChild(source, {200, 0});
    ParentRelation *relation = target->parentRelation();
    relation->relationPath().setStraightLine({0, 0}, {200, 0});

    double below = 0;
    // Goes down from the line in steps of 0.25 to the first point the bare path no longer reports
    // as hit. The limit of 50 keeps the loop finite, and the assertion after it makes sure the
    // edge was found.
    while (relation->relationPath().hitTest({100, below}) && below < 50)
        below += 0.25;
    ASSERT_LT(below, 50);
    // The relation's own hitTest() still accepts that point, as it sees the line one unit lower.
    // performHitTest() doesn't, so the two differ right at the edge.
    EXPECT_TRUE(relation->hitTest({100, below}));
    EXPECT_EQ(relation->performHitTest({100, below}), nullptr);
    EXPECT_EQ(relation->performHitTest({100, 0}), relation);

    // Labels on the line are hit before the line.
    FakeContained *label = addFake(relation, ElementTypeText);
    label->setAbsLocation({100, 0});
    EXPECT_EQ(relation->performHitTest({100, 0}), label);
    // This point is away from both the label and the line, so nothing is returned, not even the
    // relation.
    EXPECT_EQ(relation->performHitTest({100, 30}), nullptr);
}

TEST(MindMapRelationTest, CustomPathRules)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *child = map.addMindMapNodeAsChild(theme, {200, 0});
    ParentRelation *relation = child->parentRelation();

    // Whether a parent relation may be bent by hand depends on the theme's layout: 2 forbids it
    // and 1 allows it.
    theme->setLayout(2, 0, 0);
    EXPECT_FALSE(relation->allowsCustomPath());
    theme->setLayout(1, 0, 0);
    EXPECT_TRUE(relation->allowsCustomPath());

    CrossLink *link = addCrossLink(map, theme, child);
    EXPECT_TRUE(link->allowsCustomPath());
    link->style()->changePathStyle(relationPathStraight);
    link->relationPath().setStraightLine({0, 0}, {200, 0});
    map.setNeedsLayout(false);
    // Dragging the point gives the straight link an orthogonal style of its own, since a straight
    // line can't be bent. The middle of the line is at 100, 0, so a point at 100, 40 is stored as
    // the offset 0, 40.
    link->moveCustomPoint({100, 40});
    EXPECT_TRUE(map.needsLayout());
    EXPECT_TRUE(link->hasCustomPath());
    EXPECT_TRUE(link->style()->isPropCustomized(RelationStylePropPathStyle));
    EXPECT_EQ(link->style()->relationPathStyle(), relationPathOrtho);
    EXPECT_EQ(link->relationPath().customOffset(), QPointF(0, 40));

    // Without a custom shape the rectangle comes back as it is.
    const QRectF rect(5, 5, 10, 10);
    // This relation was never bent, unlike the link above, so there is no shape to add to the
    // rectangle.
    EXPECT_EQ(relation->unionCustomRelationPath(rect), rect);
}
