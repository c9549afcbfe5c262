/*
 * Checks that editing the structure of a MindMap keeps its lists, focus, undo steps and remaining
 * elements in agreement. The tests remove and move topics, cross-links, parent relations, labels,
 * images and groups, some of them in a map built afresh for each table row, and then compare what
 * is left with the pointers kept from building. Weak pointers taken before a removal show whether
 * an element was really released. Two recording classes stand in for the dialogs and the
 * notification display; they are registered for one test and must be taken off again before they
 * go out of scope.
 */
#include "ModelFakes.h"

#include "core/geometry/RelationPath.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/styles/NodeGroupStyle.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

namespace {

// Turns the map's shared pointers into the raw ones the building helpers return, so whole lists
// can be compared. The result keeps nothing alive.
QList<MindMapNode *> rawNodes(const QList<std::shared_ptr<MindMapNode>> &nodes)
{
    QList<MindMapNode *> raw;
    for (const auto &node : nodes)
        raw.append(node.get());
    return raw;
}

// Take it while the element still exists: the raw pointer must not be used after a removal, but
// the weak one can be asked whether the element is gone.
std::weak_ptr<MindMapElement> watch(MindMapElement *element)
{
    return element->weak_from_this();
}

class RecordingDialogs : public ModelDialogs
{
public:
    void selectLayoutModeWithDelegate(LayoutModePanelDelegate *, const NodeLayoutParams &,
                                      const LayoutModeContext &) override
    { }
    // Notes each request, then plays the user: with answer set it changes the padding to 9 and
    // confirms, which lets a test see that the edited style reached the group; otherwise it
    // cancels and leaves the style alone.
    bool editNodeGroupStyle(NodeGroupStyle *style, qint64 mode) override
    {
        modes.append(mode);
        if (answer)
            style->setPadding(9);
        return answer;
    }
    bool editMindMapStyle(MindMap *) override { return false; }
    bool executeWithImageLinkData(ImageLinkData *) override { return false; }

    bool answer = true;
    QList<qint64> modes;
};

class RecordingFeedback : public FeedbackProgressDelegate
{
public:
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double) override
    {
        shown.append(item);
    }
    // Holds the items themselves, so title and state can be read after the notification.
    QList<std::shared_ptr<FeedbackItem>> shown;
};

TEST(MindMapStructureTest, RemovingADeepCentralThemeLeavesNothingPointingAtIt)
{
    MindMap map;
    // The list runs from the theme down, so the index equals the level: the last topic has level
    // 99999.
    const QList<MindMapNode *> chain = addChain(map, 100000);
    MindMapNode *theme = chain.constFirst();
    MindMapNode *deepest = chain.constLast();
    MindMapNode *other = addTheme(map);
    MindMapNode *side = addChild(map, chain.at(10));
    MindMapNode *kept = addChild(map, other);
    // Makes the topic to be removed the main theme, so the map has to pick the other one.
    map.setMainCentralTheme(theme);

    // The links have both ends, one end and no end in the removed branch; only the last may
    // survive.
    CrossLink *inside = addCrossLink(map, chain.at(5), deepest);
    CrossLink *across = addCrossLink(map, other, chain.at(50000));
    CrossLink *outside = addCrossLink(map, other, kept);
    MindMapText *linkLabel = across->addLabel();
    NodeGroup *group = map.createNodeGroupLoading({side, other, deepest});
    MindMapText *relationLabel = chain.at(7)->parentRelation()->addLabel();
    // Puts matches in the list directly, without a running search: a topic, a label on a topic, a
    // label on a link, and one topic that stays.
    ModelTestAccess::appendSearchMatch(map, deepest);
    ModelTestAccess::appendSearchMatch(map, side->addLabel());
    ModelTestAccess::appendSearchMatch(map, linkLabel);
    ModelTestAccess::appendSearchMatch(map, kept);
    map.setDropTarget(chain.at(99));
    map.setSelectedElement(deepest);
    map.toggleSelection(side, false);
    map.toggleSelection(chain.at(3), false);

    const QList<std::weak_ptr<MindMapElement>> gone {
        watch(theme),         watch(deepest),
        watch(side),          watch(inside),
        watch(across),        watch(linkLabel),
        watch(relationLabel), watch(chain.at(7)->parentRelation())};
    map.removeMindMapNode(theme);

    for (const auto &element : gone)
        EXPECT_TRUE(element.expired());
    EXPECT_EQ(rawNodes(map.nodes()), (QList<MindMapNode *> {other, kept}));
    EXPECT_EQ(rawNodes(map.centralThemes()), QList<MindMapNode *> {other});
    ASSERT_EQ(map.crossLinks().size(), 1);
    EXPECT_EQ(map.crossLinks().constFirst().get(), outside);
    EXPECT_EQ(rawNodes(group->nodes()), QList<MindMapNode *> {other});
    ASSERT_EQ(map.searchMatches().size(), 1);
    EXPECT_EQ(map.searchMatches().constFirst().get(), kept);
    // The focus moved to the parent of the deepest topic, which then went as well.
    EXPECT_TRUE(map.selection().isEmpty());
    EXPECT_EQ(map.dropTarget(), nullptr);
    EXPECT_EQ(map.mainCentralTheme(), other);
    // A count other than zero would mean an update begun during the removal was not ended.
    EXPECT_EQ(map.updateCount(), 0);
}

