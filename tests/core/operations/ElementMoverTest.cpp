/*
 * Plays mouse drags against an ElementMover on a small map and checks the result as the user would
 * see it: positions, parents, sibling order, selection and undo steps. A gesture is
 * beginMoveOperation at the press, startMoving once it becomes a drag, moveSelection for each
 * pointer position, and then endMoveOperation or cancelMoveOperation. Leaving out startMoving
 * makes it a click. MoverEditor ties the mover to the map and supplies the snap engine, the cursor
 * log and a clock that the tests move by hand.
 */
#include "core/model/CommandStepFixture.h"
#include "core/model/ModelFakes.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/geometry/SnapEngineOptions.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/interfaces/SnapEngine.h"
#include "core/operations/ElementMover.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

namespace {

// The view as far as the mover sees it: it owns a snap engine and ends a drag whenever the map
// asks it to cancel its modes (before a reload or an undo), unless told to forget that.
class MoverEditor : public RecordingNodeEditor, public IEditorSnapEngineAccess
{
public:
    explicit MoverEditor(MindMap *map)
        : RecordingNodeEditor(&log)
        , mover(this)
        , m_map(map)
    {
        // The map gets a pointer to this editor, which it uses to ask for modes to be cancelled.
        // The destructor takes it back.
        map->setNodeEditor(this);
        onCancelEditorModes = [this] {
            // With cancelsDrags off the request is ignored, so a test can check that the mover
            // copes with an undo even when the view does not end the drag.
            if (cancelsDrags)
                mover.cancelMoveOperation();
        };
        // Each cursor change is logged as true for the drag cursor and false for the arrow.
        mover.setCursorHandler([this](bool dragCursor) { cursors.append(dragCursor); });
        // Time comes from a plain field, so a test passes the long-press delay by adding to it,
        // without waiting.
        mover.setClock([this] { return now; });
    }
    ~MoverEditor() override { m_map->setNodeEditor(nullptr); }

    MindMap *mindMap() const override { return m_map; }
    SnapEngine *getSnapEngine() override { return &snapEngine; }

    CallLog log;
    SnapEngine snapEngine;
    ElementMover mover;
    QList<bool> cursors;
    double now = 100;
    bool cancelsDrags = true;

private:
    MindMap *m_map;
};

// A free-form theme with free children a, b, c and a grandchild a1, and a strict-horizontal
// theme whose branch p has the laid-out children x, y, z.
struct ElementMoverTest : ::testing::Test
{
    ElementMoverTest()
    {
        // The snap options are shared by the whole process, so they are reset before and after
        // each test. Otherwise grid or guide-line settings from one test would shift the positions
        // in the next.
        SnapEngineOptions::resetInstance();
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        theme->setLayout(NodeLayoutParams(1));
        theme->setLocation({0, 0});
        // The children are placed 300 apart: a at (-300, 200), b at (0, 200) and c at (300, 200).
        // The numbers expected in the tests depend on these places.
        qreal x = -300;
        for (const char *text : {"a", "b", "c"}) {
            MindMapNode *child = addChild(map, theme, QString::fromLatin1(text));
            child->setLocation({x, 200});
            x += 300;
        }
        addChild(map, topic("a"), QStringLiteral("a1"))->setLocation({-300, 400});

        MindMapNode *list = addTheme(map, QStringLiteral("List"));
        list->setLayout(NodeLayoutParams(2));
        list->setLocation({0, 900});
        MindMapNode *p = addChild(map, list, QStringLiteral("p"));
        for (const char *text : {"x", "y", "z"})
            addChild(map, p, QString::fromLatin1(text));
        map.setSelectedElement(theme);
        settleForSnapshot(map);
    }

    ~ElementMoverTest() override
    {
        SnapEngineOptions::resetInstance();
        FeedbackCenter::resetFeedbackCenter();
    }

    // Looks the topic up by its text on each call. Undo can replace the topic objects, so tests
    // fetch a topic again afterwards instead of keeping an old pointer.
    MindMapNode *topic(const char *text) const { return findTopic(map, QString::fromLatin1(text)); }

