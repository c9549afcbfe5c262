/*
 * Checks which elements a MindMap holds as selected, in which order, and whom it tells about a
 * change. A fixture builds the same small map before each test and attaches a node editor and a
 * modeless editor that write their calls to a shared log. Tests change the selection, then compare
 * the list, the isSelected flags and the log. The first entry of the list is the focus, the one
 * selectedNode reports, so the order in the expected lists matters. The last test covers the drop
 * target, which is kept apart from the selection.
 */
#include "ModelFakes.h"

#include <gtest/gtest.h>

namespace {

// Two central themes with branches, labels, pictures, parent relations and a cross-link.
class MindMapSelectionTest : public ::testing::Test
{
protected:
    // The order of adding matters: SelectAllByKind expects the topics as a, b, a1, a2, a3, a11,
    // a111, b1. The editors are attached last and the log is cleared after them, so tests see only
    // their own entries.
    void SetUp() override
    {
        a = addTheme(map);
        b = addTheme(map);
        a1 = addChild(map, a);
        a2 = addChild(map, a);
        a3 = addChild(map, a);
        a11 = addChild(map, a1);
        a111 = addChild(map, a11);
        b1 = addChild(map, b);
        crossLink = addCrossLink(map, a2, b1);
        labelA = addFake(a, ElementTypeText);
        imageA = addFake(a, ElementTypeImage);
        labelA1 = addFake(a1, ElementTypeText);
        relationLabel = addFake(a1->parentRelation(), ElementTypeText);
        relationImage = addFake(a1->parentRelation(), ElementTypeImage);
        crossLinkLabel = addFake(crossLink, ElementTypeText);
        map.setNodeEditor(&editor);
        map.setModelessEditor(&notes);
        log.clear();
    }
    void TearDown() override
    {
        map.setNodeEditor(nullptr);
        map.setModelessEditor(nullptr);
    }
    // The selected flags always mirror the selection, whatever happened.
    void expectSelection(const QList<MindMapElement *> &expected)
    {
        // A test that expects no selection has to check that itself. On failure this leaves only
        // the helper, the calling test goes on.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(map.selection(), expected);
        for (const auto &node : map.nodes())
            EXPECT_EQ(node->isSelected(), expected.contains(node.get()));
        for (MindMapElement *element :
             {static_cast<MindMapElement *>(crossLink), static_cast<MindMapElement *>(labelA),
              static_cast<MindMapElement *>(labelA1), static_cast<MindMapElement *>(relationLabel)})
            EXPECT_EQ(element->isSelected(), expected.contains(element));
    }
    int count(const char *entry) const { return int(log.count(QString::fromLatin1(entry))); }

