// What each branch keeps of the map's area, and the topics listed for validation, must never go
// stale: after every kind of change, its undo and its redo, they equal what a walk over the whole
// map finds.

#include "core/model/ModelFakes.h"

#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The topics, labels on topics and labels on lines that still wait for validation.
QStringList pendingElements(const MindMap &map)
{
    QStringList pending;
    // Looks only at the owner's direct elements: the cast gives null for those that are not text,
    // and nothing nested inside a label is visited.
    const auto labels = [&pending](const CompositeElement *owner, const QString &name) {
        for (const auto &element : owner->containedElements()) {
            if (const auto *label = dynamic_cast<const MindMapText *>(element.get());
                label && label->updateState() != 0)
                pending << name + QStringLiteral(" label");
        }
    };
    for (const auto &node : map.nodes()) {
        if (node->updateState() != 0)
            pending << node->text();
        labels(node.get(), node->text());
        // The lambda dereferences its owner unchecked, so each topic, a central theme without a
        // parent included, must have a parent relation.
        labels(node->parentRelation(), node->text() + QStringLiteral(" line"));
    }
    return pending;
}

// Every branch's kept area against its topics' parts, and the map's against a walk over it.
void expectKeptAreasFresh(MindMap &map, const std::string &step)
{
    for (const auto &node : map.nodes()) {
        // A topic without children is passed over here; its part is still compared within the
        // branches above it.
        if (node->children().isEmpty())
            continue;
        QList<MindMapNode *> branch;
        node->collectNodeAndChildrenInArray(branch);
        // The reference starts as an empty area and is summed topic by topic, without asking the
        // map for any branch's kept area.
        BranchArea walked;
        for (const MindMapNode *topic : std::as_const(branch))
            walked.add(topic->topicArea());
        const BranchArea kept = map.branchAreaOf(node.get());
        // Each field is compared by itself, so a failure tells which one went stale, and the
        // checks are non-fatal, so the walk goes on to the remaining topics.
        EXPECT_EQ(kept.topics, walked.topics) << step << ": " << node->text().toStdString();
        EXPECT_EQ(kept.shown, walked.shown) << step << ": " << node->text().toStdString();
        EXPECT_EQ(kept.all, walked.all) << step << ": " << node->text().toStdString();
        EXPECT_EQ(kept.hiddenMarks, walked.hiddenMarks)
            << step << ": " << node->text().toStdString();
        EXPECT_EQ(kept.bounds, walked.bounds) << step << ": " << node->text().toStdString();
        EXPECT_EQ(kept.boundsKnown, walked.boundsKnown)
            << step << ": " << node->text().toStdString();
    }
    for (const bool includeHidden : {false, true})
        EXPECT_EQ(map.getVisualArea(includeHidden), map.measureVisualArea(includeHidden))
            << step << (includeHidden ? " (hidden too)" : "");
}

// Two trees tied together: theme holds branch, leaf and deep in one chain and other with hidden
// beside it, while secondTheme holds secondLeaf. The cross-link runs from leaf to secondLeaf and
// the group joins other and secondLeaf, so both span the trees. The topic pointers are plain and
// own nothing; a command may delete what they point to, so the test uses only the map once the
// command has run.
struct AreaMap
{
    AreaMap()
    {
        map.newMindMap(QStringLiteral("area"), true, QStringLiteral("Central theme"));
        theme = map.mainCentralTheme();
        branch = addChild(map, theme, QStringLiteral("Branch"));
        leaf = addChild(map, branch, QStringLiteral("Leaf"));
        deep = addChild(map, leaf, QStringLiteral("Deep"));
        other = addChild(map, theme, QStringLiteral("Other"));
        hidden = addChild(map, other, QStringLiteral("Hidden"));
        // The "longer label" case relies on this being the branch's first contained element.
        branch->addLabel()->setText(QStringLiteral("label"), 1);
        secondTheme = addTheme(map, QStringLiteral("Second theme"));
        secondTheme->setLocation(QPointF(700, 400));
        secondLeaf = addChild(map, secondTheme, QStringLiteral("Second leaf"));
        map.internalAddCrossLinkFromSource(leaf, secondLeaf);
        map.createNodeGroupLoading({other, secondLeaf});
        map.validateElementStates();
        // Hiding works on the selection, so the topic is selected first. The validation after it
        // leaves nothing of the hiding pending when a case starts.
        map.setSelectedElement(hidden);
        map.hideSelected();
        map.validateElementStates();
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *branch = nullptr;
    MindMapNode *leaf = nullptr;
    MindMapNode *deep = nullptr;
    MindMapNode *other = nullptr;
    MindMapNode *hidden = nullptr;
    MindMapNode *secondTheme = nullptr;
    MindMapNode *secondLeaf = nullptr;
};

} // namespace