    // Press, a 3-point move that starts the drag, the steps (a repaint after each), release.
    void drag(MindMapElement *element, const QList<QPointF> &steps,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The press is at the element's own location, so the pointer positions in steps are also
        // the places where the element should end up.
        const QPointF press = element->location();
        mover().beginMoveOperation(element, modifiers, press);
        mover().startMoving();
        mover().moveSelection(press + QPointF(3, 0), modifiers);
        for (const QPointF &step : steps) {
            mover().moveSelection(step, modifiers);
            map.validateElementStates();
        }
        EXPECT_TRUE(mover().endMoveOperation());
        map.validateElementStates();
    }

    ElementMover &mover() { return editor.mover; }

    // The map is declared before the editor because the editor registers with it on construction
    // and still needs it alive in its destructor.
    MindMap map;
    MindMapNode *theme = nullptr;
    MoverEditor editor {&map};
};

TEST_F(ElementMoverTest, AFreeDragSnapsToAGuideLineAsOneStep)
{
    // Only centre lines for x are active, so a snap changes x and leaves y alone: (296, 350)
    // becomes (300, 350).
    SnapEngineOptions::instance().setActiveGuideLines(SnapEngineOptions::GuideLineCenterX);
    MindMapNode *b = topic("b");
    // The snapshot is taken after the press selected the topic.
    map.setSelectedElement(b);
    expectOneExactUndoStep(map, [&] {
        const QPointF press = b->location();
        mover().beginMoveOperation(b, Qt::NoModifier, press);
        mover().startMoving();
        for (const QPointF &step : {QPointF(3, 200), QPointF(150, 300), QPointF(296, 350)}) {
            mover().moveSelection(step, Qt::NoModifier);
            map.validateElementStates();
        }
        // Aligned with c's centre, four points away.
        EXPECT_EQ(b->location(), QPointF(300, 350));
        EXPECT_EQ(editor.snapEngine.getGuideLineCount(), 1);
        EXPECT_TRUE(mover().endMoveOperation());
        EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_move"));
    });
    // A finished drag has to leave nothing behind: no guide line on screen, no lock on the
    // automatic layout and no active operation.
    EXPECT_EQ(editor.snapEngine.getGuideLineCount(), 0);
    EXPECT_EQ(map.autoLayoutLock(), 0);
    EXPECT_FALSE(mover().isActive());

    // Ctrl held inverts snapping: the same drag stays where the pointer puts it. (Ctrl at the
    // press also toggles the topic into the selection.)
    b = topic("b");
    // The selection is emptied first, because a Ctrl press on a selected topic would take it out
    // of the selection and leave it out of the drag.
    map.setSelectedElement(nullptr);
    drag(b, {{296, 350}}, Qt::ControlModifier);
    EXPECT_EQ(b->location(), QPointF(296, 350));
}

TEST_F(ElementMoverTest, ADropOnAnotherTopicReparentsAsOneStep)
{
    map.setSelectedElement(topic("c"));
    expectOneExactUndoStep(map, [&] {
        // The first position lies in empty space, the second exactly on topic a, which makes a the
        // drop target at the release.
        drag(topic("c"), {{100, 150}, topic("a")->location()});
        EXPECT_EQ(topic("c")->parent(), topic("a"));
        EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_change_parent"));
    });
    // The helper ends with the step undone, so c is back under its theme.
    EXPECT_EQ(topic("c")->parent(), topic("Main"));
    // The drag cursor showed over the target and went back to the arrow.
    EXPECT_TRUE(editor.cursors.contains(true));
    EXPECT_FALSE(editor.cursors.constLast());
    EXPECT_EQ(map.dropTarget(), nullptr);
}

TEST_F(ElementMoverTest, ADropBetweenSiblingsRearrangesAsOneStep)
{
    MindMapNode *p = topic("p");
    const QRectF y = topic("y")->bounds();
    const QRectF z = topic("z")->bounds();
    // The gap between y and z exists only if y lies above z, so the test stops here if the layout
    // is different.
    ASSERT_LT(y.bottom(), z.top());
    const QPointF gap(y.center().x(), (y.bottom() + z.top()) / 2);
    map.setSelectedElement(topic("x"));
    expectOneExactUndoStep(map, [&] {
        MindMapNode *x = topic("x");
        const QPointF press = x->location();
        mover().beginMoveOperation(x, Qt::NoModifier, press);
        mover().startMoving();
        // The small first move begins the drag near the press. The second goes straight to the
        // gap, and the marker is expected at once, without a repaint in between.
        mover().moveSelection(press + QPointF(3, 0), Qt::NoModifier);
        mover().moveSelection(gap, Qt::NoModifier);
        RearrangeMarker *marker = map.rearrangeMarker();
        EXPECT_TRUE(marker->visible());
        EXPECT_EQ(marker->refNode(), p);
        EXPECT_EQ(marker->info(), 0);
        // The index still counts x at its old place: 2 means before z in x, y, z. Once x is taken
        // out, it lands at position 1, giving y, x, z.
        EXPECT_EQ(marker->index(), 2);
        EXPECT_TRUE(marker->horizontal());
        EXPECT_TRUE(mover().endMoveOperation());
        EXPECT_EQ(childTexts(p), QStringList({"y", "x", "z"}));
    });
    EXPECT_FALSE(map.rearrangeMarker()->visible());

    // Meta (the Control key) keeps the marker away; the drop then only moves.
    MindMapNode *x = topic("x");
    mover().beginMoveOperation(x, Qt::MetaModifier, x->location());
    mover().startMoving();
    mover().moveSelection(gap, Qt::MetaModifier);
    EXPECT_FALSE(map.rearrangeMarker()->visible());
    mover().endMoveOperation();
    EXPECT_EQ(childTexts(topic("p")), QStringList({"x", "y", "z"}));
}

TEST_F(ElementMoverTest, ADropBetweenSiblingsOfAListBranchRearrangesAsOneStep)
{
    topic("List")->setLayout(NodeLayoutParams(4));
    MindMapNode *p = topic("p");
    map.setSelectedElement(topic("x"));
    // The new layout has to be carried out before the bounds are read, or the gap would be
    // computed from the old positions.
    settleForSnapshot(map);
    const QRectF y = topic("y")->bounds();
    const QRectF z = topic("z")->bounds();
    ASSERT_LT(y.bottom(), z.top());
    const QPointF gap(y.center().x(), (y.bottom() + z.top()) / 2);
    expectOneExactUndoStep(map, [&] {
        MindMapNode *x = topic("x");
        const QPointF press = x->location();
        mover().beginMoveOperation(x, Qt::NoModifier, press);
        mover().startMoving();
        // Unlike the test before, this one repaints after each step, so the marker and the drop
        // must survive a new layout pass during the drag.
        for (const QPointF &step : {press + QPointF(3, 0), press + QPointF(60, 20), gap}) {
            mover().moveSelection(step, Qt::NoModifier);
            map.validateElementStates();
        }
        RearrangeMarker *marker = map.rearrangeMarker();
        EXPECT_TRUE(marker->visible());
        EXPECT_EQ(marker->refNode(), p);
        EXPECT_EQ(marker->info(), 0);
        EXPECT_EQ(marker->index(), 2);
        EXPECT_TRUE(marker->horizontal());
        EXPECT_TRUE(mover().endMoveOperation());
        map.validateElementStates();
        EXPECT_EQ(childTexts(p), QStringList({"y", "x", "z"}));
        // The undo name is that of a parent change, although x stays under p and just its position
        // differs.
        EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_change_parent"));
    });
    EXPECT_EQ(childTexts(topic("p")), QStringList({"x", "y", "z"}));
    EXPECT_FALSE(map.rearrangeMarker()->visible());
}

TEST_F(ElementMoverTest, MatrixCellsTakeThePlaceOrBecomeChildrenOfTheCellDroppedOn)
{
    topic("List")->setLayout(NodeLayoutParams(8));
    map.setSelectedElement(topic("x"));
    settleForSnapshot(map);
    const QRectF y = topic("y")->bounds();
    // Fetches x anew on each call, since the undo between the two cases can replace it. The marker
    // must show in both cases, whether x becomes a child or a sibling.
    const auto dragX = [&](const QPointF &to) {
        MindMapNode *x = topic("x");
        const QPointF press = x->location();
        mover().beginMoveOperation(x, Qt::NoModifier, press);
        mover().startMoving();
        mover().moveSelection(press + QPointF(3, 0), Qt::NoModifier);
        mover().moveSelection(to, Qt::NoModifier);
        EXPECT_TRUE(map.rearrangeMarker()->visible());
        EXPECT_TRUE(mover().endMoveOperation());
        map.validateElementStates();
    };
    // The trailing half of y: x becomes y's child.
    expectOneExactUndoStep(map, [&] {
        // Four points inside the right edge is well into the trailing half of the cell, just as
        // left + 4 below is in the leading half.
        dragX({y.right() - 4, y.center().y()});
        EXPECT_EQ(topic("x")->parent(), topic("y"));
    });
    // The leading half of y: x takes y's place.
    map.setSelectedElement(topic("x"));
    settleForSnapshot(map);
    dragX({y.left() + 4, y.center().y()});
    // Taking y's place means that y closes up into the slot x left, and x follows it.
    EXPECT_EQ(childTexts(topic("p")), QStringList({"y", "x", "z"}));
}

TEST_F(ElementMoverTest, EscapeRestoresTheMapAndAClickOnlySelects)
{
    MindMapNode *b = topic("b");
    map.setSelectedElement(b);
    settleForSnapshot(map);
    const std::string before = savedMap(map);
    const qsizetype steps = map.undoManager()->undoCount();
    mover().beginMoveOperation(b, Qt::NoModifier, b->location());
    mover().startMoving();
    mover().moveSelection({50, 50}, Qt::NoModifier);
    // Hovering over topic a sets a drop target, so the cancel has more to clear than a changed
    // position.
    mover().moveSelection(topic("a")->location(), Qt::NoModifier);
    ASSERT_NE(map.dropTarget(), nullptr);
    mover().cancelMoveOperation();
    // After a cancel no operation is left to finish, and the late release reports false.
    EXPECT_FALSE(mover().endMoveOperation());
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    EXPECT_EQ(map.autoLayoutLock(), 0);
    EXPECT_EQ(map.dropTarget(), nullptr);
    // The layout has to settle first, so that the saved text is compared with the positions at
    // rest, as it was before the drag.
    settleForSnapshot(map);
    EXPECT_EQ(savedMap(map), before);

    // Press and release without a drag: selection only.
    b = topic("b");
    // Without startMoving the release counts as a click. It still returns true, but adds no undo
    // step.
    mover().beginMoveOperation(b, Qt::NoModifier, b->location());
    EXPECT_TRUE(mover().endMoveOperation());
    EXPECT_EQ(map.selectedElement(), b);
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
}

// Several topics selected (as a slide selects its topics): a click on one of them leaves it
// alone selected, while a drag, a long press or Ctrl keep the others.
TEST_F(ElementMoverTest, AClickOnOneOfSeveralSelectedTopicsSelectsItAlone)
{
    // Starts from the theme and toggles the three topics in, which gives the four selected
    // elements counted below.
    const auto selectAll = [this] {
        map.setSelectedElement(theme);
        for (const char *text : {"a", "b", "c"})
            map.toggleSelection(topic(text), false);
    };
    MindMapNode *b = topic("b");
    const qsizetype steps = map.undoManager()->undoCount();
    selectAll();
    mover().beginMoveOperation(b, Qt::NoModifier, b->location());
    // Still all of them while the button is down: a drag would move them all.
    EXPECT_EQ(map.selectedElement(), b);
    EXPECT_EQ(map.selection().size(), 4);
    EXPECT_TRUE(mover().endMoveOperation());
    EXPECT_EQ(map.selection(), QList<MindMapElement *>({b}));
    EXPECT_EQ(map.undoManager()->undoCount(), steps);

    // A long press toggles the branch into the selection, which the release keeps.
    selectAll();
    MindMapNode *a = topic("a");
    mover().beginMoveOperation(a, Qt::NoModifier, a->location());
    // One unit is past the long-press delay, which the timer test places between 0.79 and 0.81.
    // The timer acts only when polled, so both lines are needed.
    editor.now += 1;
    ASSERT_TRUE(mover().pollBranchSelectionTimer());
    mover().endMoveOperation();
    EXPECT_TRUE(topic("a1")->isSelected());
    EXPECT_GT(map.selection().size(), 2);

    // Ctrl takes the topic out of the selection.
    selectAll();
    mover().beginMoveOperation(b, Qt::ControlModifier, b->location());
    mover().endMoveOperation();
    // One of the four is toggled out, and the release must not then reduce the selection to the
    // pressed topic.
    EXPECT_EQ(map.selection().size(), 3);
    EXPECT_FALSE(b->isSelected());

    // A drag moves them all and leaves them selected.
    MindMapNode *c = topic("c");
    map.setSelectedElement(a);
    map.toggleSelection(c, false);
    mover().beginMoveOperation(a, Qt::NoModifier, {-300, 200});
    mover().startMoving();
    // The drag moves the selection while it is under way, so the release is no click and both
    // topics stay selected in their order.
    mover().moveSelection({-289, 157}, Qt::NoModifier);
    mover().endMoveOperation();
    EXPECT_EQ(map.selection(), QList<MindMapElement *>({a, c}));
}

TEST_F(ElementMoverTest, SeveralTopicsMoveByOneVectorWithoutSnapping)
{
    // Grid snapping is on, so the exact target positions below show that it is skipped for several
    // topics.
    SnapEngineOptions::instance().setSnapToGrid(true);
    MindMapNode *a = topic("a");
    MindMapNode *c = topic("c");
    map.setSelectedElement(a);
    map.toggleSelection(c, false);
    expectOneExactUndoStep(map, [&] {
        mover().beginMoveOperation(a, Qt::NoModifier, {-300, 200});
        mover().startMoving();
        mover().moveSelection({-289, 157}, Qt::NoModifier);
        mover().endMoveOperation();
        // The pointer goes from (-300, 200) to (-289, 157), a vector of (11, -43). Added to c at
        // (300, 200), it gives (311, 157).
        EXPECT_EQ(a->location(), QPointF(-289, 157));
        EXPECT_EQ(c->location(), QPointF(311, 157));
    });
}

TEST_F(ElementMoverTest, TheBranchSelectionTimerFollowsTheInjectedClock)
{
    MindMapNode *a = topic("a");
    bool canSelectBranch = false;
    mover().beginMoveOperation(a, Qt::NoModifier, a->location(), &canSelectBranch);
    EXPECT_TRUE(canSelectBranch);
    // The two additions bracket the delay: nothing happens at 0.79, and the branch is selected at
    // 0.81.
    editor.now += 0.79;
    EXPECT_FALSE(mover().pollBranchSelectionTimer());
    EXPECT_FALSE(topic("a1")->isSelected());
    editor.now += 0.02;
    EXPECT_TRUE(mover().pollBranchSelectionTimer());
    EXPECT_TRUE(topic("a1")->isSelected());
    // The child a1 is selected too, but it moves along with its parent, so a is the one root that
    // is dragged.
    EXPECT_EQ(mover().draggedRootNodes(), QList<MindMapNode *>({a}));
    // The timer fires once per press, so a further poll must not toggle the branch again.
    EXPECT_FALSE(mover().pollBranchSelectionTimer());
    mover().endMoveOperation();

    // Shift selects the branch at once; once the drag has started the timer does nothing.
    MindMapNode *b = topic("b");
    map.setSelectedElement(b);
    // The press is on the theme, so its whole branch is taken in and c becomes selected although
    // only b was before. No later branch selection is offered.
    mover().beginMoveOperation(topic("Main"), Qt::ShiftModifier, {0, 0}, &canSelectBranch);
    EXPECT_FALSE(canSelectBranch);
    EXPECT_TRUE(topic("c")->isSelected());
    mover().endMoveOperation();

    mover().beginMoveOperation(a, Qt::NoModifier, a->location(), &canSelectBranch);
    mover().startMoving();
    // Far beyond the delay, so the false result comes from the started drag and not from too
    // little time.
    editor.now += 5;
    EXPECT_FALSE(mover().pollBranchSelectionTimer());
    mover().cancelMoveOperation();
}

TEST_F(ElementMoverTest, UndoDuringADragLeavesNothingDangling)
{
    topic("c")->guid();
    settleForSnapshot(map);
    const std::string before = savedMap(map);
    // A completed drag puts a reparenting step on the undo stack. It is what the undo in the loop
    // takes back.
    drag(topic("c"), {topic("a")->location()});
    ASSERT_EQ(topic("c")->parent(), topic("a"));

    for (const bool viewCancels : {true, false}) {
        SCOPED_TRACE(viewCancels);
        editor.cancelsDrags = viewCancels;
        MindMapNode *b = topic("b");
        mover().beginMoveOperation(b, Qt::NoModifier, b->location());
        mover().startMoving();
        mover().moveSelection({40, 40}, Qt::NoModifier);
        // The undo arrives with the drag still open, so the topics the mover was working on may be
        // replaced under it.
        map.undoManager()->undo();
        // Whatever the view did, the mover no longer reaches into the old topics.
        mover().moveSelection({80, 80}, Qt::NoModifier);
        mover().endMoveOperation();
        EXPECT_FALSE(mover().isActive());
        EXPECT_EQ(map.autoLayoutLock(), 0);
        settleForSnapshot(map);
        EXPECT_EQ(topic("c")->parent(), topic("Main"));
        // Puts the reparenting back, so the second pass starts from the same state with a step to
        // undo.
        map.undoManager()->redo();
    }
    map.undoManager()->undo();
    // The theme was selected when the first copy was saved, so the same selection is restored
    // before the comparison.
    map.setSelectedElement(topic("Main"));
    settleForSnapshot(map);
    EXPECT_EQ(savedMap(map), before);
}

TEST_F(ElementMoverTest, ARelationPathMovesOnlyFromASingleSelection)
{
    MindMapNode *a = topic("a");
    MindMapNode *c = topic("c");
    CrossLink *link = map.addCrossLinkFromSource(a, c);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->allowsCustomPath());
    map.setSelectedElement(link);
    expectOneExactUndoStep(map, [&] {
        mover().beginMoveOperation(link, Qt::NoModifier, link->location());
        // The answer is settled by the press: with the relation as the single selection its path
        // may be adjusted, with a second element selected it may not.
        EXPECT_TRUE(mover().allowPathAdjustment());
        mover().startMoving();
        mover().moveSelection({0, 500}, Qt::NoModifier);
        mover().endMoveOperation();
    });

