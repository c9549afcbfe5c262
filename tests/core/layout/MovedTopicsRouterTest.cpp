// A drag re-routes only the lines that depend on what moved; the map must come out exactly as
// when every line is re-routed at each step. Two maps built alike take the same drag: one as the
// editor runs it, the other told before each step that everything changed.

#include "../model/CommandStepFixture.h"
#include "../model/ModelFakes.h"

#include "core/geometry/MapHull.h"
#include "core/geometry/RelationPath.h"
#include "core/geometry/SnapEngineOptions.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/interfaces/SnapEngine.h"
#include "core/operations/ElementMover.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/support/ValueForms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives an ElementMover what it needs to run without a window: a map and a snap engine. It
// registers itself as the map's node editor for its whole lifetime and takes itself out again in
// the destructor, so the map must outlive it.
class DragEditor : public RecordingNodeEditor, public IEditorSnapEngineAccess
{
public:
    explicit DragEditor(MindMap *map)
        : RecordingNodeEditor(&m_log)
        , mover(this)
        , m_map(map)
    {
        map->setNodeEditor(this);
    }
    ~DragEditor() override { m_map->setNodeEditor(nullptr); }
    MindMap *mindMap() const override { return m_map; }
    SnapEngine *getSnapEngine() override { return &snapEngine; }

    SnapEngine snapEngine;
    ElementMover mover;

private:
    CallLog m_log;
    MindMap *m_map;
};

// A free-form theme with branches a (under a hull), b (borderless) and c; a strict-horizontal
// branch s whose topic s2 starts a free-form branch of its own; cross-links a11 -> b1 and
// c -> s21; a group around a2 and c.
struct DragMap
{
    // Builds the same topics in the same order on each call, which lets expectSameMap() pair the
    // elements of two maps by index. The style passed in decides where lines attach to topics.
    explicit DragMap(qint32 connectionStyle)
    {
        MindMapNode *theme = addTheme(map, QStringLiteral("T"));
        theme->setDefaultLayoutMode(1);
        // The place given here lasts only where the parent's branch is free form. s1 and s2 get an
        // empty one because the strict-horizontal branch s places them itself.
        const auto add = [this](MindMapNode *parent, const char *text, QPointF at) {
            MindMapNode *node = addChild(map, parent, QString::fromLatin1(text));
            node->setLocation(at);
            return node;
        };
        MindMapNode *a = add(theme, "a", {-300, 150});
        MindMapNode *a1 = add(a, "a1", {-450, 300});
        add(a, "a2", {-300, 350});
        MindMapNode *a11 = add(a1, "a11", {-600, 420});
        MindMapNode *b = add(theme, "b", {300, 150});
        MindMapNode *b1 = add(b, "b1", {450, 260});
        add(b, "b2", {520, 40});
        MindMapNode *c = add(theme, "c", {0, 320});
        MindMapNode *s = add(theme, "s", {0, -300});
        s->setDefaultLayoutMode(2);
        add(s, "s1", {});
        MindMapNode *s2 = add(s, "s2", {});
        s2->setDefaultLayoutMode(1);
        MindMapNode *s21 = add(s2, "s21", {});
        // A missing border, an extra-wide topic and two differing path styles make the compared
        // lines differ in form, so more than one way of routing is exercised.
        b->style()->changeBorderStyle(sbsNone);
        a1->style()->changeMinWidth(120);
        a1->parentRelation()->style()->changePathStyle(relationPathOrtho);
        b1->parentRelation()->style()->changePathStyle(relationPathStraight);
        a->assureHullStyle();
        addCrossLink(map, a11, b1);
        addCrossLink(map, c, s21);
        map.createNodeGroupLoading({topic("a2"), c});
        map.style()->setPropCustomized(MindMapStylePropConnectionStyle, true);
        map.style()->setConnectionStyle(connectionStyle);
        // The first validation gives s2 its place. Only then can s21 be put 150 to the right of it
        // and 60 above, and the second validation routes the lines to that new place.
        map.validateElementStates();
        s21->setLocation(s2->location() + QPointF(150, -60));
        map.validateElementStates();
    }

    // Topics are looked up by text, so each text in the map has to be unique. The same text finds
    // the matching topic in both maps.
    MindMapNode *topic(const char *text) const { return findTopic(map, QString::fromLatin1(text)); }

