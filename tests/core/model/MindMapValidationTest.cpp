/*
 * Checks what a map works out when it validates or closes a batch of changes: automatic layout,
 * resets of layout modes, the visual area, and checkbox roll-ups. The fixture registers a layout
 * engine that only records its calls, so tests can compare which work the map asked for and in
 * what order. Tests change the tree, then call validateElementStates(), endUpdate() or
 * hierarchyChanged() to have the changes taken up before they look at the result. The roll-up test
 * at the end runs without the fixture and compares two ways of reaching the same state.
 */
#include "ModelFakes.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/RollUpNotes.h"
#include "core/model/VisualAreaHold.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"

#include <gtest/gtest.h>

namespace {

// Moves no topic itself, so locations set by a test are not overwritten by this engine. Its layout
// call goes back into the map, which lets a test see that a running layout does not start another.
class RecordingLayoutEngine : public MindMapLayoutEngine
{
public:
    void layoutMindMap(MindMap *mindMap) override
    {
        calls.append(QStringLiteral("layout"));
        // A layout that asks for validation again must not run twice.
        mindMap->validateElementStates();
        mindMap->performAutoLayout();
    }
    void updateRelationPaths(MindMap *) override { calls.append(QStringLiteral("paths")); }
    void compressLayoutModes(MindMap *) override { calls.append(QStringLiteral("compress")); }
    void compressLayoutModesOfBranches(MindMap *, const QList<MindMapNode *> &roots) override
    {
        // One call gives one entry with the texts of its roots joined by commas. Two branches
        // reset together would read "leaf,b", while two separate calls give two entries.
        QStringList texts;
        for (const MindMapNode *root : roots)
            texts.append(root->textAsPlainText());
        compressedBranches.append(texts.join(QLatin1Char(',')));
    }

    QStringList calls;
    // Kept apart from calls, so that branch resets do not disturb the exact call lists the layout
    // tests compare.
    QStringList compressedBranches;
};

struct ValidationFixture : ::testing::Test
{
    ValidationFixture() { ServiceRegistry<MindMapLayoutEngine>::registerService(&engine); }
    ~ValidationFixture() override
    {
        // The registry was given a pointer to a member of this fixture, so the earlier engine has
        // to go back in before that member is destroyed.
        ServiceRegistry<MindMapLayoutEngine>::registerService(previousEngine);
    }

    // Member initialisers run before the constructor body, so this reads the earlier engine before
    // the recording one replaces it.
    MindMapLayoutEngine *previousEngine = ServiceRegistry<MindMapLayoutEngine>::registered();
    RecordingLayoutEngine engine;
};

} // namespace

TEST_F(ValidationFixture, LayoutRunsOnceAndOnlyWhenNeeded)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("t"));
    addChild(map, theme, QStringLiteral("c"));
    auto *label = addFake(theme, ElementTypeText);
    map.validateElementStates();
    // Three additions and the engine's own requests for more validation and layout still add up to
    // a single layout.
    EXPECT_EQ(engine.calls, QStringList {"layout"});
    EXPECT_FALSE(map.needsLayout());
    EXPECT_FALSE(map.autoLayoutBusy());
    EXPECT_EQ(theme->updateState(), 0u);
    EXPECT_GE(label->validations, 1);

    // Nothing changed since the last validation, so the list must not grow.
    map.validateElementStates();
    EXPECT_EQ(engine.calls, QStringList {"layout"});
}

TEST_F(ValidationFixture, TreeChangesResetTheLayoutModesOfTheBranchesTheyChangedOnly)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("t"));
    MindMapNode *a = addChild(map, theme, QStringLiteral("a"));
    MindMapNode *b = addChild(map, theme, QStringLiteral("b"));
    MindMapNode *leaf = addChild(map, b, QStringLiteral("leaf"));
    map.validateElementStates();
    // Building the tree may have recorded resets too; only those from here on matter.
    engine.compressedBranches.clear();

    // A move inside a batch: once, at its end, for the moved branch only.
    map.beginUpdate();
    leaf->setParent(a);
    EXPECT_TRUE(engine.compressedBranches.isEmpty());
    map.endUpdate();
    EXPECT_EQ(engine.compressedBranches, QStringList {"leaf"});

    // A mode of its own outside any batch: reset when the map hears of the change.
    b->setLayout(2, 2, 0);
    EXPECT_EQ(engine.compressedBranches, QStringList {"leaf"});
    // The mode set on b alone recorded nothing; this call reports it, and "leaf" from the earlier
    // batch is not reported again.
    map.hierarchyChanged();
    EXPECT_EQ(engine.compressedBranches, (QStringList {"leaf", "b"}));

    // Nothing changed in the tree: nothing to reset, and the whole map is never walked.
    map.beginUpdate();
    map.endUpdate();
    map.hierarchyChanged();
    EXPECT_EQ(engine.compressedBranches.size(), 2);
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("compress")));

    // A removed topic is no branch to reset.
    map.beginUpdate();
    // Added and removed within one batch, the topic must not reach the engine when the batch ends.
    MindMapNode *gone = addChild(map, a, QStringLiteral("gone"));
    map.removeMindMapNode(gone);
    map.endUpdate();
    EXPECT_FALSE(engine.compressedBranches.constLast().contains(QStringLiteral("gone")));
}