    // Several elements selected at the press: nothing moves, no step.
    link = map.crossLinks().constFirst().get();
    map.setSelectedElement(link);
    // Adds the topic directly to the selection through the test access, so that the link and b are
    // both selected at the press.
    ModelTestAccess::appendToSelection(map, topic("b"));
    expectNoUndoStep(map, [&] {
        mover().beginMoveOperation(link, Qt::NoModifier, link->location());
        EXPECT_FALSE(mover().allowPathAdjustment());
        mover().startMoving();
        mover().moveSelection({0, 600}, Qt::NoModifier);
        mover().endMoveOperation();
    });
}

TEST_F(ElementMoverTest, LabelsAndGroupsMoveAsOneStep)
{
    MindMapText *label = topic("a")->addLabel();
    label->setText(QStringLiteral("note"), 1);
    label->setLocation({-300, 260});
    map.setSelectedElement(label);
    expectOneExactUndoStep(map, [&] {
        mover().beginMoveOperation(label, Qt::NoModifier, label->location());
        mover().startMoving();
        // The label is dragged onto another topic. The target and the drag cursor must already
        // show before the release, which then moves the label to the new container.
        mover().moveSelection(topic("c")->location(), Qt::NoModifier);
        EXPECT_EQ(map.dropTarget(), topic("c"));
        EXPECT_TRUE(mover().useDragCursor());
        mover().endMoveOperation();
        EXPECT_EQ(label->container(), topic("c"));
    });

    // Auto-laid-out members of a group stay where their layout puts them.
    NodeGroup *group = map.createNodeGroupLoading({topic("b"), topic("y")});
    map.validateElementStates();
    const QPointF y = topic("y")->location();
    map.setSelectedElement(group);
    expectOneExactUndoStep(map, [&] {
        mover().beginMoveOperation(group, Qt::NoModifier, {0, 200});
        mover().startMoving();
        // The pointer moves by (25, 40) from (0, 200), where b lies, so b ends at (25, 240) while
        // y keeps its place.
        mover().moveSelection({25, 240}, Qt::NoModifier);
        EXPECT_EQ(topic("b")->location(), QPointF(25, 240));
        EXPECT_EQ(topic("y")->location(), y);
        mover().endMoveOperation();
    });
}

} // namespace