    // Declared before the editor, and so destroyed after it: the editor's destructor still calls
    // into the map.
    MindMap map;
    DragEditor editor {&map};
};

// Turns a path into text to compare it exactly. 17 significant digits tell any two different
// doubles apart, while QPointF's own comparison allows a small tolerance. 0.1 + 0.2 and 0.3, for
// example, give different texts. A failed comparison also prints the numbers.
QString describe(const RelationPath &path)
{
    QString text;
    const auto add = [&text](double value) {
        text += QString::number(value, 'g', 17) + u' ';
    };
    const auto addPoint = [&add](QPointF point) {
        add(point.x());
        add(point.y());
    };
    for (QPointF point : {path.p0, path.p1, path.p2, path.p3, path.leadInPoint, path.leadOutPoint,
                          path.customOffset(), path.p12()})
        addPoint(point);
    // Flags and enumerations are cast to double so that they go through the same add() as the
    // coordinates. A field left out of these two lists could differ between the maps unnoticed.
    for (double value : {double(path.autoStraighten), double(path.hasLeadOut), path.leadInRadius,
                         double(path.pathDirection), double(path.taperWidth), path.leadOutWidth,
                         double(path.hasLeadIn()), double(path.bezierStyle()),
                         double(path.orthoSegments()), double(path.pathShouldBeFilled())})
        add(value);
    return text;
}

// Exact for the same reason as the path's text: QRectF's comparison would let tiny differences
// through.
QString describe(QRectF rect)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(rect.x(), 0, 'g', 17)
        .arg(rect.y(), 0, 'g', 17)
        .arg(rect.width(), 0, 'g', 17)
        .arg(rect.height(), 0, 'g', 17);
}

// Every topic's place, size and line, every cross-link, group and hull.
void expectSameMap(const MindMap &routed, const MindMap &reference)
{
    // The sizes are asserted before each loop because the loops index both lists with one counter.
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(routed.nodes().size(), reference.nodes().size());
    for (qsizetype i = 0; i < routed.nodes().size(); ++i) {
        const MindMapNode *node = routed.nodes().at(i).get();
        const MindMapNode *other = reference.nodes().at(i).get();
        // Elements are paired by index, so the topic's text is what tells the reader of a failure
        // which line or box went wrong.
        SCOPED_TRACE(node->text().toStdString());
        EXPECT_EQ(describe(node->bounds()), describe(other->bounds()));
        EXPECT_EQ(node->connectionPoint(), other->connectionPoint());
        EXPECT_EQ(describe(node->parentRelation()->relationPath()),
                  describe(other->parentRelation()->relationPath()));
    }
    ASSERT_EQ(routed.crossLinks().size(), reference.crossLinks().size());
    for (qsizetype i = 0; i < routed.crossLinks().size(); ++i)
        EXPECT_EQ(describe(routed.crossLinks().at(i)->relationPath()),
                  describe(reference.crossLinks().at(i)->relationPath()))
            << "cross-link " << i;
    ASSERT_EQ(routed.nodeGroups().size(), reference.nodeGroups().size());
    for (qsizetype i = 0; i < routed.nodeGroups().size(); ++i)
        EXPECT_EQ(describe(routed.nodeGroups().at(i)->bounds()),
                  describe(reference.nodeGroups().at(i)->bounds()));
    ASSERT_EQ(routed.branchHulls().size(), reference.branchHulls().size());
    for (qsizetype i = 0; i < routed.branchHulls().size(); ++i)
        EXPECT_EQ(routed.branchHulls().at(i)->points(), reference.branchHulls().at(i)->points());
}

// One drag: the topic named by dragged is grabbed with the modifiers, then taken to each of the
// steps in turn. The name becomes part of the test's name, so it has to be unique and may hold
// only letters, digits and underscores.
struct DragCase
{
    const char *name;
    qint32 connectionStyle;
    const char *dragged;
    Qt::KeyboardModifiers modifiers;
    QList<QPointF> steps;
};

// The snap options are one shared instance. Snapping is switched off so that topics land exactly
// on the given steps, and the options are reset before and after so that no other test sees the
// change.
class MovedTopicsRouterTest : public ::testing::TestWithParam<DragCase>
{
protected:
    MovedTopicsRouterTest()
    {
        SnapEngineOptions::resetInstance();
        SnapEngineOptions::instance().setSnapEnabled(false);
    }
    ~MovedTopicsRouterTest() override { SnapEngineOptions::resetInstance(); }
};

