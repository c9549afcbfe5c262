/*
 * Checks what happens when topics, labels and images are dragged and dropped, and which markers
 * show during the drag. A drag goes through three stages: a hit test names a target or places a
 * marker, a delayed undo snapshot is taken, and the drop call receives the target together with
 * that snapshot. Taking the snapshot before the move is what lets one undo lead back to the state
 * before the drag. Many tests compare the written map before and after, and look topics up again
 * once an undo has replaced them.
 */
#include "core/model/CommandStepFixture.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

namespace {

// A free-form theme with three children side by side and a grandchild, each at its own place.
struct DragFixture : ::testing::Test
{
    DragFixture()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        // The children stand 300 apart at x -300, 0 and 300, so a drop point at one topic's
        // location does not meet another.
        qreal x = -300;
        for (const char *text : {"a", "b", "c"}) {
            MindMapNode *child = addChild(map, theme, QString::fromLatin1(text));
            child->setLocation({x, 200});
            x += 300;
            children.append(child);
        }
        grandchild = addChild(map, children.at(0), QStringLiteral("a1"));
        grandchild->setLocation({-300, 400});
        // The tests use topic locations as drop points, so the element states are settled once
        // everything has its place.
        map.validateElementStates();
    }

    // The feedback centre is shared between tests, so nothing that a test set on it may remain.
    ~DragFixture() override { FeedbackCenter::resetFeedbackCenter(); }

    MindMapNode *topic(const QString &text) const { return findTopic(map, text); }

    // A snapshot names the focused element by its identity; settle it first, as a snapshot does.
    std::string written()
    {
        if (MindMapElement *focused = map.selectedElement())
            focused->guid();
        // The written text stands for the whole map, so comparing two of them shows whether an
        // undo restored what is saved.
        return OvmxMindMapWriter::writeMindMap(&map).toStdString();
    }

    // A label stays floating unless nested is asked for; the two kinds behave differently when
    // dropped.
    static MindMapText *addLabel(MindMapNode *topic, const char *text, bool nested)
    {
        MindMapText *label = topic->addLabel();
        label->setText(QString::fromLatin1(text), 1);
        if (nested)
            label->setNested(true);
        return label;
    }

    // Sets by hand what a hit test leaves behind during a drag: the topic the position refers to,
    // the kind of position and an index. The marker must also be visible, since a drop with a
    // hidden one changes nothing.
    void setMarker(MindMapNode *parent, qint32 kind, qint64 index)
    {
        RearrangeMarker *marker = map.rearrangeMarker();
        marker->setRefNode(parent);
        marker->setInfo(kind);
        marker->setIndex(index);
        marker->setVisible(true);
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    QList<MindMapNode *> children;
    MindMapNode *grandchild = nullptr;
};

} // namespace

TEST_F(DragFixture, WhereTopicsMayBeDropped)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    const QPointF overA = a->location();
    const QPointF overB = b->location();
    const QPointF overGrandchild = grandchild->location();

    // The accepted case: b is over a, which is neither its parent nor in its branch.
    EXPECT_EQ(map.canDragChangeNodeParent(b, {b}, overA), a);
    // Onto its own descendant, onto its present parent, nothing dragged, empty space.
    EXPECT_EQ(map.canDragChangeNodeParent(a, {a}, overGrandchild), nullptr);
    EXPECT_EQ(map.canDragChangeNodeParent(grandchild, {grandchild}, overA), nullptr);
    EXPECT_EQ(map.canDragChangeNodeParent(b, {}, overA), nullptr);
    EXPECT_EQ(map.canDragChangeNodeParent(b, {b}, QPointF(5000, 5000)), nullptr);
    // The dragged topic itself is skipped by the hit test.
    EXPECT_EQ(map.canDragChangeNodeParent(b, {b}, overB), nullptr);
    // A matrix target is refused.
    a->setLayout(NodeLayoutParams(8));
    EXPECT_EQ(map.canDragChangeNodeParent(grandchild, {grandchild}, overA), nullptr);
    // The topic under the pointer is not a matrix itself but lies in one, and that is refused as
    // well.
    EXPECT_EQ(map.canDragChangeNodeParent(b, {b}, overGrandchild), nullptr);
}

