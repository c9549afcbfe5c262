/*
 * Runs a mind map's commands against fakes and checks what they leave on the undo stack, whether
 * content and selection come back, and when a menu item is enabled. A shared fixture builds Main,
 * child and grandchild and wires in an editor and a pasteboard; tests that look at a document
 * build a second map on a recording one. Undo is judged by comparing the map's written text before
 * and after. Validation tests set a selection and read a pair, enabled first and handled second.
 * The last tests walk the command table, asking its rules repeatedly and running some of its rows.
 */
#include "core/model/ModelFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/UserInterfaceItem.h"
#include "core/operations/MindMapCommandTable.h"
#include "core/support/ActionNames.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <tuple>

namespace {

// Lets a test switch the editor's focus off and on, because validation answers differently for
// some commands while the editor is unfocused. Focus is on by default.
class FocusedEditor : public RecordingNodeEditor
{
public:
    using RecordingNodeEditor::RecordingNodeEditor;
    bool isFocused() const override { return focused; }
    bool focused = true;
};

// The starting tree is Main > child > grandchild. Building it leaves the undo stack empty, so the
// tests can compare undoCount() with absolute numbers.
struct CommandsFixture : ::testing::Test
{
    CommandsFixture()
        : editor(&log)
    {
        // The registry and the map both hold plain pointers to members of this fixture, so the
        // destructor has to take both back before the members are destroyed.
        ServiceRegistry<Pasteboard>::registerService(&pasteboard);
        map.setNodeEditor(&editor);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        child = addChild(map, theme, QStringLiteral("child"));
        grandchild = addChild(map, child, QStringLiteral("grandchild"));
    }
    ~CommandsFixture() override
    {
        map.setNodeEditor(nullptr);
        ServiceRegistry<Pasteboard>::registerService(nullptr);
    }

    // Returns {enabled, handled}. The handled flag starts as false, so a true there means that the
    // map itself claimed the action. The item is made anew for each call; tests about what a rule
    // writes into the item build their own.
    std::pair<bool, bool> validate(const char *action)
    {
        UserInterfaceItem item {QString::fromLatin1(action), false, QString()};
        bool handled = false;
        const bool enabled = map.validateUserInterfaceItem(item, &handled);
        return {enabled, handled};
    }

    // Declaration order matters: the editor is constructed with the log's address, and the map,
    // declared after the log, editor and pasteboard, is destroyed before them.
    CallLog log;
    FocusedEditor editor;
    MemoryPasteboard pasteboard;
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *child = nullptr;
    MindMapNode *grandchild = nullptr;
};

} // namespace

// One command more than the stack keeps: after 31 toggles the count is 30, so the surplus step has
// been dropped.
TEST_F(CommandsFixture, ThirtyOneCommandsLeaveThirtySteps)
{
    map.setSelectedElement(child);
    for (int i = 0; i < 31; ++i)
        map.toggleCollapsed();
    EXPECT_EQ(map.undoManager()->undoCount(), 30);
}

// Compares whole written maps instead of single properties, so a side effect of undo or redo
// anywhere in the saved content would show.
TEST_F(CommandsFixture, UndoAndRedoRestoreContentAndFocus)
{
    RecordingDocument document;
    MindMap edited(&document);
    edited.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *root = edited.centralThemes().constFirst().get();
    MindMapNode *first = addChild(edited, root, QStringLiteral("first"));
    addChild(edited, first, QStringLiteral("inner"));
    addChild(edited, root, QStringLiteral("second"));
    edited.setSelectedElement(first);
    // What a paint and the snapshot would settle anyway: pending styles and the focus's identity.
    edited.validateElementStates();
    first->guid();
    const std::string before = OvmxMindMapWriter::writeMindMap(&edited).toStdString();

    edited.collapse();
    EXPECT_TRUE(document.edited);
    EXPECT_EQ(edited.undoManager()->undoActionName(), localized("undoable_op_collapse"));
    const std::string after = OvmxMindMapWriter::writeMindMap(&edited).toStdString();
    // If collapsing did not change the text, the two comparisons below would pass without undo or
    // redo doing anything.
    ASSERT_NE(before, after);

    edited.undoManager()->undo();
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&edited).toStdString(), before);
    // The topic is reached through the selection, not through the pointer taken earlier, because
    // undo reloads the map's content. This also checks that the focus came back.
    ASSERT_NE(edited.selectedNode(), nullptr);
    EXPECT_EQ(edited.selectedNode()->textAsPlainText(), QStringLiteral("first"));
    EXPECT_FALSE(edited.selectedNode()->collapsed());

    edited.undoManager()->redo();
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&edited).toStdString(), after);
    EXPECT_TRUE(edited.selectedNode()->collapsed());
    EXPECT_TRUE(edited.undoManager()->canUndo());
    EXPECT_EQ(edited.undoManager()->undoActionName(), localized("undoable_op_collapse"));
}