TEST_P(MovedTopicsRouterTest, EachStepAndTheDropGiveTheMapOfAFullReroute)
{
    const DragCase &drag = GetParam();
    DragMap routed(drag.connectionStyle);
    DragMap reference(drag.connectionStyle);
    // Differences found later mean something only if both maps start out equal.
    expectSameMap(routed.map, reference.map);
    for (DragMap *side : {&routed, &reference}) {
        MindMapNode *node = side->topic(drag.dragged);
        // Grabbing the topic at its own location makes each step the topic's new location, with no
        // offset to the pointer.
        side->editor.mover.beginMoveOperation(node, drag.modifiers, node->location());
        side->editor.mover.startMoving();
    }
    for (qsizetype i = 0; i < drag.steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        for (DragMap *side : {&routed, &reference}) {
            side->editor.mover.moveSelection(drag.steps.at(i), Qt::NoModifier);
            // The request must come after the move and before the validation: it makes this side
            // lay out everything, while the other side works out for itself what depends on the
            // moved topics.
            if (side == &reference)
                side->map.requestLayout();
            side->map.validateElementStates();
        }
        // Compared after each step, not just at the end, because a later step may route a stale
        // line again and hide the mistake.
        expectSameMap(routed.map, reference.map);
    }
    SCOPED_TRACE("drop");
    for (DragMap *side : {&routed, &reference}) {
        EXPECT_TRUE(side->editor.mover.endMoveOperation());
        side->map.validateElementStates();
    }
    // Each lock on the automatic layout taken during the drag must have been given back by the
    // drop.
    EXPECT_EQ(routed.map.autoLayoutLock(), 0);
    expectSameMap(routed.map, reference.map);
}

// Starts left of the theme at x = 0, crosses it between -40 and 60, makes one short step on the
// right and jumps back to the upper left, so that lines have to change sides.
const QList<QPointF> acrossTheTheme {{-440, 310}, {-200, 250}, {-40, 200},  {60, 180},
                                     {250, 400},  {260, 420},  {-500, -100}};