TEST_F(ValidationFixture, LockedLayoutOnlyRoutesPathsUntilReleased)
{
    MindMap map;
    addTheme(map);
    // While layout is locked, validation only has the relation paths redone and needsLayout()
    // stays true. The layout owed is then made up by the first validation after the lock is
    // released.
    map.lockAutoLayout();
    map.validateElementStates();
    EXPECT_EQ(engine.calls, QStringList {"paths"});
    EXPECT_TRUE(map.needsLayout());
    map.unlockAutoLayout();
    map.validateElementStates();
    EXPECT_EQ(engine.calls, (QStringList {"paths", "layout"}));
    EXPECT_FALSE(map.needsLayout());

    map.lockLabelLayout();
    EXPECT_TRUE(map.labelLayoutLocked());
    map.unlockLabelLayout();
    EXPECT_FALSE(map.labelLayoutLocked());
}

TEST_F(ValidationFixture, NumberingAndRollUpSwitches)
{
    RecordingDocument document;
    MindMap map(&document);
    addTheme(map);
    // In the loading state the setters store their values without marking the document as edited.
    // Back in state 0, a new value counts as an edit, but setting the same value again does not.
    ModelTestAccess::setLoadingState(map, 1);
    map.setAutoNumberStyle(2);
    map.setAutoRollUpDetection(true);
    EXPECT_FALSE(document.edited);
    EXPECT_EQ(map.autoNumberStyle(), 2);
    ModelTestAccess::setLoadingState(map, 0);

    map.setAutoNumberStyle(3);
    EXPECT_TRUE(document.edited);
    document.edited = false;
    map.setAutoNumberStyle(3);
    EXPECT_FALSE(document.edited);
    // Lowering the flag first proves that switching roll-up detection raises it. The next
    // validation lowers it again.
    map.setProgressDirty(false);
    map.setAutoRollUpDetection(false);
    EXPECT_TRUE(document.edited);
    EXPECT_TRUE(map.progressDirty());
    map.validateElementStates();
    EXPECT_FALSE(map.progressDirty());
}

TEST_F(ValidationFixture, LayoutModeSelectedChangesSelectedTopicsInOneStep)
{
    MindMap map;
    map.setEnabled(true);
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    // A real label: the snapshot writes it.
    map.setSelectedElement(child->addLabel());
    // With only a label selected there is no topic to change, so no undo step may be left behind.
    map.layoutModeSelected(NodeLayoutParams(1));
    EXPECT_EQ(map.undoManager()->undoCount(), 0);

    map.setSelectedElement(theme);
    // This adds the child to the selection beside the theme. Both topics change, yet one undo step
    // covers them.
    map.toggleSelection(child, false);
    map.layoutModeSelected(NodeLayoutParams(1));
    EXPECT_EQ(map.undoManager()->undoCount(), 1);
    EXPECT_EQ(theme->layoutMode(), 1);
    EXPECT_EQ(child->layoutMode(), 1);
}

