/*
 * Checks how a map collects change reports in a batch and when it tells its listeners. Recording
 * fakes write each call into one shared log, so the tests can compare the order across the editor,
 * the note pane, the outliner, the search and the notification centre. While a batch is open,
 * changes are kept as flags; the outermost end hands them out in a fixed order. The tests cover
 * nesting, loading, a map with no node editor, unbalanced calls and listeners that call back into
 * the map.
 */
#include "ModelFakes.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// A map with two central themes and a branch, watched by every kind of listener.
class MindMapChangeBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree is built before the listeners are attached, so creating it is not what the
        // tests see in the log.
        first = addTheme(map, QStringLiteral("first"));
        second = addTheme(map, QStringLiteral("second"));
        child = addChild(map, first);
        grandchild = addChild(map, child);
        map.setEnabled(true);
        attach();
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(MindMapStylesheetChangedNotification), &map,
            [this](const Notification &) { log.append(QStringLiteral("notification")); });
        // Drops whatever attaching has logged, so each test starts from an empty log.
        log.clear();
    }
    void TearDown() override
    {
        // The observer is registered with a centre that outlives the test, and its lambda uses the
        // log of this object.
        NotificationCenter::defaultCenter().removeObserver(this);
        detach();
    }
    // Called again with false by a test that needs the other listeners but no node editor.
    void attach(bool withEditor = true)
    {
        map.setNodeEditor(withEditor ? &editor : nullptr);
        map.setModelessEditor(&notes);
        map.setHierarchyListener(&outliner);
        map.setSearchListener(&search);
    }
    void detach()
    {
        map.setNodeEditor(nullptr);
        map.setModelessEditor(nullptr);
        map.setHierarchyListener(nullptr);
        map.setSearchListener(nullptr);
    }

    // Members are destroyed in reverse order, so the map goes first, then the recorders that write
    // to the log, and the log last.
    CallLog log;
    RecordingNodeEditor editor {&log};
    RecordingModelessEditor notes {&log, "notes"};
    RecordingHierarchyListener outliner {&log};
    RecordingSearchListener search {&log};
    MindMap map;
    MindMapNode *first = nullptr;
    MindMapNode *second = nullptr;
    MindMapNode *child = nullptr;
    MindMapNode *grandchild = nullptr;
};

TEST_F(MindMapChangeBatchTest, ForcedDispatchRunsEveryStepInOrder)
{
    map.setSelectedElement(child);
    // Selecting the topic has logged calls of its own, which are not part of the forced dispatch.
    log.clear();
    map.forceDispatchEvents();
    // The outliner appears twice as hierarchyChanged: first for the hierarchy step, and again
    // after the search step.
    const CallLog expected {
        "outliner.hierarchyChanged",
        "editor.selectedElementChanged",
        "notes.after element",
        "outliner.after element",
        "editor.updateElementTools nil",
        "editor.mindMapChanged",
        "editor.scrollElementVisible",
        "editor.mindMapChanged",
        "search.changed",
        "outliner.hierarchyChanged",
        "notification",
    };
    EXPECT_EQ(log, expected);
    // A forced dispatch leaves no batch open and no recorded change, so a later batch does not
    // repeat these steps.
    EXPECT_EQ(map.updateCount(), 0);
    EXPECT_EQ(map.lockedChanges(), 0u);
}

TEST_F(MindMapChangeBatchTest, OneDispatchPerOutermostBatch)
{
    map.beginUpdate();
    map.beginUpdate();
    map.setSelectedElement(child);
    map.setSelectedElement(second);
    // Reparenting within the batch is what puts the hierarchy step at the front of the later
    // dispatch.
    grandchild->setParent(second);
    map.updateElementTools(child);
    map.endUpdate();
    // The inner end only lowers the count; the selection changes were announced beforehand only.
    EXPECT_EQ(log,
              (CallLog {"notes.before nil", "outliner.before nil", "notes.before element",
                        "outliner.before element"}));
    log.clear();
    map.endUpdate();
    // Two selection changes lead to one round of after-calls, whereas each change had its own
    // before-call when it was made.
    EXPECT_EQ(log,
              (CallLog {"outliner.hierarchyChanged", "editor.selectedElementChanged",
                        "notes.after element", "outliner.after element",
                        "editor.updateElementTools nil", "editor.mindMapChanged"}));
    EXPECT_EQ(map.lockedChanges(), 0u);
}

TEST_F(MindMapChangeBatchTest, NothingIsToldWithoutANodeEditor)
{
    attach(false);
    map.beginUpdate();
    map.setSelectedElement(child);
    map.invalidateSearchMatches();
    map.elementInvalidated(child);
    map.endUpdate();
    map.forceDispatchEvents();
    // Only the immediate before-calls; no dispatch, no search update, no notification.
    EXPECT_EQ(log, (CallLog {"notes.before nil", "outliner.before nil"}));
}

TEST_F(MindMapChangeBatchTest, NothingIsToldWhileLoading)
{
    // The load cycle holds one batch open; topics read from a file are in their loading phase.
    ModelTestAccess::setLoadingState(map, 1);
    map.beginUpdate();
    MindMapNode *loaded = map.addNodeLoadingAtLocation({});
    loaded->setParent(second);
    loaded->setCollapsed(true);
    loaded->includeNodeUpdateState(NodeUpdateSize);
    map.hierarchyChanged();
    EXPECT_TRUE(log.isEmpty());
    // Just the hierarchy flag is set; the folding and the size update of the loading topic leave
    // no flag of their own.
    EXPECT_EQ(map.lockedChanges(), cHierarchyChanged);
    // Loading ends while the batch is still open, so the closing endUpdate can deliver the one
    // recorded change.
    ModelTestAccess::setLoadingState(map, 0);
    map.endUpdate();
    EXPECT_EQ(log, CallLog {"outliner.hierarchyChanged"});
}

