/*
 * Exercises the driver that lays out whole maps with mixed modes, and the work around it: cleaning
 * up stored modes, stacking themes and rerouting lines. Free form (mode 1, or 0 on a theme) keeps
 * topics where they were placed, while modes such as 2 and 3 compute the places. A topic of mode 0
 * inherits from its nearest ancestor with a mode, which is why a repeated mode is redundant. A
 * layout run leaves central themes in place; the strict horizontal call is what moves them. Tests
 * that lay out through the engine directly call validateElementStates() before it.
 */
#include "LayoutTestSupport.h"

#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/layout/CoreServices.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"

using DriverTest = LayoutTest;

TEST_F(DriverTest, ThemesOfDifferentModesStayWhereTheyAre)
{
    MindMapNode *free = theme(0, QPointF(-500, 0));
    MindMapNode *strict = theme(2, QPointF(500, 300));
    strict->setLayout(2, 2, 0);
    MindMapNode *placed = child(free, {60, 20}, QPointF(-700, -90));
    MindMapNode *arranged = child(strict, {60, 20}, QPointF(0, 0));
    layout();
    EXPECT_EQ(free->location(), QPointF(-500, 0));
    EXPECT_EQ(strict->location(), QPointF(500, 300));
    EXPECT_EQ(placed->location(), QPointF(-700, -90));
    // The place given at creation is overridden: 500, half the theme's width 40, a gap of 50 and
    // half the child's width 30 put it at x = 620.
    EXPECT_EQ(arranged->location(), QPointF(500 + 40 + 50 + 30, 300));
    EXPECT_EQ(path(free).pathDirection, 0u);
}

TEST_F(DriverTest, ModesOutsideTheKnownRangeAreLaidOutAsFreeForm)
{
    for (LayoutMode damaged : {9, 1000, -3}) {
        SCOPED_TRACE(damaged);
        // Themes from earlier rounds stay in the map, so the theme count moves each new one 2000
        // further down.
        MindMapNode *odd = theme(1, QPointF(0, 2000.0 * map.centralThemes().size()));
        odd->setLayout(damaged, 0, 0);
        const QPointF at = odd->location() + QPointF(150, 77);
        MindMapNode *kid = child(odd, {60, 20}, at);
        layout();
        // Running the layout again must change nothing, neither the kid's place nor the measured
        // size.
        NestedNodeLayouter::layoutMindMap(&map);
        EXPECT_EQ(kid->location(), at);
        // The box reaches from the theme's top left corner to the kid's bottom right corner: 40 +
        // 150 + 30 = 220 wide and 20 + 77 + 10 = 107 tall.
        EXPECT_EQ(odd->measuredSize(), QSizeF(150 + 30 + 40, 77 + 10 + 20));
    }
}

TEST_F(DriverTest, CompressLayoutModesNormalisesBelowEachTheme)
{
    struct Case
    {
        LayoutMode themeMode;
        LayoutMode childMode;
        LayoutMode grandMode;
        LayoutMode childAfter;
        LayoutMode grandAfter;
    };
    // In the last case the child has no mode, so the grandchild is compared with the theme: 2
    // differs from 3 and therefore stays.
    const Case cases[] = {
        {2, 2, 0, 0, 0}, // the parent's mode again is inherited
        {1, 7, 3, 7, 0}, // radial below free form stays, nothing below it keeps a mode
        {2, 7, 0, 0, 0}, // radial only below free form
        {0, 7, 0, 7, 0}, // a theme of mode 0 counts as free form
        {2, 8, 3, 8, 0}, // nothing below a matrix keeps a mode
        {2, 3, 3, 3, 0}, // inherited from the nearest ancestor with a mode
        {3, 0, 2, 0, 2},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message()
                     << test.themeMode << " " << test.childMode << " " << test.grandMode);
        MindMap fresh;
        MindMapNode *main = addTheme(fresh);
        main->setDefaultLayoutMode(test.themeMode);
        MindMapNode *kid = addChild(fresh, main);
        // Direction and flow get non-zero values so that a reset shows: a topic that loses its
        // mode has to lose both of these too.
        kid->setLayout(test.childMode, 3, 2);
        MindMapNode *grand = addChild(fresh, kid);
        grand->setDefaultLayoutMode(test.grandMode);
        NestedNodeLayouter::compressLayoutModes(&fresh);
        EXPECT_EQ(main->layoutMode(), test.themeMode);
        EXPECT_EQ(kid->layoutMode(), test.childAfter);
        EXPECT_EQ(grand->layoutMode(), test.grandAfter);
        if (test.childAfter != test.childMode) {
            EXPECT_EQ(kid->layoutDirection(), 0);
            EXPECT_EQ(kid->layoutFlow(), 0u);
        }
    }
}