TEST_F(ValidationFixture, VisualAreaOfABigMapTakesInEveryPart)
{
    // Enough topics for the extent to be worked out in parts on several threads. Each side's
    // extreme lies in another part; the top one is a label's, the lowest a hidden topic's.
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("t"));
    theme->setLocation({0, 0});
    constexpr int count = 6000;
    QList<MindMapNode *> children;
    for (int i = 0; i < count; ++i) {
        children.append(addChild(map, theme, QStringLiteral("c")));
        // A grid of 100 columns fills x from -50 to 49 and y from -30 to 29 (integer division), so
        // topic 5999 first lands at (49, 29). The topics moved below then lie well outside it.
        children.last()->setLocation({double(i % 100) - 50, double(i / 100) - 30});
    }
    MindMapNode *right = children.first();
    MindMapNode *left = children.last();
    MindMapNode *labelled = children.at(count / 2);
    MindMapNode *low = children.at(count / 4);
    MindMapNode *hidden = children.at(count / 3);
    right->setLocation({900, 0});
    left->setLocation({-700, 0});
    labelled->setLocation({0, 0});
    FakeContained *label = addFake(labelled, ElementTypeText);
    // The location is relative to the topic, which sits at the origin, so it is the label and not
    // its topic that forms the top edge.
    label->setRelLocation({0, -800});
    low->setLocation({0, 400});
    hidden->setLocation({0, 600});
    map.validateElementStates();
    // Hidden only after validation, so its bounds have been worked out for the comparison that
    // includes hidden topics.
    hidden->setVisible(false);

    const QRectF visible(QPointF(left->bounds().left(), label->bounds().top()),
                         QPointF(right->bounds().right(), low->bounds().bottom()));
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_EQ(map.getVisualArea(false), visible);
    // Counting hidden topics moves the bottom edge alone, from the topic at y 400 to the one at y
    // 600.
    EXPECT_EQ(map.getVisualArea(true),
              QRectF(visible.topLeft(), QPointF(visible.right(), hidden->bounds().bottom())));
}

TEST_F(ValidationFixture, VisualAreaHeldWhileReportsRunFollowsEveryChange)
{
    // While a hold is open the area is answered from what was last worked out, but anew once a
    // topic moved, was hidden or shown, or a topic was added.
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("theme"));
    theme->setLocation({0, 0});
    MindMapNode *child = addChild(map, theme, QStringLiteral("child"));
    child->setLocation({300, 0});
    map.validateElementStates();
    // The hold stays open to the end of the test, so each answer below is given under it. Expected
    // values are taken from bounds() at every step, which means a stale area would show up.
    const VisualAreaHold hold;
    EXPECT_EQ(map.getVisualArea(false), theme->bounds().united(child->bounds()));
    child->setLocation({900, 50});
    EXPECT_EQ(map.getVisualArea(false), theme->bounds().united(child->bounds()));
    map.validateElementStates();
    EXPECT_EQ(map.getVisualArea(false), theme->bounds().united(child->bounds()));
    child->setVisible(false);
    EXPECT_EQ(map.getVisualArea(false), theme->bounds());
    // The hidden child still counts when hidden topics are asked for, so the two variants must not
    // share one held answer.
    EXPECT_EQ(map.getVisualArea(true), theme->bounds().united(child->bounds()));
    child->setVisible(true);
    EXPECT_EQ(map.getVisualArea(false), theme->bounds().united(child->bounds()));
    MindMapNode *far = addChild(map, theme, QStringLiteral("far"));
    far->setLocation({0, -700});
    map.validateElementStates();
    EXPECT_EQ(map.getVisualArea(false),
              theme->bounds().united(child->bounds()).united(far->bounds()));
}

TEST_F(ValidationFixture, VisualAreaCentreAndHitTests)
{
    MindMap map;
    // A map without topics has a fixed centre instead of one taken from an empty area.
    EXPECT_EQ(map.center(), QPointF(400, 400));
    MindMapNode *first = addTheme(map, QStringLiteral("first"));
    first->setLocation({0, 0});
    MindMapNode *second = addTheme(map, QStringLiteral("second"));
    second->setLocation({200, 100});
    MindMapNode *hidden = addChild(map, second, QStringLiteral("hidden"));
    hidden->setLocation({600, 100});
    map.validateElementStates();
    hidden->setVisible(false);

    const QRectF visible = first->bounds().united(second->bounds());
    EXPECT_EQ(map.getVisualArea(false), visible);
    EXPECT_EQ(map.getVisualArea(true), visible.united(hidden->bounds()));
    // The export size is the visible area plus 60 in each direction and leaves hidden topics out,
    // whereas the centre below takes them in.
    EXPECT_EQ(map.imageExportSize(), visible.size() + QSizeF(60, 60));
    EXPECT_EQ(map.center(), map.getVisualArea(true).center());

    // Later central themes lie on top and are hit first, unless excluded.
    second->setLocation({0, 0});
    // Both themes now cover the origin, so the hit tests depend on their order and on the excluded
    // topic.
    map.validateElementStates();
    EXPECT_EQ(map.hitTestNodes({0, 0}, nullptr), second);
    EXPECT_EQ(map.hitTestNodes({0, 0}, second), first);
    EXPECT_EQ(map.hitTestNodes({5000, 0}, nullptr), nullptr);
}

