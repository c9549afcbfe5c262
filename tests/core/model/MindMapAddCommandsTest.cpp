/*
 * Tests the commands that add topics to a map: where the new topic goes, what is selected or
 * edited afterwards, and whether exactly one undo step results. The fixture registers a recorder
 * as the layout engine and gives the map an editor that ends an edit of a new topic at once, so
 * the step is complete when the command returns. Many tests run a command twice, first under the
 * undo check, which leaves the map undone, and then again to look at the result. An undo replaces
 * the topic objects, so pointers to them must be looked up again by text.
 */
#include "core/model/CommandStepFixture.h"
#include "core/model/ModelFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/text/StyledText.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// Records the placement requests and answers a fixed place for new central themes.
class PlacementRecorder : public MindMapLayoutEngine
{
public:
    void layoutMindMap(MindMap *) override { }
    void updateRelationPaths(MindMap *) override { }
    void compressLayoutModes(MindMap *) override { }
    void assignDefaultNodeLocation(MindMapNode *node) override { add("node", node); }
    void assignDefaultSiblingLocation(MindMapNode *node) override { add("sibling", node); }
    void assignBrainstormNodeLocation(MindMapNode *node) override { add("brainstorm", node); }
    void avoidOverlap(MindMapNode *node) override { add("overlap", node); }
    void layoutSubTree(MindMapNode *node, bool include) override
    {
        add(include ? "subtree+" : "subtree", node);
    }
    QPointF newCentralThemeLocation(MindMap *) override { return {900, 50}; }

    // Both lists grow together, so a topic in `nodes` has the same index as its request in
    // `calls`. Requests about the whole map are not recorded, which lets tests compare against
    // exact lists.
    void add(const char *what, MindMapNode *node)
    {
        calls.append(QString::fromLatin1(what));
        nodes.append(node);
    }

    QStringList calls;
    QList<MindMapNode *> nodes;
};

// An editor whose in-place edit ends at once and registers the pending snapshot.
class CommittingEditor : public RecordingNodeEditor
{
public:
    CommittingEditor(CallLog *log, MindMap *map)
        : RecordingNodeEditor(log)
        , m_map(map)
    { }
    void startEditingNewNode(MindMapNode *node, const MindMapUndoState &state) override
    {
        edited = node;
        // For a new topic the command leaves its snapshot to the editor. Without this push no step
        // would be counted.
        m_map->pushDelayedUndoableOperation(state);
    }
    MindMapNode *edited = nullptr;

private:
    // Not owned. The fixture declares the map before the editor, so the map outlives it.
    MindMap *m_map;
};

struct AddFixture : ::testing::Test
{
    AddFixture()
    {
        // The registry outlives the fixture, so the previous engine is kept here and put back in
        // the destructor.
        previousEngine = ServiceRegistry<MindMapLayoutEngine>::registered();
        ServiceRegistry<MindMapLayoutEngine>::registerService(&engine);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        // With layout 1 the commands ask the engine for a place; with layout 2, which a test below
        // sets, they do not.
        theme->setLayout(NodeLayoutParams(1));
        for (const char *text : {"a", "b"})
            children.append(addChild(map, theme, QString::fromLatin1(text)));
        map.setNodeEditor(&editor);
        map.validateElementStates();
    }
    ~AddFixture() override
    {
        // The editor and the engine are members and die with the fixture, so the map and the
        // registry must let go of them first.
        map.setNodeEditor(nullptr);
        ServiceRegistry<MindMapLayoutEngine>::registerService(previousEngine);
        // Removes the value that the brainstorm test sets, so that it does not carry over into
        // other tests.
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QStringLiteral("applyDefaultWordWrap"));
    }

    // Runs a command that must make exactly one undo step, which restores the saved form.
    MindMapLayoutEngine *previousEngine = nullptr;

    template<typename Command> void expectOneExactStep(Command command)
    {
        expectOneExactUndoStep(map, command);
        // The undo has replaced the topics, so the old pointers are dead. The engine's log is
        // cleared too, since it holds topics of the undone run. `editor.edited` is not reset and
        // must not be followed until another edit sets it.
        theme = topic(QStringLiteral("Main"));
        children = {topic(QStringLiteral("a")), topic(QStringLiteral("b"))};
        engine.calls.clear();
        engine.nodes.clear();
    }

    template<typename Command> void expectNoStep(Command command)
    {
        expectNoUndoStep(map, command);
        // The step count alone would miss a snapshot that was taken and left pending.
        EXPECT_TRUE(map.delayedUndoState().isNull());
    }

    MindMapNode *topic(const QString &text) const { return findTopic(map, text); }

    // The order matters: the editor stores the addresses of the log and the map, so both have to
    // be declared before it.
    PlacementRecorder engine;
    CallLog log;
    MindMap map;
    CommittingEditor editor {&log, &map};
    MindMapNode *theme = nullptr;
    QList<MindMapNode *> children;
};

} // namespace