TEST_F(DriverTest, TreeChangesResetTheModesTheyMakeRedundantAsALoadWould)
{
    // Each edit leaves the modes as a fresh load of the map would have them.
    enum Edit {
        ToHorizontalTheme,
        ToVerticalTopic,
        ToFreeFormTopic,
        ParentMadeMatrix,
        ModeCommand
    };
    struct Case
    {
        Edit edit;
        LayoutMode movedAfter;
        LayoutMode verticalAfter;
    };
    const Case cases[] = {
        {ToHorizontalTheme, 0, 3}, // radial only below free form
        {ToVerticalTopic, 0, 3},   {ToFreeFormTopic, 7, 3},
        {ParentMadeMatrix, 0, 3}, // nothing below a matrix keeps a mode
        {ModeCommand, 7, 0}, // the parent's mode again is inherited
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(static_cast<int>(test.edit));
        MindMap fresh;
        MindMapNode *free = addTheme(fresh);
        MindMapNode *horizontal = addTheme(fresh);
        // The holder has no mode of its own, so the topic below it counts as standing under the
        // free-form theme and may be radial at first.
        MindMapNode *holder = addChild(fresh, free);
        MindMapNode *moved = addChild(fresh, holder);
        MindMapNode *vertical = addChild(fresh, free);
        MindMapNode *other = addChild(fresh, free);
        fresh.beginUpdate();
        free->setDefaultLayoutMode(1);
        horizontal->setDefaultLayoutMode(2);
        moved->setDefaultLayoutMode(7);
        vertical->setDefaultLayoutMode(3);
        fresh.endUpdate();
        // Without this check, the cases that expect 0 could pass merely because the mode was
        // already lost during setup.
        ASSERT_EQ(moved->layoutMode(), 7);

        // The test never calls compressLayoutModes() itself, so the modes have to be put right by
        // the time endUpdate() returns.
        fresh.beginUpdate();
        switch (test.edit) {
        case ToHorizontalTheme:
            moved->setParent(horizontal);
            break;
        case ToVerticalTopic:
            moved->setParent(vertical);
            break;
        case ToFreeFormTopic:
            moved->setParent(other);
            break;
        case ParentMadeMatrix:
            holder->setDefaultLayoutMode(8);
            break;
        case ModeCommand:
            // The command acts on the selection. It gives the vertical topic mode 1, which its
            // theme already has, so the topic ends at 0; the radial topic is not affected and
            // keeps 7.
            fresh.setSelectedElement(vertical);
            fresh.layoutModeSelected(NodeLayoutParams(1));
            break;
        }
        fresh.endUpdate();
        EXPECT_EQ(moved->layoutMode(), test.movedAfter);
        EXPECT_EQ(vertical->layoutMode(), test.verticalAfter);
    }
}

TEST_F(DriverTest, StrictHorizontalStacksTheThemesSixtyApart)
{
    QList<MindMapNode *> themes;
    for (int i = 0; i < 3; ++i) {
        // The themes start only 50 apart in height, less than their 120 tall children, so the gaps
        // checked below have to come from the stacking.
        MindMapNode *main = theme(0, QPointF(100.0 * i, -50.0 * i));
        child(main);
        child(main, {60, 120});
        themes.append(main);
    }
    map.validateElementStates();
    MindMapLayoutEngine::layoutEngine().layoutMindMapStrictHorizontal(&map);
    // The gap of 60 lies between whole branches, not between the themes' own boxes, and the boxes
    // are worked out afresh for each run.
    const auto boxes = [&themes] {
        QList<QRectF> result;
        for (MindMapNode *main : std::as_const(themes)) {
            QList<MindMapNode *> branch;
            main->collectNodeAndChildrenInArray(branch);
            result.append(MindMapNode::boundsOfMindMapNodes(branch, true, true));
        }
        return result;
    };
    for (MindMapNode *main : std::as_const(themes))
        EXPECT_EQ(main->layoutMode(), 2);
    for (int run = 0; run < 2; ++run) {
        // The next layout run keeps the stacking: central themes never move.
        if (run == 1)
            NestedNodeLayouter::layoutMindMap(&map);
        const QList<QRectF> stacked = boxes();
        EXPECT_DOUBLE_EQ(rectMinY(stacked[0]), 0);
        EXPECT_DOUBLE_EQ(rectMinY(stacked[1]) - rectMaxY(stacked[0]), 60);
        EXPECT_DOUBLE_EQ(rectMinY(stacked[2]) - rectMaxY(stacked[1]), 60);
        // Stacking changes y alone: the third theme keeps its starting x of 100 x 2.
        EXPECT_DOUBLE_EQ(themes[2]->location().x(), 200);
    }
}