// The document's undo manager outlives the map here. The inner scope destroys the map while its
// collapse step is still on the stack, and the map has to take that step with it.
TEST_F(CommandsFixture, SnapshotsGoWithTheMapFromADocumentsUndoManager)
{
    RecordingDocument document;
    {
        MindMap edited(&document);
        edited.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        addChild(edited, edited.centralThemes().constFirst().get(), QStringLiteral("child"));
        edited.collapse();
        // Proves that a step was there, so the final check can only pass because the map's end
        // removed it.
        ASSERT_TRUE(document.manager->canUndo());
    }
    // Undoing now would reload a map that no longer exists.
    EXPECT_FALSE(document.manager->canUndo());
}

// Collapsing still works on a read-only map, but it must neither record a step nor mark the
// document as edited.
TEST_F(CommandsFixture, ReadOnlyMapsChangeWithoutUndoStep)
{
    RecordingDocument document;
    MindMap readOnly(&document);
    readOnly.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
    MindMapNode *root = readOnly.centralThemes().constFirst().get();
    addChild(readOnly, root, QStringLiteral("child"));
    readOnly.setReadOnly(true);
    readOnly.setSelectedElement(root);
    readOnly.collapse();
    EXPECT_TRUE(root->collapsed());
    EXPECT_EQ(readOnly.undoManager()->undoCount(), 0);
    EXPECT_FALSE(document.edited);
}

// A delayed operation takes its snapshot first and records it later, when the token from the
// preparation is handed back. The count traces the three rounds: 0 after the copied token, 1 after
// collapse() with the outdated token ignored, 2 after the current token.
TEST_F(CommandsFixture, DelayedEditsRegisterOnlyTheirOwnToken)
{
    map.setSelectedElement(child);
    const MindMapUndoState stale
        = map.prepareDelayedUndoableOperation(localized("action_add_topic"));
    // An equal copy of the bytes is not the token.
    const MindMapUndoState copy = MindMapUndoState::fromBytes(stale.bytes());
    map.pushDelayedUndoableOperation(copy);
    EXPECT_EQ(map.undoManager()->undoCount(), 0);

    const MindMapUndoState token
        = map.prepareDelayedUndoableOperation(localized("action_add_topic"));
    map.collapse(); // an ordinary snapshot drops the delayed one
    map.pushDelayedUndoableOperation(token);
    EXPECT_EQ(map.undoManager()->undoCount(), 1);

    // Dropping a delayed snapshot does not block the next one: a new preparation gives a token
    // that registers normally, under the name given when it was prepared.
    const MindMapUndoState current
        = map.prepareDelayedUndoableOperation(localized("action_add_topic"));
    map.pushDelayedUndoableOperation(current);
    EXPECT_EQ(map.undoManager()->undoCount(), 2);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_add_topic"));
    // A registered token is used up, so no delayed state may remain on the map.
    EXPECT_TRUE(map.delayedUndoState().isNull());
}

// Cancelling takes the map back to the snapshot without using the undo stack. The counts are Main,
// child and grandchild plus the added topic, so 4, and then 3 again.
TEST_F(CommandsFixture, CancelledDelayedEditRestoresContentWithoutStep)
{
    map.setSelectedElement(child);
    const MindMapUndoState token
        = map.prepareDelayedUndoableOperation(localized("action_add_topic"));
    addChild(map, child, QStringLiteral("added"));
    EXPECT_EQ(map.nodes().size(), 4);
    map.cancelDelayedUndoableOperation(token);
    EXPECT_EQ(map.nodes().size(), 3);
    EXPECT_EQ(map.undoManager()->undoCount(), 0);
    // If cancelling left registration switched off, later commands would change the map without
    // recording steps.
    EXPECT_TRUE(map.undoManager()->isUndoRegistrationEnabled());
}