TEST(MindMapStructureTest, ReparentingWithinADeepChain)
{
    MindMap map;
    const QList<MindMapNode *> chain = addChain(map, 100000);
    MindMapNode *root = chain.constFirst();
    MindMapNode *deepest = chain.constLast();
    MindMapNode *middle = chain.at(50000);

    // Moving a topic below its own descendant, or onto itself, would make a loop; both are refused
    // and leave no undo step.
    EXPECT_FALSE(map.reconnectNode(root, deepest, 0));
    EXPECT_FALSE(map.reconnectNode(middle, middle, 0));
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
    EXPECT_EQ(deepest->nodeLevel(), 99999);

    // Index 5 lies past the end of the one-theme list, so middle is appended. With 50000 levels
    // cut off above it, the deepest topic drops from level 99999 to 49999.
    EXPECT_TRUE(map.reconnectNode(middle, nullptr, 5));
    EXPECT_EQ(rawNodes(map.centralThemes()), (QList<MindMapNode *> {root, middle}));
    EXPECT_EQ(chain.at(49999)->childCount(), 0);
    EXPECT_EQ(deepest->nodeLevel(), 49999);

    EXPECT_TRUE(map.reconnectNode(deepest, root, 0));
    EXPECT_EQ(root->children(), (QList<MindMapNode *> {deepest, chain.at(1)}));
    EXPECT_EQ(deepest->nodeLevel(), 1);
    EXPECT_EQ(map.undoManager()->undoCount(), 2);

    // Takes the topics 50000 to 99998 with it, 49999 of them, as the deepest was moved away
    // before; 100000 less 49999 leaves 50001.
    map.removeMindMapNode(middle);
    EXPECT_EQ(map.nodes().size(), 50001);
    map.removeChildNodes(root);
    EXPECT_EQ(rawNodes(map.nodes()), QList<MindMapNode *> {root});
    EXPECT_EQ(root->childCount(), 0);
}

TEST(MindMapStructureTest, ReparentingPlacesTheTopicAtTheTargetIndex)
{
    struct Case
    {
        const char *name;
        int child;
        int newParent; // -1: none
        // Counted in the target list as it is before the move. Moving topic 1 to index 2 among 1,
        // 2, 3 puts it before 3, giving 2, 1, 3. An index past the end, such as 99, appends.
        qsizetype index;
        QList<int> expectedChildren; // of topic 0, by number
        QList<int> expectedThemes;
    };
    // Topic 0 is a theme with children 1, 2, 3; topic 4 is a second theme.
    const QList<Case> cases {
        {"third to front", 3, 0, 0, {3, 1, 2}, {0, 4}},
        {"third past itself", 3, 0, 3, {1, 2, 3}, {0, 4}},
        {"first to second", 1, 0, 2, {2, 1, 3}, {0, 4}},
        {"child to new theme", 2, -1, 99, {1, 3}, {0, 4, 2}},
        {"child to first theme", 2, -1, 0, {1, 3}, {2, 0, 4}},
        {"theme under topic", 4, 0, 1, {1, 4, 2, 3}, {0}},
    };
    for (const Case &c : cases) {
        MindMap map;
        QList<MindMapNode *> t {addTheme(map)};
        for (int i = 0; i < 3; ++i)
            t.append(addChild(map, t.at(0)));
        t.append(addTheme(map));
        // Topic 4 is the main theme, so the row that puts it under topic 0 also has to hand that
        // role to topic 0.
        map.setMainCentralTheme(t.at(4));

        ASSERT_TRUE(map.reconnectNode(t.at(c.child), c.newParent < 0 ? nullptr : t.at(c.newParent),
                                      c.index))
            << c.name;
        QList<MindMapNode *> children, themes;
        for (int i : c.expectedChildren)
            children.append(t.at(i));
        for (int i : c.expectedThemes)
            themes.append(t.at(i));
        EXPECT_EQ(t.at(0)->children(), children) << c.name;
        EXPECT_EQ(rawNodes(map.centralThemes()), themes) << c.name;
        // Whatever was moved, the first topic in the map's list must be a theme.
        EXPECT_TRUE(map.centralThemes().contains(map.nodes().at(0))) << c.name;
        EXPECT_EQ(map.mainCentralTheme(), c.child == 4 ? t.at(0) : t.at(4)) << c.name;
        EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_change_parent"));
    }
}