TEST_F(AddFixture, ChildOfRootIsPlacedByTheEngineAndEdited)
{
    map.setSelectedElement(theme);
    // Two elements are selected, and the selection is part of the saved form, so the undo must
    // restore both.
    map.toggleSelection(children.at(0), false);
    expectOneExactStep([this] { map.addChildNode(); });

    map.setSelectedElement(theme);
    map.addChildNode();
    ASSERT_EQ(theme->childCount(), 3);
    MindMapNode *child = theme->childAtIndex(2);
    EXPECT_EQ(editor.edited, child);
    EXPECT_EQ(map.selection(), QList<MindMapElement *> {child});
    EXPECT_EQ(engine.calls, QStringList {"node"});
    EXPECT_EQ(engine.nodes, QList<MindMapNode *> {child});
}

TEST_F(AddFixture, FreeChildGoesBelowTheLowestSibling)
{
    MindMapNode *parent = children.at(0);
    parent->setLocation({300, 100});
    // Two siblings end at the same bottom edge: the first one keeps its x.
    MindMapNode *first = addChild(map, parent, QStringLiteral("x"));
    MindMapNode *second = addChild(map, parent, QStringLiteral("y"));
    MindMapNode *higher = addChild(map, parent, QStringLiteral("z"));
    map.validateElementStates();
    first->setLocation({400, 200});
    second->setLocation({500, 200});
    // This one was added last but ends higher up, so the place must follow the lowest edge and not
    // the child order.
    higher->setLocation({600, 100});
    const qreal bottom = first->bounds().y() + first->bounds().height();

    map.setSelectedElement(parent);
    map.addChildNode();
    MindMapNode *child = parent->childAtIndex(3);
    EXPECT_DOUBLE_EQ(child->location().x(), 400);
    // A location is the centre of a topic. Half the new topic's height plus 12 therefore leaves a
    // gap of 12 between the lowest sibling and its top edge.
    EXPECT_DOUBLE_EQ(child->location().y(), bottom + child->bounds().height() / 2 + 12);
    EXPECT_EQ(engine.calls, QStringList {"overlap"});

    // The only child of a non-root topic falls back to the default rule.
    engine.calls.clear();
    map.setSelectedElement(first);
    map.addChildNode();
    EXPECT_EQ(engine.calls, QStringList {"node"});
}

TEST_F(AddFixture, AutomaticLayoutLeavesPlacementToTheLayout)
{
    theme->setLayout(NodeLayoutParams(2));
    map.setSelectedElement(children.at(0));
    map.addSiblingNode();
    map.setSelectedElement(theme);
    map.addChildNode();
    EXPECT_TRUE(engine.calls.isEmpty());
    // The two topics of the fixture, the new sibling and the new child.
    EXPECT_EQ(theme->childCount(), 4);
}