TEST_F(DragFixture, DropOntoCollapsedTopicIsOneExactUndoStep)
{
    MindMapNode *a = children.at(0);
    a->setCollapsed(true);
    map.setSelectedElement(children.at(1));
    // Taken after folding and selecting, because the undo has to bring back exactly this state.
    const std::string before = written();
    const qsizetype steps = map.undoManager()->undoCount();

    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    // The theme is the dragged branch's ancestor of the target: it is skipped, the others move.
    map.nodeDragEnded(a, {children.at(1), children.at(2), theme}, true, token);

    // The moved topics are added behind the existing child, in the order in which they were
    // dragged.
    EXPECT_EQ(childTexts(a), QStringList({"a1", "b", "c"}));
    EXPECT_EQ(childTexts(theme), QStringList({"a"}));
    EXPECT_TRUE(a->collapsed());
    // The dropped topic now lies inside a folded branch, so the selection goes to the fold itself,
    // which stays closed.
    EXPECT_EQ(map.selectedElement(), a);
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_change_parent"));

    map.undoManager()->undo();
    EXPECT_EQ(written(), before);
}

TEST_F(DragFixture, FreeMoveUnderAnAutomaticLayoutIsExplained)
{
    RecordingFeedbackDelegate feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    theme->setLayout(NodeLayoutParams(2));
    // 60 characters with a line break at index 10, long enough to be shortened and with a break to
    // be replaced.
    theme->setText(QString(60, QLatin1Char('x')).replace(10, 1, QLatin1Char('\n')), 1);

    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    map.nodeDragEnded(nullptr, {children.at(0), children.at(1)}, false, token);
    // The delegate is a local object and the next assertion may end the test early, so it is taken
    // off the shared centre first.
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);

    // One explanation is shown, although two topics were dragged.
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.durations.constFirst(), 3.0);
    const auto &item = feedback.shown.constFirst();
    EXPECT_EQ(item->title(), localized("editor_auto_layout_restricted_move_title"));
    // The expected quote has a space in place of the line break and keeps the first 50 of the 60
    // characters, followed by an ellipsis.
    QString shownText = QString(60, QLatin1Char('x')).replace(10, 1, QLatin1Char(' '));
    EXPECT_EQ(item->message(),
              localized("editor_auto_layout_restricted_move_message") + QStringLiteral("\n\n")
                  + shownText.left(50) + QChar(0x2026));
    EXPECT_EQ(childTexts(theme), QStringList({"a", "b", "c"}));
}

TEST_F(DragFixture, RearrangeDropsFollowThePositionKind)
{
    MindMapNode *a = children.at(0);
    addChild(map, theme, QStringLiteral("d"));
    struct Case
    {
        const char *dragged;
        // Kind 0 inserts at the index. In these cases kinds 1 and 4 put the topic first and kinds
        // 2 and 7 put it last, whatever the index says; even -5 is accepted with kind 7.
        qint32 kind;
        // Counted in the child list as it was before the drop. Moving a to index 3 in a, b, c, d
        // puts it before d and gives b, c, a, d; taking a out first has shifted that place down to
        // 2.
        qint64 index;
        QStringList expected;
    };
    // Theme children: a, b, c, d.
    const QList<Case> cases = {
        {"a1", 2, 0, {"a", "b", "c", "d", "a1"}},  {"a", 2, 0, {"b", "c", "d", "a"}},
        {"d", 0, 1, {"a", "d", "b", "c"}},         {"a", 0, 3, {"b", "c", "a", "d"}},
        {"c", 1, 3, {"c", "a", "b", "d"}},         {"c", 4, 0, {"c", "a", "b", "d"}},
        {"a1", 7, -5, {"a", "b", "c", "d", "a1"}},
    };
    for (const Case &c : cases) {
        const std::string before = written();
        // The undo at the end of each round replaces the topics, so the dragged one is found anew
        // by its text.
        MindMapNode *dragged = topic(QString::fromLatin1(c.dragged));
        setMarker(theme, c.kind, c.index);
        const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
        map.rearrangeNodeDragEnded({dragged}, token, {});
        EXPECT_EQ(childTexts(theme), c.expected) << c.dragged << " kind " << c.kind;
        map.undoManager()->undo();
        EXPECT_EQ(written(), before) << c.dragged << " kind " << c.kind;
        theme = topic(QStringLiteral("Main"));
    }
    Q_UNUSED(a)
}