TEST(KeptAreaAndPendingTest, KeptAreasAndPendingTopicsFollowEveryChangeAndItsUndo)
{
    struct Case
    {
        const char *name;
        // Changes the map without validating it; the test does that afterwards, in whichever mode
        // is being run.
        std::function<void(AreaMap &)> command;
    };
    const QList<Case> cases {
        {"longer text deep down",
         [](AreaMap &a) {
             // Prepared before the text changes, so that undo returns to the old text. The cases
             // that call collapse(), hideSelected() or applyStyleSheetWithKey() prepare nothing
             // themselves.
             a.map.prepareUndoableOperation(QStringLiteral("text"));
             a.deep->setText(QStringLiteral("A much, much longer text deep in the branch"), 1);
         }},
        {"add topic",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("add"));
             addChild(a.map, a.deep, QStringLiteral("Added"));
         }},
        {"move branch to another theme",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("move"));
             // The leaf leaves one tree for the other with deep below it, so the kept areas of the
             // old ancestors and of the new one must both follow.
             a.map.reconnectNode(a.leaf, a.secondTheme, 0);
         }},
        {"drag a theme",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("move"));
             // Goes from (700, 400) to (-900, -500): the map's area has to give up the old place
             // as well as take in the new one.
             a.secondTheme->setLocation(QPointF(-900, -500));
         }},
        {"fold",
         [](AreaMap &a) {
             a.map.setSelectedElement(a.branch);
             a.map.collapse();
         }},
        {"hide",
         [](AreaMap &a) {
             a.map.setSelectedElement(a.deep);
             a.map.hideSelected();
         }},
        {"longer label",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("label"));
             // The cast is unchecked and holds because the fixture gives the branch a label and no
             // other element.
             auto *label
                 = static_cast<MindMapText *>(a.branch->containedElements().constFirst().get());
             label->setText(QStringLiteral("a label that grows far beyond its topic"), 1);
         }},
        {"label on a line",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("label"));
             // The fixture has no label on a line, so this case gives the line half of
             // pendingElements() something to look at.
             a.leaf->parentRelation()->addLabel()->setText(QStringLiteral("on the line"), 1);
         }},
        {"custom line",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("line"));
             a.leaf->parentRelation()->moveCustomPoint(QPointF(-400, 900));
         }},
        {"delete branch",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("delete"));
             // The branch carries the fixture's label and, further down, the leaf where the
             // cross-link starts.
             a.map.removeMindMapNode(a.branch);
         }},
        {"delete a whole central theme",
         [](AreaMap &a) {
             a.map.prepareUndoableOperation(QStringLiteral("delete"));
             // Below this theme is secondLeaf, the cross-link's target and one of the group's two
             // topics.
             a.map.removeMindMapNode(a.secondTheme);
         }},
        {"style sheet",
         [](AreaMap &a) {
             a.map.applyStyleSheetWithKey(QStringLiteral("system.pastel-palette"));
         }},
    };
    // With a layout, and without: a layout touches every topic it places, so that without one
    // only the change's own reports keep the kept areas fresh.
    for (const bool laidOut : {true, false})
        for (const Case &c : cases) {
            // A new map for each run, 12 cases in 2 modes making 24, so no case sees the changes
            // or undo steps of another. The constructor validates with a layout in both modes.
            AreaMap a;
            MindMap &map = a.map;
            // Kept before the change, so that a missed report leaves them stale.
            const std::string layout = laidOut ? "" : " (no layout)";
            expectKeptAreasFresh(map, std::string(c.name) + layout + " before");
            // Has to run after the command and after each undo or redo, before anything is
            // checked: until then the change's topics may rightly still be pending.
            const auto validate = [&map, laidOut] {
                if (laidOut)
                    map.validateElementStates();
                else
                    map.validateElementStatesWithoutLayout();
            };
            c.command(a);
            validate();
            EXPECT_EQ(pendingElements(map), QStringList()) << c.name << layout;
            expectKeptAreasFresh(map, c.name + layout);
            for (const char *step : {"undo", "redo", "undo again"}) {
                // The view compares characters, where two plain char pointers would compare
                // addresses. Both "undo" and "undo again" take the other path, the second taking
                // back what the redo restored.
                if (QByteArrayView(step) == "redo") {
                    // Fatal, unlike the checks on areas: without a step to redo, the rest of the
                    // sequence would compare the wrong states. It ends the whole test, later cases
                    // included.
                    ASSERT_TRUE(map.undoManager()->canRedo()) << c.name;
                    map.undoManager()->redo();
                } else {
                    ASSERT_TRUE(map.undoManager()->canUndo()) << c.name;
                    map.undoManager()->undo();
                }
                validate();
                const std::string name = std::string(c.name) + layout + ", " + step;
                EXPECT_EQ(pendingElements(map), QStringList()) << name;
                expectKeptAreasFresh(map, name);
            }
        }
}