TEST_F(AddFixture, NothingIsCreatedWhereTheRulesForbidIt)
{
    theme->setCollapsed(true);
    map.setSelectedElement(theme);
    expectNoStep([this] { map.addChildNode(); });
    expectNoStep([this] { map.addChildNodeAtLocation({5, 5}); });
    // Expanded again, so that the refusals below come from the theme having no parent and not from
    // its being collapsed.
    theme->setCollapsed(false);
    expectNoStep([this] { map.addSiblingNode(); });
    expectNoStep([this] { map.insertSiblingNode(); });
    expectNoStep([this] { map.insertNode(); });
    expectNoStep([this] { map.addSiblingNodeAtLocation({5, 5}); });
    EXPECT_EQ(map.addSiblingToNode(theme), nullptr);
    // The expanded theme is still selected and would accept a child, so only the disabled map can
    // be the reason here.
    map.setEnabled(false);
    expectNoStep([this] { map.addChildNode(); });
}

TEST_F(AddFixture, SiblingsGoRightAfterOrBeforeTheFocusedTopic)
{
    map.setSelectedElement(children.at(0));
    expectOneExactStep([this] { map.addSiblingNode(); });

    map.setSelectedElement(children.at(0));
    map.addSiblingNode();
    EXPECT_EQ(childTexts(theme), (QStringList {"a", "", "b"}));
    EXPECT_EQ(engine.calls, QStringList {"sibling"});
    // This undo does not go through the helper, so the pointers have to be looked up by hand.
    map.undoManager()->undo();
    theme = topic(QStringLiteral("Main"));
    children = {topic(QStringLiteral("a")), topic(QStringLiteral("b"))};

    map.setSelectedElement(children.at(1));
    map.insertSiblingNode();
    // Inserting before b gives the same order as adding after a, this time from the other
    // neighbour.
    EXPECT_EQ(childTexts(theme), (QStringList {"a", "", "b"}));

    // Deeper down a free sibling goes below the topic.
    MindMapNode *deep = addChild(map, children.at(1), QStringLiteral("deep"));
    map.validateElementStates();
    deep->setLocation({250, 300});
    engine.calls.clear();
    map.setSelectedElement(deep);
    map.addSiblingNode();
    MindMapNode *sibling = children.at(1)->childAtIndex(1);
    EXPECT_DOUBLE_EQ(sibling->location().x(), 250);
    // The distance between the centres is half of both heights plus the gap of 12.
    EXPECT_DOUBLE_EQ(sibling->location().y(),
                     300 + (deep->bounds().height() + sibling->bounds().height()) / 2 + 12);
    EXPECT_EQ(engine.calls, QStringList {"overlap"});
}

TEST_F(AddFixture, InsertNodeAboveTheTargetOfAParentRelation)
{
    // A palette entry of its own lets the test see that the inserted topic takes it over from the
    // target.
    children.at(1)->setPaletteInfo(3);
    MindMapNode *grandChild = addChild(map, children.at(1), QStringLiteral("g"));
    map.setSelectedElement(children.at(1)->parentRelation());
    expectOneExactStep([this] { map.insertNode(); });

    theme->setLocation({0, 0});
    children.at(1)->setLocation({100, 40});
    map.setSelectedElement(children.at(1)->parentRelation());
    map.insertNode();
    // The count stays at two because the new topic takes the place of b, which moves below it
    // together with its own child g.
    ASSERT_EQ(theme->childCount(), 2);
    MindMapNode *inserted = theme->childAtIndex(1);
    EXPECT_EQ(childTexts(inserted), QStringList {"b"});
    EXPECT_EQ(childTexts(inserted->childAtIndex(0)), QStringList {"g"});
    // Halfway between the parent at (0, 0) and the target at (100, 40).
    EXPECT_EQ(inserted->location(), QPointF(50, 20));
    EXPECT_EQ(inserted->paletteInfo(), 3);
    EXPECT_EQ(editor.edited, inserted);
    (void)grandChild;
}