TEST_F(DragFixture, RearrangeDropsByDropPointSide)
{
    // Kind 5 puts the topic last only on the far side of the parent; kind 6 first only on the
    // near side. A horizontal marker compares x.
    struct Case
    {
        qint32 kind;
        // With a vertical marker y is compared instead, and there the far side is the negative
        // one: (0, -10) sends the topic to the end.
        bool horizontal;
        // Measured from the theme, which lies at (0, 0), so the sign of the coordinate tells the
        // side.
        QPointF dropPoint;
        QStringList expected;
    };
    const QList<Case> cases = {
        {5, true, {10, 0}, {"b", "c", "a"}},   {5, true, {-10, 0}, {"a", "b", "c"}},
        {5, false, {0, -10}, {"b", "c", "a"}}, {6, true, {-10, 0}, {"a", "b", "c"}},
        {6, false, {0, 10}, {"a", "b", "c"}},
    };
    for (const Case &c : cases) {
        // The previous round ended with an undo, which made the earlier pointers useless.
        theme = topic(QStringLiteral("Main"));
        MindMapNode *a = topic(QStringLiteral("a"));
        setMarker(theme, c.kind, 0);
        map.rearrangeMarker()->setHorizontal(c.horizontal);
        a->setDragOffset({5, 5});
        const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
        // The same (5, 5) is set as the drag offset and added to the point, so what remains
        // without the offset is the point from the table.
        map.rearrangeNodeDragEnded({a}, token, c.dropPoint + QPointF(5, 5));
        EXPECT_EQ(childTexts(theme), c.expected) << c.kind << c.horizontal;
        map.undoManager()->undo();
    }
    theme = topic(QStringLiteral("Main"));
    // Topic a was first already, so the kind 6 cases above could not show a move. Dragging c does:
    // it goes from the end to the front.
    MindMapNode *c = topic(QStringLiteral("c"));
    setMarker(theme, 6, 0);
    map.rearrangeMarker()->setHorizontal(true);
    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    map.rearrangeNodeDragEnded({c}, token, {-10, 0});
    EXPECT_EQ(childTexts(theme), QStringList({"c", "a", "b"}));
}

TEST_F(DragFixture, RearrangeDropWithoutAValidMarkerDoesNothing)
{
    const qsizetype steps = map.undoManager()->undoCount();
    const std::string before = written();
    // The theme has three children, so -1 and 3 lie just outside the range from 0 to 2.
    for (qint64 index : {-1, 3}) {
        setMarker(theme, 0, index);
        const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
        map.rearrangeNodeDragEnded({grandchild}, token, {});
        // The snapshot stays pending.
        EXPECT_FALSE(map.delayedUndoState().isNull());
    }
    map.rearrangeMarker()->hide();
    // This time the index is left as it was and the marker is hidden. The snapshot still pending
    // from the loop is used again.
    map.rearrangeNodeDragEnded({grandchild}, map.delayedUndoState(), {});
    // Neither the map nor the undo stack has changed after three drops.
    EXPECT_EQ(written(), before);
    EXPECT_EQ(map.undoManager()->undoCount(), steps);

    // A topic is never dropped into its own branch; the other dragged topics still move.
    setMarker(grandchild, 2, 0);
    addChild(map, grandchild, QStringLiteral("a11"));
    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    map.rearrangeNodeDragEnded({children.at(0), children.at(2)}, token, {});
    // The target lies under a, so a stays where it is, while c is added behind a11.
    EXPECT_EQ(childTexts(grandchild), QStringList({"a11", "c"}));
    EXPECT_EQ(childTexts(theme), QStringList({"a", "b"}));
}

TEST_F(DragFixture, MarkersForgetRemovedTopicsAndClearedMaps)
{
    setMarker(children.at(1), 2, 0);
    // The marker refers to its topic by a raw pointer here, so removing the topic has to reset the
    // marker, and it is hidden too.
    map.removeMindMapNode(children.at(1));
    EXPECT_EQ(map.rearrangeMarker()->refNode(), nullptr);
    EXPECT_FALSE(map.rearrangeMarker()->visible());

    setMarker(grandchild, 2, 0);
    map.removeMindMapNode(children.at(0)); // the marker's topic goes with its parent
    EXPECT_EQ(map.rearrangeMarker()->refNode(), nullptr);

    setMarker(children.at(2), 2, 0);
    map.newMindMap(QStringLiteral("h"), true, QStringLiteral("New"));
    EXPECT_EQ(map.rearrangeMarker()->refNode(), nullptr);

    // An undo reload replaces every topic.
    MindMapNode *newTheme = map.centralThemes().constFirst().get();
    MindMapNode *child = addChild(map, newTheme, QStringLiteral("x"));
    map.setSelectedElement(child);
    // Records a step first, so that the undo below has a state to reload.
    map.prepareUndoableOperation(QStringLiteral("test"));
    setMarker(child, 2, 0);
    map.undoManager()->undo();
    EXPECT_EQ(map.rearrangeMarker()->refNode(), nullptr);
}

