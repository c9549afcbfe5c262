#include "core/model/ModelFakes.h"
#include "core/model/TextMeasurerFakes.h"

#include "core/render/MindMapPaintSelection.h"

#include <gtest/gtest.h>

namespace {

using MindMapPaintSelectionTest = FixedMetricsTest;

TEST_F(MindMapPaintSelectionTest, ImageBoundsAddThirtyOnEverySide)
{
    EXPECT_EQ(visualAreaToImageBounds(QRectF(0, 0, 100, 50)), QRectF(-30, -30, 160, 110));
}

TEST_F(MindMapPaintSelectionTest, WholeMapSelectionAndGivenTopics)
{
    MindMap map;
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {0, 0});
    MindMapNode *left = map.addMindMapNodeAsChild(theme, {-200, 0});
    MindMapNode *right = map.addMindMapNodeAsChild(theme, {200, 0});
    MindMapNode *leaf = map.addMindMapNodeAsChild(right, {400, 100});
    map.rethinkCentralThemes();
    CrossLink *inside = map.addCrossLinkFromSource(right, leaf);
    CrossLink *outward = map.addCrossLinkFromSource(leaf, left);
    map.dropSelection();
    map.validateElementStates();

    const MindMapPaintSelection whole = MindMapPaintSelection::mindMapPaintSelection(&map, false);
    EXPECT_EQ(whole.roots(), QList<MindMapNode *> {theme});
    EXPECT_EQ(whole.crossLinks().size(), 2);
    EXPECT_EQ(whole.visualArea(), map.getVisualArea(false));

    // Nothing selected: nothing to paint.
    const MindMapPaintSelection none = MindMapPaintSelection::mindMapPaintSelection(&map, true);
    EXPECT_TRUE(none.roots().isEmpty());
    EXPECT_TRUE(none.crossLinks().isEmpty());

    // The right branch: its inner link only; the link to the left branch is neither drawn nor
    // counted in the area.
    map.setSelectedNode(right);
    const MindMapPaintSelection branch = MindMapPaintSelection::mindMapPaintSelection(&map, true);
    EXPECT_EQ(branch.roots(), QList<MindMapNode *> {right});
    EXPECT_EQ(branch.crossLinks(), QList<CrossLink *> {inside});
    EXPECT_FALSE(branch.crossLinks().contains(outward));
    // Relations count: the line from the theme reaches into the area, the left branch does not.
    EXPECT_EQ(branch.visualArea().bottom(), leaf->bounds().bottom());
    EXPECT_EQ(branch.visualArea().right(), leaf->bounds().right());
    EXPECT_GT(branch.visualArea().left(), left->bounds().right());

    // Given topics paint from every theme; the area covers the topics only.
    MindMapPaintSelection given(&map);
    given.setToNodes({leaf});
    EXPECT_EQ(given.roots(), QList<MindMapNode *> {theme});
    EXPECT_EQ(given.visualArea(), leaf->boundsIncludingContainedElements());
    MindMapPaintSelection empty(&map);
    empty.setToNodes({});
    EXPECT_TRUE(empty.roots().isEmpty());
}

} // namespace