TEST_F(AddFixture, ProgrammaticFormsRecordNothing)
{
    const qsizetype steps = map.undoManager()->undoCount();
    MindMapNode *child = map.addChildToNode(children.at(0));
    MindMapNode *after = map.addSiblingToNode(children.at(0));
    MindMapNode *before = map.insertSiblingToNode(children.at(0));
    ASSERT_TRUE(child && after && before);
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    // The first sibling went in after a, the second before it, which gives before, a, after, b.
    EXPECT_EQ(theme->children(),
              (QList<MindMapNode *> {before, children.at(0), after, children.at(1)}));
    EXPECT_EQ(child->parent(), children.at(0));
    EXPECT_EQ(editor.edited, nullptr);
}

TEST_F(AddFixture, CentralThemeAtTheEnginesFreePlace)
{
    expectOneExactStep([this] { map.addCentralTheme(); });
    map.addCentralTheme();
    ASSERT_EQ(map.centralThemes().size(), 2);
    MindMapNode *added = map.centralThemes().at(1).get();
    // The place that the recorder answers for new central themes.
    EXPECT_EQ(added->location(), QPointF(900, 50));
    EXPECT_TRUE(added->textAsPlainText().isEmpty());
    EXPECT_EQ(editor.edited, added);

    // Without an editor the topic stays selected and no step is registered.
    map.setNodeEditor(nullptr);
    const qsizetype steps = map.undoManager()->undoCount();
    map.addCentralThemeAtLocation({10, 10});
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    EXPECT_EQ(map.selectedElement(), map.centralThemes().constLast().get());
}

TEST_F(AddFixture, ExtractedTextMakesOneStep)
{
    map.setSelectedElement(children.at(0));
    expectOneExactStep([this] { map.applyExtractedText(QStringLiteral("split"), 1, 1); });
    map.setSelectedElement(children.at(0));
    map.applyExtractedText(QStringLiteral("split"), 1, 0);
    // With 0 as the last argument the text becomes a sibling right after the focused topic.
    EXPECT_EQ(childTexts(theme), (QStringList {"a", "split", "b"}));
    EXPECT_EQ(map.selectedNode(), theme->childAtIndex(1));

    // An unknown command still records its step, but creates nothing.
    map.setSelectedElement(children.at(1));
    const qsizetype count = map.nodes().size();
    const qsizetype steps = map.undoManager()->undoCount();
    map.applyExtractedText(QStringLiteral("x"), 1, 3);
    EXPECT_EQ(map.nodes().size(), count);
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
}

TEST_F(AddFixture, DroppedText)
{
    // Empty space without a focused topic: a central theme at the drop point.
    map.setSelectedElement(addCrossLink(map, children.at(0), children.at(1)));
    // The focused element is a cross link and not a topic, so the text must not end up below one
    // of its ends.
    expectOneExactStep([this] { map.textDropped(QStringLiteral("free"), {2000, 2000}); });
    map.setSelectedElement(nullptr);
    MindMapNode *free = map.textDropped(QStringLiteral("free"), {2000, 2000});
    EXPECT_FALSE(free->parent());
    EXPECT_EQ(free->location(), QPointF(2000, 2000));
    EXPECT_EQ(map.selectedElement(), free);

    // On a topic: its child, moved off its parent by the default rule.
    children.at(0)->setLocation({300, 300});
    map.validateElementStates();
    engine.calls.clear();
    // The drop point is the centre of the moved topic, so it hits that topic without any selection
    // being set for it.
    MindMapNode *onTopic = map.textDropped(QStringLiteral("on"), {300, 300});
    EXPECT_EQ(onTopic->parent(), children.at(0));
    EXPECT_EQ(engine.calls, QStringList {"node"});

    // A focused label stands for its topic; no hit, so no default placement.
    map.setSelectedElement(children.at(1)->addLabel());
    engine.calls.clear();
    MindMapNode *viaLabel = map.textDropped(QStringLiteral("label"), {3000, -3000});
    EXPECT_EQ(viaLabel->parent(), children.at(1));
    EXPECT_TRUE(engine.calls.isEmpty());

    // Styled text keeps its markup only below a topic.
    StyledText bold(QStringLiteral("bold"));
    QFont boldFont;
    boldFont.setBold(true);
    // The range covers all four letters, so there is markup to lose: format 2 is expected below a
    // topic and 1 for a central theme.
    bold.setFont(boldFont, 0, 4);
    map.setSelectedElement(children.at(1));
    MindMapNode *rich = map.textDropped(bold, {3000, -3000}, false);
    EXPECT_EQ(rich->textFormat(), 2u);
    map.setSelectedElement(nullptr);
    MindMapNode *plainTheme = map.textDropped(bold, {4000, 4000}, false);
    EXPECT_EQ(plainTheme->textFormat(), 1u);
}