TEST(MindMapStructureTest, ReparentingUnderALinkedTopicDropsTheLinksBetweenThem)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);
    MindMapNode *c = addTheme(map);
    // One link in each direction between a and b: as a becomes the parent of b, both go.
    addCrossLink(map, a, b);
    addCrossLink(map, b, a);
    CrossLink *keep = addCrossLink(map, a, c);
    // b is hidden and its new parent is collapsed, yet after the move it must show.
    b->setIsHidden(true);
    a->fullCollapse();

    ASSERT_TRUE(map.reconnectNode(b, a, 0));
    EXPECT_EQ(map.crossLinks().size(), 1);
    EXPECT_EQ(map.crossLinks().constFirst().get(), keep);
    EXPECT_TRUE(b->isVisible());
}

TEST(MindMapStructureTest, RemovingMovesTheFocusAndDropsWhatHangsOnTheTopic)
{
    // The values up to Theme are also indexes into targets below and must keep that order. Other
    // has no entry there, so it may stand only in the expected column.
    enum Focus { Topic, Relation, Label, RelationLabel, Theme, Other };
    struct Case
    {
        const char *name;
        Focus focus;
        bool removeTheme;
        Focus expected; // Other: nothing selected
        bool toolsChanged;
    };
    // A focused topic or its parent line hands the focus to the parent, if that stays. Focus on a
    // label that goes along is simply lost, and no change of element tools is reported.
    const QList<Case> cases {
        {"focused topic", Topic, false, Theme, true},
        {"focused parent line", Relation, false, Theme, true},
        {"focused label", Label, false, Other, false},
        {"focused label on the line", RelationLabel, false, Other, false},
        {"focused theme", Theme, true, Other, true},
        {"focused child of the theme", Topic, true, Other, true},
    };
    for (const Case &c : cases) {
        MindMap map;
        MindMapNode *theme = addTheme(map);
        MindMapNode *topic = addChild(map, theme);
        addChild(map, topic);
        MindMapText *label = topic->addLabel();
        MindMapText *relationLabel = topic->parentRelation()->addLabel();
        const QList<MindMapElement *> targets {topic, topic->parentRelation(), label, relationLabel,
                                               theme};
        map.setSelectedElement(targets.at(c.focus));

        // While the update is open, the changes are collected in lockedChanges, where they can be
        // read before endUpdate.
        map.beginUpdate();
        map.removeMindMapNode(c.removeTheme ? theme : topic);
        EXPECT_EQ(bool(map.lockedChanges() & cElementToolsChanged), c.toolsChanged) << c.name;
        EXPECT_TRUE(map.lockedChanges() & cHierarchyChanged) << c.name;
        map.endUpdate();

        if (c.expected == Other)
            EXPECT_TRUE(map.selection().isEmpty()) << c.name;
        else
            EXPECT_EQ(map.selection(), QList<MindMapElement *> {targets.at(c.expected)}) << c.name;
        // The topic takes its child with it, so of three topics one remains.
        EXPECT_EQ(map.nodes().size(), c.removeTheme ? 0 : 1) << c.name;
        EXPECT_TRUE(map.progressDirty()) << c.name;
    }
}