// A preamble returns the element it will work on and records the step, or returns null and records
// nothing when the selection is of another kind. Callers therefore have to check the result before
// they change anything.
TEST_F(CommandsFixture, PreamblesAnswerOnlyTheirKind)
{
    map.setSelectedElement(child);
    EXPECT_EQ(map.prepareUndoableTextOperation(QStringLiteral("x")), nullptr);
    EXPECT_EQ(map.prepareUndoableCrossLinkOperation(QStringLiteral("x")), nullptr);
    EXPECT_EQ(map.undoManager()->undoCount(), 0);

    // A real label: the snapshot writes it.
    MindMapText *label = child->addLabel();
    map.setSelectedElement(label);
    // With a label selected, the preamble answers with the topic that carries it, not with the
    // label itself.
    EXPECT_EQ(map.prepareUndoableCompositeElementOperation(QStringLiteral("x")), child);
    EXPECT_EQ(map.undoManager()->undoCount(), 1);

    // A topic and a cross-link selected: no topic operation runs.
    CrossLink *link = addCrossLink(map, theme, grandchild);
    map.setSelectedElement(child);
    // The link joins the selected child, which makes the selection mixed.
    map.toggleSelection(link, false);
    int calls = 0;
    map.performMultipleSelectionNodeOperation([&calls](MindMapNode *) { ++calls; },
                                              QStringLiteral("x"));
    EXPECT_EQ(calls, 0);
    // The one step is still that of the label's preamble; the refused operation added none.
    EXPECT_EQ(map.undoManager()->undoCount(), 1);
}

// Separates the conditions that apply before a command's own rule: an unknown action, an unfocused
// editor and a disabled map.
TEST_F(CommandsFixture, ValidationGates)
{
    map.setSelectedElement(child);
    // An action the map does not know comes back enabled but unclaimed, which leaves the decision
    // to the caller.
    EXPECT_EQ(validate("unknownAction:"), std::make_pair(true, false));

    editor.focused = false;
    for (const char *action : {"copyAsOutline:", "copyAsImage:", "editMindMapStyle:"})
        EXPECT_EQ(validate(action), std::make_pair(true, true)) << action;
    // These are claimed and refused: the map answers for them, so handled stays true although they
    // are disabled.
    for (const char *action : {"copy:", "delete:", "addChildNode:", "hideSelected:"})
        EXPECT_EQ(validate(action), std::make_pair(false, true)) << action;

    // Focus is given back first, so the refusal of copyAsImage:, which passed without focus above,
    // can only come from the disabled map.
    editor.focused = true;
    map.setEnabled(false);
    EXPECT_EQ(validate("copyAsImage:"), std::make_pair(false, true));
}