TEST_F(DriverTest, AutoFlowQueriesReadTheFlowBits)
{
    MindMapNode *untouched = theme(1);
    // A node that has not been given an auto flow counts as left to right and downwards.
    EXPECT_TRUE(NestedNodeLayouter::isNodeAutoFlowLTR(untouched));
    EXPECT_TRUE(NestedNodeLayouter::isNodeAutoFlowTopDown(untouched));
    // Bits 1 and 2 give the horizontal sense, 4 and 8 the vertical one: 9 = 8 + 1 runs upwards and
    // left to right.
    const std::pair<LayoutFlow, std::pair<bool, bool>> flows[]
        = {{5, {true, true}}, {6, {false, true}}, {9, {true, false}}, {10, {false, false}}};
    for (const auto &[flow, expected] : flows) {
        untouched->setAutoLayoutFlow(flow);
        EXPECT_EQ(NestedNodeLayouter::isNodeAutoFlowLTR(untouched), expected.first) << flow;
        EXPECT_EQ(NestedNodeLayouter::isNodeAutoFlowTopDown(untouched), expected.second) << flow;
    }
}

TEST_F(DriverTest, UpdateRelationPathsReroutesFreeFormLinesOnly)
{
    MindMapNode *free = theme(1);
    MindMapNode *placed = child(free, {60, 20}, QPointF(200, 50));
    MindMapNode *strict = theme(2, QPointF(0, 1000));
    MindMapNode *arranged = child(strict);
    layout();
    const RelationPath arrangedBefore = path(arranged);
    // Both topics are moved by hand after the layout. The free-form line has to follow its topic,
    // while the strict one keeps its old end point, and the call does not put the strict topic
    // back either.
    placed->setLocation(QPointF(300, 80));
    arranged->setLocation(QPointF(900, 900));
    NestedNodeLayouter::updateRelationPaths(&map);
    EXPECT_EQ(path(placed).p3, QPointF(300, 80));
    EXPECT_EQ(path(arranged).p3, arrangedBefore.p3);
    EXPECT_EQ(arranged->location(), QPointF(900, 900));
}

TEST_F(DriverTest, DeepChainsAreLaidOutWithoutExhaustingTheStack)
{
    for (LayoutMode mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        MindMap deep;
        // A walk that called itself once per level would nest 20000 deep here, so work along a
        // branch must not depend on call depth.
        const QList<MindMapNode *> chain = addChain(deep, 20000);
        chain.first()->setDefaultLayoutMode(mode);
        deep.validateElementStates();
        MindMapLayoutEngine::layoutEngine().layoutMindMap(&deep);
        MindMapLayoutEngine::layoutEngine().updateRelationPaths(&deep);
        // A vertical theme's single child goes to the upper row, and the chain with it.
        const QPointF reach = chain.last()->location() - chain.first()->location();
        // Free form leaves the whole chain on one spot. For the other modes the limits are minimum
        // steps of 50 and 60 per level, which add up to 1000000 to the right and 1200000 upwards.
        if (mode == 1)
            EXPECT_EQ(reach, QPointF(0, 0));
        else if (mode == 2)
            EXPECT_GT(reach.x(), 20000 * 50);
        else
            EXPECT_LT(reach.y(), -20000 * 60);
        // This confirms that the routing of lines got as far as the deepest topic.
        EXPECT_EQ(path(chain.last()).p0, chain.at(chain.size() - 2)->connectionPoint());
    }
}

TEST_F(DriverTest, ReloadedMapKeepsItsFreeFormPlaces)
{
    // The fractions are halves and quarters, which a double holds exactly, so the places can be
    // compared for equality after the round trip.
    MindMapNode *main = theme(0, QPointF(12.5, -40));
    MindMapNode *a = child(main, {60, 20}, QPointF(250.25, 100));
    child(a, {60, 20}, QPointF(420, 180.75));
    child(main, {60, 20}, QPointF(-300, -20));
    layout();
    const QByteArray saved = OvmxMindMapWriter::writeMindMap(&map);
    MindMap reloaded;
    ASSERT_TRUE(OvmxMindMapReader::readMindMap(&reloaded, saved));
    reloaded.validateElementStates();
    // Nodes are matched by index, so the counts have to agree before the loop, and saving must
    // keep their order. The test does not lay out the reloaded map, so the places have to come
    // from the saved data.
    ASSERT_EQ(reloaded.nodes().size(), map.nodes().size());
    for (qsizetype i = 0; i < map.nodes().size(); ++i)
        EXPECT_EQ(reloaded.nodes().at(i)->location(), map.nodes().at(i)->location()) << i;
}

TEST(CoreServicesTest, RegistersTheLayoutEngine)
{
    registerCoreServices();
    // The cast yields null for an engine of another class, so this checks which engine is
    // registered, not just that there is one.
    EXPECT_NE(dynamic_cast<NestedLayoutEngine *>(&MindMapLayoutEngine::layoutEngine()), nullptr);
}