TEST_F(AddFixture, BrainstormTopicsAreNotSelectedAndWrapByDefault)
{
    map.setSelectedElement(children.at(0));
    expectOneExactStep([this] { map.addBrainstormNodeWithText(QStringLiteral("idea")); });

    const QString longText = QStringLiteral(
        "a rather long idea that goes on and on with many words in one single line of text");
    // Both topics get the same text and differ only in this setting, so the narrower and taller
    // box must come from the wrapping.
    UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("applyDefaultWordWrap"));
    map.setSelectedElement(children.at(0));
    MindMapNode *unwrapped = map.addBrainstormNodeWithText(longText);
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("applyDefaultWordWrap"));
    MindMapNode *wrapped = map.addBrainstormNodeWithText(longText);

    map.validateElementStates();
    // The focus stays where it was, so ideas can be added one after another.
    EXPECT_EQ(map.selectedElement(), children.at(0));
    EXPECT_FALSE(wrapped->parent());
    EXPECT_EQ(wrapped->layoutMode(), 0);
    EXPECT_EQ(engine.calls, (QStringList {"brainstorm", "brainstorm"}));
    EXPECT_LT(wrapped->bounds().width(), unwrapped->bounds().width());
    EXPECT_GT(wrapped->bounds().height(), unwrapped->bounds().height());
    // This covers the run under the undo check as well, because the helper does not clear the
    // field.
    EXPECT_EQ(editor.edited, nullptr);
}

TEST_F(AddFixture, MainCentralThemeIsOneStep)
{
    MindMapNode *other = addTheme(map, QStringLiteral("Other"));
    map.setSelectedElement(other);
    expectOneExactStep([this] { map.makeMainCentralTheme(); });
    // `other` died with the undo above, so the theme is found by its text.
    map.setSelectedElement(topic(QStringLiteral("Other")));
    map.makeMainCentralTheme();
    EXPECT_EQ(map.mainCentralTheme(), topic(QStringLiteral("Other")));
    // A child topic cannot become the main theme, so the command must leave no trace.
    map.setSelectedElement(children.at(0));
    expectNoStep([this] { map.makeMainCentralTheme(); });
}

TEST_F(AddFixture, SettingTheMainCentralThemeIsOneStep)
{
    addTheme(map, QStringLiteral("Other"));
    // The lookup happens inside the command, and nothing is selected first: this form takes its
    // topic as an argument.
    expectOneExactStep([this] { map.setMainCentralTheme(topic(QStringLiteral("Other"))); });
    map.setMainCentralTheme(topic(QStringLiteral("Other")));
    ASSERT_EQ(map.mainCentralTheme(), topic(QStringLiteral("Other")));
    // A child, the main theme itself and no topic change nothing.
    expectNoStep([this] {
        // All three calls share one check, so a step from any of them fails it.
        map.setMainCentralTheme(children.at(0));
        map.setMainCentralTheme(map.mainCentralTheme());
        map.setMainCentralTheme(nullptr);
    });
}

TEST_F(AddFixture, EditTextStartsTheRightEditor)
{
    map.setSelectedElement(children.at(0));
    map.editText();
    // Only the start for new topics is overridden in the fixture's editor, so these calls reach
    // the recording base class. The two log entries have different names, so the first cannot
    // satisfy the second check.
    EXPECT_TRUE(log.contains(QStringLiteral("editor.startEditingExisting")));
    map.setSelectedElement(children.at(0)->addLabel());
    map.editText();
    EXPECT_TRUE(log.contains(QStringLiteral("editor.startEditingText")));
}