TEST(MindMapStructureTest, RemovingIgnoresForeignAndMissingTopics)
{
    MindMap map;
    MindMap elsewhere;
    MindMapNode *theme = addTheme(map);
    MindMapNode *stranger = addTheme(elsewhere);
    map.removeMindMapNode(nullptr);
    // A topic of another map: neither map may change.
    map.removeMindMapNode(stranger);
    map.removeChildNodes(stranger);
    map.nodeDeleted(nullptr);
    EXPECT_EQ(rawNodes(map.nodes()), QList<MindMapNode *> {theme});
    EXPECT_EQ(elsewhere.nodes().size(), 1);
}

TEST(MindMapStructureTest, RemovingABranchKeepsTheOtherTopicsInTheirOrder)
{
    // A leaf, a topic added last, and branches below and above the count looked up one by one,
    // whose topics lie apart in the list.
    for (const int size : {1, 5, 16, 17, 40}) {
        for (const bool newest : {false, true}) {
            MindMap map;
            MindMapNode *theme = addTheme(map);
            MindMapNode *top = addChild(map, theme);
            QList<MindMapNode *> branch {top};
            for (int i = 1; i < size; ++i) {
                // Puts a topic outside the branch between two of the branch, so the removed ones
                // are not neighbours in the list.
                addChild(map, theme);
                // Builds a branching tree rather than a chain: 1 goes under 0, 2 and 3 under 1, 4
                // and 5 under 2.
                branch.append(addChild(map, branch.at(i / 2)));
            }
            MindMapNode *removed = top;
            // Here only the topic added last goes; the branch above it stays.
            if (newest) {
                removed = addChild(map, branch.constLast());
                branch = {removed};
            }
            // Worked out before the removal, because the removed topics cannot be looked at
            // afterwards.
            QList<MindMapNode *> expected;
            for (MindMapNode *node : rawNodes(map.nodes())) {
                if (!branch.contains(node))
                    expected.append(node);
            }
            map.removeMindMapNode(removed);
            EXPECT_EQ(rawNodes(map.nodes()), expected) << size << (newest ? " newest" : "");
        }
    }
}

TEST(MindMapStructureTest, RemovingChildrenKeepsTheTopicVisible)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *topic = addChild(map, theme);
    MindMapNode *first = addChild(map, topic);
    addChild(map, first);
    addChild(map, topic);
    // Hides topic beforehand; after its children are gone it has to be visible and hold the focus.
    theme->setCollapsed(true);
    map.setSelectedElement(first);

    map.removeChildNodes(topic);
    EXPECT_EQ(topic->childCount(), 0);
    EXPECT_EQ(map.nodes().size(), 2);
    EXPECT_TRUE(topic->isVisible());
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {topic});
}

TEST(MindMapStructureTest, AddingCrossLinksStylesAndBendsThem)
{
    struct Case
    {
        const char *name;
        int source;
        int target;
        bool secondLink;
        bool asHierarchy;
        QPointF offset; // null: no custom path
    };
    // 0 theme at (0, 0); 1 and 2 its children at (100, 10) and (10, 100); 3 child of 2.
    const QList<Case> cases {
        {"unrelated pair", 1, 2, false, false, {}},
        {"second link side by side", 0, 1, true, false, {0, 16}},
        {"second link one above the other", 0, 2, true, false, {16, 0}},
        {"to a child", 0, 1, false, true, {0, 16}},
        {"from a child", 2, 0, false, true, {16, 0}},
        {"to a child of a sibling", 1, 3, false, true, {}},
    };
    for (const Case &c : cases) {
        MindMap map;
        QList<MindMapNode *> t {map.addMindMapNodeAsChild(nullptr, {0, 0})};
        // Adding without a parent does not make a theme by itself; this puts the topic into the
        // list of central themes.
        map.rethinkCentralThemes();
        t.append(map.addMindMapNodeAsChild(t.at(0), {100, 10}));
        t.append(map.addMindMapNodeAsChild(t.at(0), {10, 100}));
        t.append(map.addMindMapNodeAsChild(t.at(2), {20, 200}));
        // Side-by-side and stacked pairs without a parent link between them.
        if (c.secondLink) {
            // Topic 1 moves under 2, and 2 loses its parent, so neither 0 and 1 nor 0 and 2 are
            // parent and child any more. Otherwise the bend could come from the parent link and
            // not from the second link.
            t.at(1)->setParent(t.at(2));
            t.at(2)->setParent(nullptr);
            map.rethinkCentralThemes();
            // Runs the other way, target to source: the link added next still counts as the second
            // between the two.
            addCrossLink(map, t.at(c.target), t.at(c.source));
        }
        CrossLink *link = map.addCrossLinkFromSource(t.at(c.source), t.at(c.target));
        ASSERT_NE(link, nullptr) << c.name;
        EXPECT_EQ(link->sourceNode(), t.at(c.source)) << c.name;
        EXPECT_EQ(link->targetNode(), t.at(c.target)) << c.name;
        EXPECT_EQ(link->asHierarchy(), c.asHierarchy) << c.name;
        EXPECT_EQ(link->hasCustomPath(), !c.offset.isNull()) << c.name;
        // The bend is 16 units across the main direction: 0 to 1 runs mostly sideways and moves by
        // (0, 16), 0 to 2 runs mostly down and moves by (16, 0).
        EXPECT_EQ(link->relationPath().customOffset(), c.offset) << c.name;
        EXPECT_EQ(map.crossLinks().constLast().get(), link) << c.name;
    }
}