TEST_F(MindMapChangeBatchTest, UnbatchedReportsGoStraightThrough)
{
    map.setSelectedElement(child);
    log.clear();

    // The grandchild is not the selected topic, so the editor just hears of a map change. The same
    // call for the selected child also updates the tools.
    map.updateElementTools(grandchild);
    EXPECT_EQ(log, CallLog {"editor.mindMapChanged"});
    log.clear();
    map.updateElementTools(child);
    EXPECT_EQ(log, (CallLog {"editor.mindMapChanged", "editor.updateElementTools element"}));
    log.clear();

    map.elementBoundsChanged(grandchild);
    // With no batch open the report goes out at once, and it also marks the layout as outdated.
    EXPECT_TRUE(map.needsLayout());
    map.invalidateSearchMatches();
    EXPECT_EQ(log,
              (CallLog {"editor.mindMapChanged", "editor.mindMapChanged", "search.changed",
                        "outliner.hierarchyChanged"}));
    log.clear();

    map.modelessAttributeChanged(child, 0);
    map.scrollSelectedElementVisible();
    EXPECT_EQ(log,
              (CallLog {"notes.attribute 0", "outliner.attribute", "editor.scrollElementVisible"}));
}

TEST_F(MindMapChangeBatchTest, SearchUpdateSurvivesTheScrollStepsOwnBatch)
{
    map.setSelectedElement(child);
    // Scrolling lays the map out in a batch of its own, which clears the record.
    editor.onScrollElementVisible = [this] {
        map.beginUpdate();
        map.endUpdate();
    };
    log.clear();
    map.beginUpdate();
    map.scrollSelectedElementVisible();
    map.invalidateSearchMatches();
    map.endUpdate();
    // The search step comes after the scroll step, so it must still run although the batch inside
    // the scroll has reset the recorded flags by then.
    EXPECT_EQ(log,
              (CallLog {"outliner.hierarchyChanged", "editor.scrollElementVisible",
                        "editor.mindMapChanged", "search.changed", "outliner.hierarchyChanged"}));
}

TEST_F(MindMapChangeBatchTest, UnbalancedEndStopsDispatchUntilRebalanced)
{
    map.endUpdate();
    map.endUpdate();
    // The count may drop below zero. The pair further down goes from -2 to -1 and back, never
    // reaching an end that dispatches, so both reports stay recorded.
    EXPECT_EQ(map.updateCount(), -2);
    map.elementInvalidated(child);
    map.beginUpdate();
    map.hierarchyChanged();
    map.endUpdate();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(map.lockedChanges(), cMindMapChanged | cHierarchyChanged);
    map.beginUpdate();
    map.beginUpdate();
    // Two begins bring the count back to 0, and reports go straight through again. Beginning does
    // not send what was recorded before, so the log holds just the new report.
    EXPECT_EQ(map.updateCount(), 0);
    map.elementInvalidated(child);
    EXPECT_EQ(log, CallLog {"editor.mindMapChanged"});
}

TEST_F(MindMapChangeBatchTest, CancellingEditorModesDoesNotRecurse)
{
    map.setSelectedElement(child);
    int calls = 0;
    MindMapNode *inner = child;
    // The editor calls back into the same command while it runs. The count of 1 shows that the
    // inner call does not reach the editor again, which would otherwise go on without end.
    editor.onCancelEditorModes = [&] {
        ++calls;
        inner = map.cancelEditorModes();
    };
    EXPECT_EQ(map.cancelEditorModes(), child);
    EXPECT_EQ(calls, 1);

    // The focus moved while the editor finished its modes: there is no topic to work on.
    editor.onCancelEditorModes = [&] {
        map.setSelectedElement(second);
    };
    EXPECT_EQ(map.cancelEditorModes(), nullptr);
    editor.onCancelEditorModes = nullptr;
    // A topic is still selected here, so the null result comes from the map being disabled.
    map.setEnabled(false);
    EXPECT_EQ(map.cancelEditorModes(), nullptr);
}

TEST_F(MindMapChangeBatchTest, CommittingTheNotePaneDoesNotRecurse)
{
    map.setSelectedElement(child);
    // The note pane asks for another commit from within the commit. Each listener is still called
    // once, and the outliner's call is not lost.
    notes.onBeforeChangingSelection = [this] {
        map.commitModelessEditor();
    };
    log.clear();
    map.commitModelessEditor();
    EXPECT_EQ(log, (CallLog {"notes.before element", "outliner.before element"}));
    notes.onBeforeChangingSelection = nullptr;
}

TEST_F(MindMapChangeBatchTest, StartingToEditANewTopicSelectsIt)
{
    map.startEditingNewNode(grandchild, MindMapUndoState::fromBytes("state"));
    EXPECT_EQ(map.selectedElement(), grandchild);
    // The undo state given to the map reaches the editor unchanged, and this call comes after
    // those the selection change has logged.
    EXPECT_EQ(log.constLast(), QStringLiteral("editor.startEditingNewNode state"));
}

} // namespace