    CallLog log;
    RecordingNodeEditor editor {&log};
    RecordingModelessEditor notes {&log, "notes"};
    MindMap map;
    MindMapNode *a = nullptr, *b = nullptr, *a1 = nullptr, *a2 = nullptr, *a3 = nullptr;
    MindMapNode *a11 = nullptr, *a111 = nullptr, *b1 = nullptr;
    CrossLink *crossLink = nullptr;
    FakeContained *labelA = nullptr, *imageA = nullptr, *labelA1 = nullptr;
    FakeContained *relationLabel = nullptr, *relationImage = nullptr, *crossLinkLabel = nullptr;
};

TEST_F(MindMapSelectionTest, TogglingKeepsOneKindExceptForLinks)
{
    map.toggleSelection(a1->parentRelation(), false);
    // Parent relations and cross-links may be selected together; the label toggled next is of
    // another kind and replaces both.
    map.toggleSelection(crossLink, false);
    expectSelection({a1->parentRelation(), crossLink});
    map.toggleSelection(labelA, false);
    expectSelection({labelA});

    map.setSelectedElement(a1);
    // With true the element goes to the front and becomes the focus, with false it is appended.
    // Toggling a2 again removes it.
    map.toggleSelection(a2, true);
    expectSelection({a2, a1});
    EXPECT_EQ(map.selectedNode(), a2);
    EXPECT_TRUE(map.hasMultipleSelection());
    map.toggleSelection(a2, false);
    expectSelection({a1});

    log.clear();
    map.toggleSelection(nullptr, true);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(MindMapSelectionTest, ReducingTheSelection)
{
    map.setSelectedElement(a1);
    map.toggleSelection(a2, false);
    map.toggleSelection(a3, false);
    log.clear();

    // a1 is already the focus, but two others are selected, so this still counts as a change.
    // Repeating it with a1 alone does nothing.
    map.setSelectedElement(a1);
    expectSelection({a1});
    EXPECT_EQ(
        log,
        (CallLog {"notes.before element", "editor.selectedElementChanged", "notes.after element"}));
    log.clear();
    map.setSelectedElement(a1);
    EXPECT_TRUE(log.isEmpty());

    map.toggleSelection(a2, false);
    map.toggleSelection(a3, false);
    log.clear();
    map.focusSelectedElement(a1);
    EXPECT_TRUE(log.isEmpty());
    // Moves a selected element to the front and keeps the rest in order: a1, a2, a3 becomes a3,
    // a1, a2. The call with b, which is not selected, replaces the whole selection instead.
    map.focusSelectedElement(a3);
    expectSelection({a3, a1, a2});
    map.focusSelectedElement(b);
    expectSelection({b});

    map.toggleSelection(a2, false);
    map.toggleSelection(a3, false);
    log.clear();
    map.forceSingleSelection();
    expectSelection({b});
    // Unlike setSelectedElement, this logs no call before the change.
    EXPECT_EQ(log, (CallLog {"editor.selectedElementChanged", "notes.after element"}));
}

TEST_F(MindMapSelectionTest, TypedQueriesUseMasks)
{
    // An empty selection is handed out as it is.
    EXPECT_EQ(&map.selection(ElementTypeNode), &map.selection());
    EXPECT_EQ(map.selectedElementType(), 0);
    EXPECT_EQ(map.selectedElement(), nullptr);

    map.setSelectedElement(a1);
    map.toggleSelection(a2, false);
    EXPECT_EQ(map.selection(ElementTypeNode).size(), 2);
    EXPECT_TRUE(map.selection(ElementTypeText).isEmpty());
    // One matching bit of the mask is enough: only topics are selected here.
    EXPECT_TRUE(map.selectionContains(ElementTypeNode | ElementTypeText));
    EXPECT_FALSE(map.selectionContains(ElementTypeImage));

    map.setSelectedElement(relationImage);
    EXPECT_EQ(map.selectedElementType(), ElementTypeImage);
    EXPECT_EQ(map.selectedContainedElement(), relationImage);
    EXPECT_EQ(map.selectedNode(), nullptr);
    EXPECT_EQ(map.selection(ElementTypeImage | ElementTypeText).size(), 1);
    EXPECT_TRUE(map.selection(ElementTypeNode).isEmpty());
    EXPECT_TRUE(map.getSelectedRootNodes().isEmpty());
}

TEST_F(MindMapSelectionTest, SelectedRootNodesDropDescendantsAndFollowSiblingOrder)
{
    // a111 lies below a and is dropped, although it was selected first; b1 stays because its theme
    // b is not selected.
    map.setSelectedElement(a111);
    map.toggleSelection(a, false);
    map.toggleSelection(b1, false);
    EXPECT_EQ(map.getSelectedRootNodes(), (QList<MindMapNode *> {a, b1}));

    map.setSelectedElement(a3);
    map.toggleSelection(a1, false);
    EXPECT_EQ(map.getSelectedRootNodes(), (QList<MindMapNode *> {a1, a3}));

    // Selection order a3, b1, a1, a2: the siblings take the places of a3, a1 and a2 in sibling
    // order, b1 keeps its place.
    map.setSelectedElement(a3);
    for (MindMapNode *node : {b1, a1, a2})
        map.toggleSelection(node, false);
    EXPECT_EQ(map.getSelectedRootNodes(), (QList<MindMapNode *> {a1, b1, a2, a3}));

    // Central themes are siblings of each other.
    map.setSelectedElement(b);
    map.toggleSelection(a, false);
    EXPECT_EQ(map.getSelectedRootNodes(), (QList<MindMapNode *> {a, b}));
}

TEST_F(MindMapSelectionTest, SelectAllByKind)
{
    struct Case
    {
        int type;
        QList<MindMapElement *> expected;
    };
    // Expected lists follow the map's own order, not the selection before. Asking for parent
    // relations also brings the cross-link, but not the other way round. Images on a parent
    // relation are left out, while labels there are included.
    const QList<Case> cases {
        {ElementTypeNode, {a, b, a1, a2, a3, a11, a111, b1}},
        {ElementTypeCrossLink, {crossLink}},
        {ElementTypeParentRelation,
         {a1->parentRelation(), a2->parentRelation(), a3->parentRelation(), a11->parentRelation(),
          a111->parentRelation(), b1->parentRelation(), crossLink}},
        {ElementTypeImage, {imageA}},
        {ElementTypeText, {labelA, labelA1, relationLabel, crossLinkLabel}},
        {ElementTypeNodeGroup, {}},
    };
    for (const Case &c : cases) {
        // Starts from a known topic, so the empty last row shows that finding nothing clears the
        // selection.
        map.setSelectedElement(b);
        log.clear();
        map.selectAll(c.type);
        if (c.expected.isEmpty())
            EXPECT_TRUE(map.selection().isEmpty()) << c.type;
        else
            EXPECT_EQ(map.selection(), c.expected) << c.type;
        EXPECT_EQ(count("editor.selectedElementChanged"), 1) << c.type;
    }
}

TEST_F(MindMapSelectionTest, ContainedElementsAndHiddenElements)
{
    map.selectContainedElements(a, ElementTypeText);
    expectSelection({labelA});
    map.selectContainedElements(nullptr, ElementTypeText);
    expectSelection({labelA});

    // Hides a11 and a111 but not a2; both go in one step, with one notification.
    a1->setCollapsed(true);
    map.setSelectedElement(a);
    for (MindMapNode *node : {a11, a2, a111})
        map.toggleSelection(node, false);
    log.clear();
    map.excludeHiddenElementsFromSelection();
    expectSelection({a, a2});
    EXPECT_EQ(count("editor.selectedElementChanged"), 1);
}

TEST_F(MindMapSelectionTest, SelectingSearchMatchesAndByIdentity)
{
    a2->setSearchMatch(true);
    b1->setSearchMatch(true);
    // Also flagged as a match, but only topics are selected.
    labelA->setSearchMatch(true);
    map.selectSearchMatches();
    expectSelection({a2, b1});

    a1->setCollapsed(true);
    // Two collapsed levels lie above a111, so both have to open for it to become visible.
    a->setCollapsed(true);
    a111->setGuid(QStringLiteral("deep"));
    log.clear();
    EXPECT_EQ(map.selectElementWithGuid(QStringLiteral("deep")), a111);
    expectSelection({a111});
    EXPECT_TRUE(a111->isVisible());
    EXPECT_FALSE(a->collapsed());
    EXPECT_EQ(count("editor.scrollElementVisible"), 1);
    EXPECT_EQ(count("editor.selectedElementChanged"), 1);

    EXPECT_EQ(map.selectElementWithGuid(QStringLiteral("unknown")), nullptr);
    expectSelection({a111});
}

TEST_F(MindMapSelectionTest, DropSelectionLeavesFlagsAndTellsNoChange)
{
    RecordingHierarchyListener outliner(&log);
    map.setHierarchyListener(&outliner);
    map.setSelectedElement(a1);
    log.clear();
    map.dropSelection();
    EXPECT_TRUE(map.selection().isEmpty());
    // dropSelection empties the list without touching the elements, so the flag stays set and no
    // longer tells whether a1 is selected.
    EXPECT_TRUE(a1->isSelected());
    EXPECT_EQ(log, (CallLog {"notes.dropSelection", "outliner.dropSelection"}));
    // A flag left behind does not stop the topic from being selected again.
    map.toggleSelection(a1, false);
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {a1});
    // The outliner is a local and must be taken off before it goes out of scope.
    map.setHierarchyListener(nullptr);
}

TEST_F(MindMapSelectionTest, DropTargetIsKeptAndFlagged)
{
    std::weak_ptr<MindMapElement> watch = a2->weak_from_this();
    map.setDropTarget(a2);
    EXPECT_TRUE(a2->isDropTarget());
    EXPECT_EQ(map.dropTarget(), a2);
    EXPECT_EQ(log, CallLog {"editor.mindMapChanged"});
    map.setDropTarget(a2);
    EXPECT_EQ(log.size(), 1);
    map.setDropTarget(b1);
    EXPECT_FALSE(a2->isDropTarget());
    EXPECT_TRUE(b1->isDropTarget());
    map.setDropTarget(nullptr);
    EXPECT_FALSE(b1->isDropTarget());
    EXPECT_EQ(map.dropTarget(), nullptr);
    // The map still owns a2 after it stopped being the drop target.
    EXPECT_FALSE(watch.expired());
}

} // namespace