TEST(MindMapStructureTest, CrossLinkCommandsRefuseDegeneratePairs)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);
    EXPECT_EQ(map.addCrossLinkFromSource(a, a), nullptr);
    EXPECT_EQ(map.addCrossLinkFromSource(nullptr, b), nullptr);
    EXPECT_TRUE(map.crossLinks().isEmpty());

    // No focused topic: the link is added without an undo step.
    CrossLink *link = map.addCrossLinkFromSource(a, b);
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
    EXPECT_TRUE(map.containsCrossLinkBetween(b, a));

    // Refused, since both ends would be the same topic; the old ends stay.
    map.reconnectCrossLink(link, b, b);
    EXPECT_EQ(link->sourceNode(), a);
    map.reconnectCrossLink(link, b, a);
    EXPECT_EQ(link->sourceNode(), b);
    EXPECT_EQ(link->targetNode(), a);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_change_relation"));

    // Makes links that lack one or both ends, which addCrossLinkFromSource would refuse, to give
    // the check something to remove.
    addCrossLink(map, a, nullptr);
    addCrossLink(map);
    map.checkCrossLinksIntegrity();
    ASSERT_EQ(map.crossLinks().size(), 1);
    EXPECT_EQ(map.crossLinks().constFirst().get(), link);
}

TEST(MindMapStructureTest, RemovingACrossLinkMovesTheFocusToAnExistingSource)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);
    CrossLink *focused = addCrossLink(map, a, b);
    map.setSelectedElement(focused);
    const auto watched = watch(focused);

    map.beginUpdate();
    map.removeCrossLink(focused);
    EXPECT_TRUE(map.lockedChanges() & cScrollSelectionVisible);
    map.endUpdate();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {a});

    // Its source is the topic being removed: that topic must not become the focus.
    CrossLink *fromGoing = addCrossLink(map, b, a);
    map.setSelectedElement(fromGoing);
    map.removeMindMapNode(b);
    EXPECT_TRUE(map.selection().isEmpty());
    EXPECT_TRUE(map.crossLinks().isEmpty());

    // A link from a topic to itself, made by the helper because the map's own command refuses it.
    // With its label focused, removal clears the selection instead of moving to the source.
    CrossLink *labelled = addCrossLink(map, a, a);
    MindMapText *label = labelled->addLabel();
    map.setSelectedElement(label);
    map.removeCrossLinksBetween(a, a);
    EXPECT_TRUE(map.selection().isEmpty());
}

TEST(MindMapStructureTest, RemovingAParentRelationMakesTheChildATheme)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapNode *child = addChild(map, theme);
    ParentRelation *relation = child->parentRelation();
    MindMapText *label = relation->addLabel();
    relation->addCustomImage(QStringLiteral("aa"), QString());
    ModelTestAccess::appendSearchMatch(map, label);
    map.setSelectedElement(relation);

    map.beginUpdate();
    map.removeParentRelation(relation);
    EXPECT_TRUE(map.lockedChanges() & cScrollSelectionVisible);
    map.endUpdate();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(rawNodes(map.centralThemes()), (QList<MindMapNode *> {theme, child}));
    // The relation object outlives its own removal: it is emptied and deselected, and child merely
    // loses its parent.
    EXPECT_FALSE(relation->hasContainedElements());
    EXPECT_TRUE(map.searchMatches().isEmpty());
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {child});
    EXPECT_FALSE(relation->isSelected());
}