namespace {

// Gives one "text:mode:progress" entry per topic in the map's own order, so a failed comparison
// names the topics that differ.
QStringList rollUpStates(const MindMap &map)
{
    QStringList states;
    for (const auto &node : map.nodes()) {
        states << QStringLiteral("%1:%2:%3")
                      .arg(node->text())
                      .arg(node->checkboxMode())
                      .arg(node->progress());
    }
    return states;
}

} // namespace

TEST(RollUpValidation, ChangedTopicsAloneGiveTheWholeMapsRollUps)
{
    // Handles to the topics the edits work on. They point into the map of the current round and
    // are filled anew for each edit.
    struct Topics
    {
        MindMapNode *a, *a1, *a2, *x1, *b, *c;
    };
    // The name identifies the edit in failure messages. Edits that add or move topics call
    // hierarchyChanged() themselves.
    const struct
    {
        const char *name;
        std::function<void(MindMap &, const Topics &)> edit;
    } edits[] = {
        {"check a leaf",
         [](MindMap &, const Topics &t) {
             t.x1->setCheckedState(1);
         }},
        {"a second checkbox makes a roll-up",
         [](MindMap &map, const Topics &t) {
             // b starts with b1 as its only child with a checkbox; b2 is the second.
             addChild(map, t.b, QStringLiteral("b2"))->setShowCheckbox(true);
             map.hierarchyChanged();
         }},
        {"remove checked topics",
         [](MindMap &map, const Topics &t) {
             map.removeChildNodes(t.a1);
         }},
        {"move a roll-up branch",
         [](MindMap &map, const Topics &t) {
             // The branch leaves a and joins b, so the roll-ups of both the old and the new parent
             // are affected.
             t.a1->setParent(t.b);
             map.hierarchyChanged();
         }},
        {"a progress bar",
         [](MindMap &, const Topics &t) {
             t.a2->setCheckboxMode(NodeCheckBox::ModeProgressBar);
             t.a2->setProgress(40);
         }},
        {"a roll-up mode taken off",
         [](MindMap &, const Topics &t) {
             t.a->setCheckboxMode(NodeCheckBox::ModeNone);
         }},
        {"a topic without a checkbox",
         [](MindMap &map, const Topics &t) {
             // Neither c nor c1 is given a checkbox, so this covers a change in a part of the tree
             // that has none.
             addChild(map, t.c, QStringLiteral("c1"));
             map.hierarchyChanged();
         }},
    };
    for (const auto &edit : edits) {
        MindMap map;
        MindMapNode *theme = addTheme(map, QStringLiteral("theme"));
        Topics t {};
        t.a = addChild(map, theme, QStringLiteral("a"));
        t.a1 = addChild(map, t.a, QStringLiteral("a1"));
        t.a2 = addChild(map, t.a, QStringLiteral("a2"));
        MindMapNode *a3 = addChild(map, t.a, QStringLiteral("a3"));
        t.x1 = addChild(map, t.a1, QStringLiteral("x1"));
        MindMapNode *x2 = addChild(map, t.a1, QStringLiteral("x2"));
        t.b = addChild(map, theme, QStringLiteral("b"));
        MindMapNode *b1 = addChild(map, t.b, QStringLiteral("b1"));
        t.c = addChild(map, theme, QStringLiteral("c"));
        for (MindMapNode *node : {t.a2, a3, t.x1, x2, b1})
            node->setShowCheckbox(true);
        // One of the two topics under a1 starts out checked, so checking x1 completes that branch
        // and removing both takes away real progress.
        x2->setCheckedState(1);
        map.setAutoRollUpDetection(true);
        map.setProgressDirty(true);
        // Settles the roll-ups of the fresh tree, so that the batch below holds nothing but the
        // edit.
        map.validateElementStates();

        map.beginUpdate();
        edit.edit(map, t);
        map.endUpdate();
        QList<MindMapNode *> noted;
        // The comparison rests on this being true: the next validation is meant to work from the
        // noted topics alone, not from the whole map.
        ASSERT_TRUE(topicsToRollUp(&map, noted)) << edit.name;
        map.validateElementStates();
        const QStringList changedOnly = rollUpStates(map);

        // The second pass asks for all topics, and the dirty flag is raised by hand because no
        // edit has happened since the last validation. Its result is the reference, so no expected
        // values need to be written down for each edit.
        rollUpAllTopics(&map);
        map.setProgressDirty(true);
        map.validateElementStates();
        EXPECT_EQ(changedOnly, rollUpStates(map)) << edit.name;
    }
}