TEST_F(DragFixture, LabelsMoveBetweenTopicsAndNestBackIntoTheirOwn)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    // The three labels are contained in this order, which gives them the indexes 0, 1 and 2.
    MindMapText *free = addLabel(a, "free", false);
    MindMapText *first = addLabel(a, "first", true);
    MindMapText *second = addLabel(a, "second", true);
    map.validateElementStates();

    // Over its own topic a label is accepted back; over another topic it is taken there.
    EXPECT_EQ(map.canDragChangeContainmentParent(first, a->location()), a);
    EXPECT_EQ(map.canDragChangeContainmentParent(free, b->location()), b);
    EXPECT_EQ(map.canDragChangeContainmentParent(free, QPointF(5000, 5000)), nullptr);
    EXPECT_EQ(map.canDragChangeContainmentParent(nullptr, a->location()), nullptr);

    // A nested label dropped where no other element lies keeps its place.
    const std::string before = written();
    // Moved far away so that the drop meets no sibling, which leaves the label at index 2.
    second->setLocation({4000, 4000});
    MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    map.containedElementDragEnded(a, {second}, token);
    EXPECT_EQ(a->indexOfContainedElement(second), 2);

    // A free label dropped on its own topic becomes its last nested label.
    token = map.prepareDelayedUndoableOperation(QString());
    map.containedElementDragEnded(a, {free}, token);
    EXPECT_TRUE(free->isNestedLabel());
    // Once nested, the label moves from index 0 behind the other two, which shift down to 0 and 1.
    EXPECT_EQ(a->indexOfContainedElement(free), 2);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_relink_element"));

    // Without a target it floats again; onto another topic it moves there.
    token = map.prepareDelayedUndoableOperation(QString());
    map.containedElementDragEnded(nullptr, {free}, token);
    // Dropping it without a target takes back the nesting from the drop before.
    EXPECT_FALSE(free->isNestedLabel());
    token = map.prepareDelayedUndoableOperation(QString());
    map.containedElementDragEnded(b, {first}, token);
    EXPECT_EQ(first->container(), b);

    // One undo for each of the four drops leads back to the text written before the first.
    for (int i = 0; i < 4; ++i)
        map.undoManager()->undo();
    EXPECT_EQ(written(), before);
}

TEST_F(DragFixture, MetaKeepsAFreeLabelOffItsOwnTopic)
{
    MindMapNode *a = children.at(0);
    MindMapNode *b = children.at(1);
    MindMapText *free = addLabel(a, "free", false);
    map.validateElementStates();

    // Over its own topic a floating label would be taken in. Holding Meta prevents that, so it can
    // be placed on top of the topic, but it does not stop a move to another topic. Alt has no such
    // effect.
    EXPECT_EQ(map.canDragChangeContainmentParent(free, a->location(), Qt::MetaModifier), nullptr);
    EXPECT_EQ(map.canDragChangeContainmentParent(free, b->location(), Qt::MetaModifier), b);
    EXPECT_EQ(map.canDragChangeContainmentParent(free, a->location(), Qt::AltModifier), a);

    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    // The drop is given the topic as its target all the same, and the modifier alone keeps the
    // label floating.
    map.containedElementDragEnded(a, {free}, token, Qt::MetaModifier);
    EXPECT_FALSE(free->isNestedLabel());
}

TEST_F(DragFixture, FloatingImagesDroppedOnTheirTopicEmbedOnlyTheFirst)
{
    MindMapNode *a = children.at(0);
    const QString hash1(40, QLatin1Char('1'));
    const QString hash2(40, QLatin1Char('2'));
    MindMapImage *image1 = a->addCustomImage(hash1, QString());
    MindMapImage *image2 = a->addCustomImage(hash2, QString());
    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    map.containedElementDragEnded(a, {image1, image2}, token);
    // The first image becomes the embedded one and is no longer a contained element. The second
    // stays floating, so one element is left.
    EXPECT_EQ(a->embeddedImageName(), hash1);
    ASSERT_EQ(a->containedElements().size(), 1);
    EXPECT_EQ(a->containedElements().constFirst().get(), image2);
}