TEST(MindMapStructureTest, RemovingAContainedElementFocusesItsContainer)
{
    MindMap map;
    MindMapNode *theme = addTheme(map);
    MindMapText *focused = theme->addLabel();
    MindMapImage *other = theme->addCustomImage(QStringLiteral("bb"), QString());
    ModelTestAccess::appendSearchMatch(map, focused);
    map.setSelectedElement(focused);
    const auto watched = watch(focused);

    map.removeContainedElement(focused);
    EXPECT_TRUE(watched.expired());
    // Unlike a label lost with its topic, one removed alone passes the focus to its owner.
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {theme});
    EXPECT_TRUE(map.searchMatches().isEmpty());

    map.setSelectedElement(other);
    map.removeContainedElement(nullptr);
    map.removeContainedElement(other);
    EXPECT_FALSE(theme->hasContainedElements());
}

TEST(MindMapStructureTest, AddingThemesAndForcingVisibility)
{
    MindMap map;
    MindMapNode *theme = map.internalAddCentralTheme(QStringLiteral("Plan"));
    EXPECT_EQ(theme->location(), QPointF(400, 400));
    EXPECT_EQ(theme->text(), QStringLiteral("Plan"));
    EXPECT_EQ(theme->textFormat(), 1u);
    EXPECT_EQ(rawNodes(map.centralThemes()), QList<MindMapNode *> {theme});

    // Stays out of the central themes, as rethinkCentralThemes is not called.
    MindMapNode *loose = map.addMindMapNodeAsChild(nullptr, {});
    EXPECT_EQ(map.centralThemes().size(), 1);
    MindMapNode *child = addChild(map, loose);
    CrossLink *link = addCrossLink(map, child, theme);
    MindMapText *label = link->addLabel();
    child->setIsHidden(true);
    theme->setIsHidden(true);
    // For a cross-link itself this leaves the hidden source alone; for a label on the link, it
    // shows both ends.
    map.forceElementVisible(link);
    EXPECT_TRUE(child->isHidden());
    map.forceElementVisible(label);
    EXPECT_FALSE(child->isHidden());
    EXPECT_FALSE(theme->isHidden());
}

TEST(MindMapStructureTest, GroupsAreCreatedOrderedAndRemoved)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);
    EXPECT_EQ(map.createNodeGroupLoading({}), nullptr);
    NodeGroup *first = map.createNodeGroupLoading({a});
    NodeGroup *second = map.createNodeGroupLoading({a, b});
    // Reads the groups afresh on each call, from the back to the front.
    const auto order = [&map] {
        QList<NodeGroup *> groups;
        for (const auto &group : map.nodeGroups())
            groups.append(group.get());
        return groups;
    };

    // first is already at the back and second at the front, so nothing moves.
    map.orderNodeGroupBackward(first);
    map.orderNodeGroupForward(second);
    EXPECT_EQ(order(), (QList<NodeGroup *> {first, second}));
    map.orderNodeGroupForward(first);
    EXPECT_EQ(order(), (QList<NodeGroup *> {second, first}));

    map.setSelectedElement(first);
    // false means backward: second, first becomes first, second.
    map.orderSelectedNodeGroupInDirection(false);
    EXPECT_EQ(order(), (QList<NodeGroup *> {first, second}));
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_reorder_element"));

    const auto watched = watch(first);
    map.removeNodeGroup(first);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(map.selection().isEmpty());
    EXPECT_EQ(order(), QList<NodeGroup *> {second});
}