const QList<QPointF> themeSteps {{-100, 50}, {-400, 260}, {200, 500}};
const QList<QPointF> nestedSteps {{-100, -500}, {200, -320}, {400, -250}};
// Takes the topic across the theme's x = 0 twice, from 200 to -20 and from -300 to 400, which
// swaps its outer side each time.
const QList<QPointF> sideSteps {{200, 160}, {-20, 170}, {-300, 80}, {400, 90}};
// The leaf a11 starts left of its parent a1 at x = -450, swings far to the right and ends far left
// again, which can turn the lines of its ancestors as well.
const QList<QPointF> farSwings {{-100, 420}, {900, 430}, {1800, 440}, {-900, 400}};
constexpr auto Centred = connectionStyleCentered;
constexpr auto Baseline = connectionStyleBaseline;
constexpr auto Sides = connectionStyleLeftRight;
constexpr auto Alone = Qt::NoModifier;
constexpr auto Branch = Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Drags, MovedTopicsRouterTest,
    ::testing::Values(
        DragCase {"CentredTopicWithAChildLeftBehind", Centred, "a1", Alone, acrossTheTheme},
        DragCase {"CentredTopicWithGrandchildrenLeftBehind", Centred, "a", Alone, acrossTheTheme},
        DragCase {"CentredThemeAlone", Centred, "T", Alone, themeSteps},
        DragCase {"CentredBranchUnderAHull", Centred, "a", Branch, acrossTheTheme},
        DragCase {"CentredGroupMemberAndCrossLinkEnd", Centred, "c", Alone, acrossTheTheme},
        DragCase {"CentredTopicOfANestedFreeBranch", Centred, "s21", Alone, nestedSteps},
        DragCase {"BaselineBorderlessTopic", Baseline, "b", Alone, sideSteps},
        DragCase {"BaselineThemeAlone", Baseline, "T", Alone, themeSteps},
        DragCase {"BaselineBranch", Baseline, "a", Branch, acrossTheTheme},
        DragCase {"BaselineLeafSwingsItsAncestors", Baseline, "a11", Alone, farSwings},
        DragCase {"SidesTopicWithAChildLeftBehind", Sides, "a1", Alone, acrossTheTheme},
        DragCase {"SidesLeafSwingsItsAncestors", Sides, "a11", Alone, farSwings}),
    [](const testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

// The step re-routes nothing away from the moved topic: a far line keeps what was written to it
// until the drop lays the map out.
TEST(MovedTopicsRouterLocality, ALineAwayFromTheDragIsLeftUntilTheDrop)
{
    SnapEngineOptions::resetInstance();
    SnapEngineOptions::instance().setSnapEnabled(false);
    DragMap drag(connectionStyleCentered);
    MindMapNode *a1 = drag.topic("a1");
    // A reference to the live path, not a copy, so that the test can both write to it and see when
    // routing overwrites it. b2 hangs under b, away from the dragged a1.
    RelationPath &far = drag.topic("b2")->parentRelation()->relationPath();
    const QPointF farEnd = far.p3;
    ElementMover &mover = drag.editor.mover;
    mover.beginMoveOperation(a1, Qt::NoModifier, a1->location());
    mover.startMoving();
    // The first step of a drag takes in every line.
    mover.moveSelection({-460, 320}, Qt::NoModifier);
    drag.map.validateElementStates();
    // A mark no routing would produce, since b2 lies near (520, 40). If the line is routed again
    // the mark disappears; if it is skipped the mark stays.
    far.p3 = QPointF(-1, -1);
    mover.moveSelection({-480, 330}, Qt::NoModifier);
    drag.map.validateElementStates();
    EXPECT_EQ(drag.topic("a1")->parentRelation()->relationPath().p3, QPointF(-480, 330));
    EXPECT_EQ(far.p3, QPointF(-1, -1));
    // Anything that is not a topic moving takes in every line again.
    drag.topic("b")->setCollapsed(true);
    drag.topic("b")->setCollapsed(false);
    drag.map.validateElementStates();
    EXPECT_EQ(far.p3, farEnd);
    // The full pass has wiped out the mark, so it is set again before the drop.
    far.p3 = QPointF(-1, -1);
    EXPECT_TRUE(mover.endMoveOperation());
    drag.map.validateElementStates();
    EXPECT_EQ(far.p3, farEnd);
    // This test has no fixture to reset the shared options. It uses EXPECT rather than ASSERT, so
    // a failed check still reaches this line.
    SnapEngineOptions::resetInstance();
}

// A step deep down a long chain re-routes the lines there and rebuilds the hull above them,
// without recursing down the chain, and leaves the lines near the top alone.
TEST(MovedTopicsRouterLocality, ADeepChainIsReroutedWithoutExhaustingTheStack)
{
    MindMap deep;
    const QList<MindMapNode *> chain = addChain(deep, 10000);
    chain.first()->setDefaultLayoutMode(1);
    // The hull takes in the chain from 8000 down, so moving topics 9000 and 9999 has to change it
    // although its own topic stays put.
    chain.at(8000)->assureHullStyle();
    deep.validateElementStates();
    // Stands in for the lock of a running drag, without a mover. It is paired with the unlock at
    // the end.
    deep.lockAutoLayout();
    // The drag's first step re-routes everything, the next ones what moved.
    chain.at(100)->setLocation({50, 60});
    deep.validateElementStates();
    // Copied after the first step, so that the later difference comes from the second step alone.
    const QList<QPointF> hullBefore = deep.branchHulls().constFirst()->points();
    RelationPath &far = chain.at(10)->parentRelation()->relationPath();
    far.p3 = QPointF(-1, -1);
    // Two topics far apart move before a single validation, which therefore has to handle more
    // than one moved place at once.
    chain.at(9000)->setLocation({400, 300});
    chain.last()->setLocation({-500, 200});
    deep.validateElementStates();
    EXPECT_EQ(chain.at(9000)->parentRelation()->relationPath().p3, QPointF(400, 300));
    // Topic 9001 did not move, but its line starts at 9000 and must follow it.
    EXPECT_EQ(chain.at(9001)->parentRelation()->relationPath().p0, QPointF(400, 300));
    EXPECT_EQ(chain.last()->parentRelation()->relationPath().p3, QPointF(-500, 200));
    EXPECT_NE(deep.branchHulls().constFirst()->points(), hullBefore);
    EXPECT_EQ(far.p3, QPointF(-1, -1));
    deep.unlockAutoLayout();
}

} // namespace