TEST_F(DragFixture, LabelRearrangeMarkerShowsOverANestedSibling)
{
    MindMapNode *a = children.at(0);
    MindMapText *first = addLabel(a, "first", true);
    MindMapText *second = addLabel(a, "second", true);
    MindMapText *free = addLabel(a, "free", false);
    map.validateElementStates();
    // Keeps the floating label away from the point that is tested, so that it cannot be what the
    // pointer meets.
    free->setLocation({5000, 5000});

    map.hitTestLabelRearrangeMarker(second, first->bounds().center());
    EXPECT_TRUE(map.labelRearrangeMarker()->visible());
    // The marker takes the bounds of the label under the pointer, not those of the dragged one.
    EXPECT_EQ(map.labelRearrangeMarker()->bounds(), first->bounds());
    map.hitTestLabelRearrangeMarker(free, first->bounds().center());
    // A floating label has no place among the nested ones, and the marker shown by the call before
    // must go away.
    EXPECT_FALSE(map.labelRearrangeMarker()->visible());
}

namespace {

// Places the marker only near the branch of one chosen central theme.
class MarkerPlacingEngine : public MindMapLayoutEngine
{
public:
    void layoutMindMap(MindMap *) override { }
    void updateRelationPaths(MindMap *) override { }
    void compressLayoutModes(MindMap *) override { }
    bool hitTestRearrangeMarker(MindMap *mindMap, MindMapNode *layoutRoot, MindMapNode *,
                                const QList<MindMapNode *> &, const QPointF &) override
    {
        // Noted before the decision, so the themes that refuse are on the list too.
        asked.append(layoutRoot);
        if (layoutRoot != placingRoot)
            return false;
        // A hit has two parts: the marker is set up on the map, and the result true reports that
        // it was placed.
        mindMap->rearrangeMarker()->setRefNode(layoutRoot);
        mindMap->rearrangeMarker()->setVisible(true);
        return true;
    }

    // While this is null, the engine refuses whatever theme it is asked about.
    MindMapNode *placingRoot = nullptr;
    QList<MindMapNode *> asked;
};

} // namespace

TEST_F(DragFixture, RearrangeMarkerAsksEachCentralThemeInTurn)
{
    MindMapNode *other = addTheme(map, QStringLiteral("Other"));
    MarkerPlacingEngine engine;
    // Kept so that it can be registered again, because the replacement is a local object that ends
    // with this test.
    MindMapLayoutEngine *previousEngine = ServiceRegistry<MindMapLayoutEngine>::registered();
    ServiceRegistry<MindMapLayoutEngine>::registerService(&engine);
    engine.placingRoot = other;
    map.hitTestRearrangeMarker(grandchild, {grandchild}, {});
    // The first theme refuses, so the search goes on to the next one, in the order of the map's
    // themes.
    EXPECT_EQ(engine.asked, QList<MindMapNode *>({theme, other}));
    EXPECT_EQ(map.rearrangeMarker()->refNode(), other);

    engine.placingRoot = nullptr;
    // No theme takes the marker now, so the one left on the map by the first call has to be hidden
    // and forget its topic.
    map.hitTestRearrangeMarker(grandchild, {grandchild}, {});
    ServiceRegistry<MindMapLayoutEngine>::registerService(previousEngine);
    EXPECT_FALSE(map.rearrangeMarker()->visible());
    EXPECT_EQ(map.rearrangeMarker()->refNode(), nullptr);
}

TEST_F(DragFixture, DroppingTheMainCentralThemeHandsTheRoleOn)
{
    MindMapNode *other = addTheme(map, QStringLiteral("Other"));
    // Far from the first theme and its children, so the drop point meets just this theme.
    other->setLocation({2000, 0});
    map.validateElementStates();
    ASSERT_EQ(map.mainCentralTheme(), theme);
    ASSERT_EQ(map.canDragChangeNodeParent(theme, {theme}, other->location()), other);

    const MindMapUndoState token = map.prepareDelayedUndoableOperation(QString());
    map.nodeDragEnded(other, {theme}, true, token);
    // The dragged theme stops being a central theme and becomes a child. The map must not be left
    // without a main theme, so the remaining one takes over.
    EXPECT_EQ(theme->parent(), other);
    ASSERT_EQ(map.centralThemes().size(), 1);
    EXPECT_EQ(map.centralThemes().constFirst().get(), other);
    EXPECT_EQ(map.mainCentralTheme(), other);
}