TEST(MindMapStructureTest, TogglingTheLastTopicOfAGroupIsRefused)
{
    // The center is shared by the whole process, so it is reset before and after; items or a
    // delegate from another test could otherwise mix in.
    FeedbackCenter::resetFeedbackCenter();
    RecordingFeedback feedback;
    FeedbackCenter::feedbackCenter().setDelegate(&feedback);
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);
    NodeGroup *group = map.createNodeGroupLoading({a});

    // a is the only topic of the group. Removing it would leave the group empty, so the map shows
    // a notification and adds no undo step.
    map.toggleNode(a, group);
    EXPECT_EQ(rawNodes(group->nodes()), QList<MindMapNode *> {a});
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.constFirst()->title(), localized("action_edit_group_border"));
    EXPECT_EQ(feedback.shown.constFirst()->state(), 2u);

    map.toggleNode(b, group);
    map.toggleNode(a, group);
    map.toggleNode(nullptr, group);
    EXPECT_EQ(rawNodes(group->nodes()), QList<MindMapNode *> {b});
    // Adding b and removing a count one step apiece; the null topic adds none.
    EXPECT_EQ(map.undoManager()->undoCount(), 2);
    EXPECT_EQ(feedback.shown.size(), 1);
    FeedbackCenter::feedbackCenter().setDelegate(nullptr);
    FeedbackCenter::resetFeedbackCenter();
}

TEST(MindMapStructureTest, AddingAGroupAsksTheDialog)
{
    RecordingDialogs dialogs;
    ServiceRegistry<ModelDialogs>::registerService(&dialogs);
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addTheme(map);

    // Nothing is selected, so the dialog is not even opened.
    map.addNodeGroup();
    EXPECT_TRUE(dialogs.modes.isEmpty());
    map.setSelectedElement(a);
    map.toggleSelection(b, false);
    dialogs.answer = false;
    map.addNodeGroup();
    EXPECT_TRUE(map.nodeGroups().isEmpty());
    map.setReadOnly(true);
    map.addNodeGroup();
    map.setReadOnly(false);
    // One request only, from the cancelled attempt: the read-only map returned without asking.
    EXPECT_EQ(dialogs.modes, QList<qint64> {0});

    dialogs.answer = true;
    map.addNodeGroup();
    ASSERT_EQ(map.nodeGroups().size(), 1);
    NodeGroup *group = map.nodeGroups().constFirst().get();
    EXPECT_TRUE(group->hasGuid());
    EXPECT_EQ(group->style()->padding(), 9);
    EXPECT_EQ(rawNodes(group->nodes()), (QList<MindMapNode *> {a, b}));
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {group});
    EXPECT_EQ(map.selectedNodeGroup(), group);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_add_group_border"));
    // Takes the local object out of the registry before it is destroyed. The next call then runs
    // with no dialogs.
    ServiceRegistry<ModelDialogs>::registerService(nullptr);

    // Without registered dialogs nothing is added.
    map.setSelectedElement(a);
    map.addNodeGroup();
    EXPECT_EQ(map.nodeGroups().size(), 1);
}

TEST(MindMapStructureTest, TypedSelectionGetters)
{
    MindMap map;
    MindMapNode *a = addTheme(map);
    MindMapNode *b = addChild(map, a);
    CrossLink *link = addCrossLink(map, a, b);
    MindMapText *label = a->addLabel();
    MindMapImage *image = a->addCustomImage(QStringLiteral("cc"), QString());
    NodeGroup *group = map.createNodeGroupLoading({a});

    struct Expected
    {
        MindMapElement *focus;
        // Columns in the order of the getters checked below. A cross-link fills two of them,
        // relation and crossLink; images and labels count as contained as well.
        bool node, relation, crossLink, image, text, contained, group;
    };
    const QList<Expected> table {
        {a, true, false, false, false, false, false, false},
        {b->parentRelation(), false, true, false, false, false, false, false},
        {link, false, true, true, false, false, false, false},
        {image, false, false, false, true, false, true, false},
        {label, false, false, false, false, true, true, false},
        {group, false, false, false, false, false, false, true},
    };
    for (const Expected &row : table) {
        map.setSelectedElement(row.focus);
        const int type = row.focus->elementType();
        EXPECT_EQ(map.selectedNode() != nullptr, row.node) << type;
        EXPECT_EQ(map.selectedRelation() != nullptr, row.relation) << type;
        EXPECT_EQ(map.selectedCrossLink() != nullptr, row.crossLink) << type;
        EXPECT_EQ(map.selectedImage() != nullptr, row.image) << type;
        EXPECT_EQ(map.selectedTextElement() != nullptr, row.text) << type;
        EXPECT_EQ(map.selectedContainedElement() != nullptr, row.contained) << type;
        EXPECT_EQ(map.selectedNodeGroup() != nullptr, row.group) << type;
    }
}

} // namespace