// Checks the rules by kind of selection: a topic, the same topic read-only, central themes, and
// finally a relation.
TEST_F(CommandsFixture, ValidationTable)
{
    // With this topic the child has two children when sortChildren: is asked.
    addChild(map, child, QStringLiteral("second grandchild"));
    map.setSelectedElement(child);
    const std::initializer_list<std::pair<const char *, bool>> forChild = {
        {"copy:", true},
        {"delete:", true},
        {"addChildNode:", true},
        {"addSiblingNode:", true},
        {"makeMainCentralTheme:", false},
        {"orderUpSelectedNode:", true},
        {"orderDownSelectedNode:", false},
        {"sortChildren:", true},
        {"collapse:", true},
        {"expand:", false},
        {"clearHyperlink:", false},
        {"pasteStyle:", false},
        {"rotate90CW:", false},
        {"addNestedLabel:", true},
        {"changePathStyle:", false},
        {"copyImage:", false},
    };
    for (const auto &[action, enabled] : forChild)
        EXPECT_EQ(validate(action).first, enabled) << action;

    // Read-only refuses the commands that change content, while copying and collapsing stay
    // available. The flag is cleared again below because the theme and relation checks use the
    // same map.
    map.setReadOnly(true);
    for (const char *action : {"delete:", "addChildNode:", "sortChildren:"})
        EXPECT_FALSE(validate(action).first) << action;
    EXPECT_TRUE(validate("copy:").first);
    EXPECT_TRUE(validate("collapse:").first);
    map.setReadOnly(false);

    map.setSelectedElement(theme);
    EXPECT_FALSE(validate("makeMainCentralTheme:").first);
    EXPECT_FALSE(validate("addSiblingNode:").first);
    // The same command is refused for the first theme and allowed for this one, so the answer
    // depends on which central theme is selected.
    MindMapNode *second = addTheme(map, QStringLiteral("second"));
    map.setSelectedElement(second);
    EXPECT_TRUE(validate("makeMainCentralTheme:").first);
    EXPECT_TRUE(validate("orderDownSelectedNode:").first);

    // A relation turns several answers round: changePathStyle: was refused for the topic and is
    // allowed here, while addNestedLabel: and copy: go the other way.
    map.setSelectedElement(child->parentRelation());
    EXPECT_TRUE(validate("changePathStyle:").first);
    EXPECT_TRUE(validate("insertNode:").first);
    EXPECT_TRUE(validate("addLabel:").first);
    EXPECT_FALSE(validate("addNestedLabel:").first);
    EXPECT_FALSE(validate("copy:").first);
}

// With an empty pasteboard the map does not even claim paste:, so both flags are false. Once text
// is there, both are true for the same selection.
TEST_F(CommandsFixture, PasteValidationFollowsThePasteboard)
{
    map.setSelectedElement(child->parentRelation());
    EXPECT_EQ(validate("paste:"), std::make_pair(false, false));
    EXPECT_FALSE(validate("pasteAsCentralTheme:").first);
    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setString(QStringLiteral("text"), PasteboardTypeString);
    EXPECT_EQ(validate("paste:"), std::make_pair(true, true));
    // Text alone is not enough here: this command stays refused with the relation selected.
    EXPECT_FALSE(validate("pasteTextAsList:").first);
}

// A rule may write to the item as well as answer: the title is filled in although the command
// itself is refused.
TEST_F(CommandsFixture, LockMenuTitleFollowsTheImage)
{
    UserInterfaceItem item {QStringLiteral("toggleImagePositionLocked:"), true, QString()};
    bool handled = false;
    EXPECT_FALSE(map.validateUserInterfaceItem(item, &handled));
    EXPECT_EQ(item.title, localized("action_unlock_position"));
}

// A menu keeps its items between openings: what a rule answers may not depend on what it, or
// another rule, answered before. Each state's answers, asked of fresh items, are asked again of
// the items left by all other states, in the opposite order, and twice.
TEST_F(CommandsFixture, RulesAnswerTheSameAskedAgainAndInAnotherOrder)
{
    // The rules look at the picture's element, never at its bytes.
    const QString hash(40, QLatin1Char('a'));
    MindMapImage *locked = child->addCustomImage(hash, QString());
    // One picture is locked and the other is not, so the title of a kept lock item has to be
    // written afresh in both directions. A rule that set it for one case only would leave the
    // other's title behind.
    locked->setPositionLocked(true);
    MindMapImage *loose = grandchild->addCustomImage(hash, QString());

    // What a state sets: the selection, the editor's focus, text on the pasteboard, read-only.
    struct State
    {
        const char *name;
        MindMapElement *selected;
        bool focused;
        bool text;
        bool readOnly;
    };
    const State states[] = {
        {"topic", child, true, true, false},
        {"locked picture", locked, true, true, false},
        {"loose picture unfocused", loose, false, true, false},
        {"relation, empty pasteboard", child->parentRelation(), true, false, false},
        {"read-only topic", grandchild, true, true, true},
    };
    // Sets each condition on every call, so nothing carries over from the state before, whichever
    // order the states are entered in.
    const auto enter = [&](const State &state) {
        editor.focused = state.focused;
        map.setReadOnly(state.readOnly);
        // Emptied first, because a state without text would otherwise inherit the text of the
        // previous one.
        pasteboard.clearContents();
        if (state.text) {
            pasteboard.declareTypes({PasteboardTypeString});
            pasteboard.setString(QStringLiteral("text"), PasteboardTypeString);
        }
        map.setSelectedElement(state.selected);
    };
    const QList<MindMapCommand> &rows = mindMapCommands().rows();
    using Answer = std::tuple<bool, bool, QString>;
    // Answers are stored by table row, not by the order of asking, so a reversed pass can be
    // compared directly with a forward one. With three rows, the reversed pass asks 2, 1, 0 and
    // still fills the places 0 to 2. The items are passed by reference because the rules may
    // change them.
    const auto ask = [&](QList<UserInterfaceItem> &items, bool reversed) {
        QList<Answer> answers(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qsizetype row = reversed ? rows.size() - 1 - i : i;
            bool handled = false;
            const bool enabled = map.validateUserInterfaceItem(items[row], &handled);
            answers[row] = {enabled, handled, items[row].title};
        }
        return answers;
    };
    QList<UserInterfaceItem> fresh;
    for (const MindMapCommand &row : rows)
        fresh.append({QString(row.selector), true, QString()});

    QList<QList<Answer>> first;
    for (const State &state : states) {
        enter(state);
        // A copy for each state, so that these reference answers never see a title written under
        // another state.
        QList<UserInterfaceItem> items = fresh;
        first.append(ask(items, false));
    }
    // One list serves both rounds and all states. The second round therefore begins with items
    // last touched by the first state, "topic".
    QList<UserInterfaceItem> kept = fresh;
    for (qsizetype round = 0; round < 2; ++round) {
        // The index has to be signed: the loop ends when s drops to -1, which an unsigned index
        // would never reach.
        for (qsizetype s = qsizetype(std::size(states)) - 1; s >= 0; --s) {
            SCOPED_TRACE(states[s].name);
            enter(states[s]);
            const QList<Answer> again = ask(kept, true);
            for (qsizetype row = 0; row < rows.size(); ++row)
                EXPECT_EQ(again[row], first[s][row]) << qPrintable(QString(rows[row].selector));
        }
    }
}

// The rows of the table are what the document runs and what the map enables: a handler row runs
// the map's member function or hands the sender's tag to its function; a row whose item only
// opens a menu is enabled like the others but runs nothing.
TEST_F(CommandsFixture, TableRowsRunAndEnableTheMapsCommands)
{
    const CommandTable<MindMapCommand> &commands = mindMapCommands();
    for (const MindMapCommand &row : commands.rows()) {
        EXPECT_TRUE(QString(row.selector).endsWith(u':')) << qPrintable(QString(row.selector));
        // A row with neither a handler nor a rule would have no effect on running or enabling.
        EXPECT_TRUE(row.hasHandler() || row.validate) << qPrintable(QString(row.selector));
    }

    map.setSelectedElement(child);
    // Inside this test the name now means the table row and hides the helper function addChild().
    const MindMapCommand *addChild = commands.find(Action::addChildNode);
    ASSERT_TRUE(addChild && addChild->hasHandler());
    const int children = child->childCount();
    addChild->perform(map, 0);
    EXPECT_EQ(child->childCount(), children + 1);

    // Selected again so that hiding acts on the child, whatever adding a topic left selected.
    map.setSelectedElement(child);
    ASSERT_FALSE(child->isHidden());
    const MindMapCommand *hide = commands.find(Action::hideSelected);
    ASSERT_TRUE(hide);
    hide->perform(map, 0);
    EXPECT_TRUE(child->isHidden());

    const MindMapCommand *menuHost = commands.find(Action::setupCheckboxes);
    ASSERT_TRUE(menuHost);
    EXPECT_FALSE(menuHost->hasHandler());
    EXPECT_FALSE(commands.performedSelectors().contains(QString(Action::setupCheckboxes)));
    map.setSelectedElement(grandchild);
    EXPECT_EQ(validate("setupCheckboxes:"), std::make_pair(true, true));

    // Enabling left to the document: the map does not claim it.
    EXPECT_EQ(validate("selectAllNodes:").second, false);
    // The opposite of the checkbox menu above: this command is run through the table although the
    // map leaves its enabling to others.
    EXPECT_TRUE(commands.performedSelectors().contains(QString(Action::selectAllNodes)));
}
