/*
 * Shows one mind map in an Outline page and in a map editor side by side, and checks that work
 * done in either reaches the model and the other view. The editor passes hierarchy changes on to
 * the page, whose adapter turns the topics into tree rows. Tests act through keys, clicks, drops
 * or named actions, then compare the visible rows, the topics' children and the number of undo
 * steps. That count is meaningful only because the fixture empties the undo stack once the map is
 * built.
 */
#include "app/DropEvents.h"
#include "app/inspector/outline/OutlinerViewController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/Popover.h"
#include "app/editor/actionbars/DatePickerViewController.h"
#include "app/inspector/NoteWindowController.h"
#include "app/inspector/outline/OutlineCellView.h"
#include "app/inspector/outline/OutlineViewAdapter.h"
#include "app/inspector/outline/OutlinerSearchBarController.h"
#include "app/kit/ActionNames.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Main > a (a1, a2), b, c, shown in the Outline page beside a map view.
class OutlinerTest : public ::testing::Test
{
protected:
    OutlinerTest()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        theme = map.centralThemes().constFirst().get();
        a = addChild(map, theme, QStringLiteral("a"));
        a1 = addChild(map, a, QStringLiteral("a1"));
        a2 = addChild(map, a, QStringLiteral("a2"));
        b = addChild(map, theme, QStringLiteral("b"));
        c = addChild(map, theme, QStringLiteral("c"));
        map.setEnabled(true);
        map.validateElementStates();
        // Building the map must not count as user steps, so undoSteps() starts at 0 in each test.
        map.undoManager()->removeAllActions();

        view = new MindMapEditor;
        view->setMindMap(&map);
        page = new OutlinerViewController(&map);
        // From here on the page learns of structural changes through the editor, so tests seldom
        // have to refresh it themselves.
        view->setHierarchyListener(page);
        auto *layout = new QVBoxLayout(&window);
        // Adding the widgets to the layout makes the window their parent, and the window deletes
        // them.
        layout->addWidget(page);
        layout->addWidget(view);
        window.resize(400, 700);
        // The rows need real geometry, because later tests click and drop at positions taken from
        // visualRect.
        window.show();
        page->setHidden(false);
        // Fills the outline for the first time, after the page has been made visible.
        page->hierarchyChanged();
    }
    // The window deletes the page and the editor only after this body. Unhooking them first keeps
    // the editor from reaching a deleted page or using the map while it is torn down.
    ~OutlinerTest() override
    {
        view->setHierarchyListener(nullptr);
        view->setMindMap(nullptr);
    }

    OutlineViewAdapter *adapter() const { return page->adapter(); }
    QTreeView *outline() const { return page->outlineView(); }
    // Look the index up again for each use: a hierarchy change rebuilds the rows, so a kept
    // QModelIndex may no longer be valid.
    QModelIndex indexOf(const MindMapElement *element) const
    {
        return adapter()->indexForElement(element);
    }
    QStringList childTexts(const MindMapNode *node) const
    {
        QStringList texts;
        for (const MindMapNode *child : node->children())
            texts.append(child->textAsPlainText());
        return texts;
    }
    // The rows the outline shows, top to bottom, indented by level.
    QStringList shownRows() const
    {
        QStringList rows;
        // Starts at the row in the viewport's top left corner, so the list is complete only while
        // the outline is not scrolled. indexBelow skips the children of collapsed rows and returns
        // an invalid index after the last row, which ends the loop.
        for (QModelIndex index = outline()->indexAt(QPoint(1, 1)); index.isValid();
             index = outline()->indexBelow(index)) {
            int level = 0;
            // Each ancestor adds one dot: a1 lies below a and Main and is listed as "..a1".
            for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
                ++level;
            rows.append(QString(level, QLatin1Char('.')) + index.data().toString());
        }
        return rows;
    }
    // Changing the current row also selects the topic in the map, so commands that follow act on
    // it.
    void select(const MindMapNode *node)
    {
        outline()->setFocus();
        outline()->setCurrentIndex(indexOf(node));
    }
    // Return commits on the next turn of the event loop.
    static void pressReturn(QLineEdit *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QLineEdit *openEditor() const
    {
        // An editor may open on a later turn of the event loop, so pending events run first. The
        // result is null when no editing is going on.
        QCoreApplication::processEvents();
        return adapter()->currentEditor();
    }
    qsizetype undoSteps() const { return map.undoManager()->undoCount(); }
    bool validate(const QString &selector) const { return page->validateAction(selector); }

    // Hands the row's drag data straight to the drop handler, without simulating mouse moves. A
    // failed assertion here leaves only this helper, not the test that called it.
    void drag(const MindMapNode *node, const QPoint &target)
    {
        std::unique_ptr<QMimeData> data(adapter()->mimeData({indexOf(node)}));
        ASSERT_NE(data, nullptr);
        sendDrop(outline()->viewport(), *data, target);
    }
    // One pixel below the row's top edge counts as dropping before the row, whereas middleOf()
    // gives a drop onto it.
    QPoint upperEdgeOf(const MindMapNode *node) const
    {
        return outline()->visualRect(indexOf(node)).topLeft() + QPoint(40, 1);
    }
    QPoint middleOf(const MindMapNode *node) const
    {
        return outline()->visualRect(indexOf(node)).center();
    }

    // Declared before the window so that it is destroyed after the window and the widgets in it,
    // which point to this map.
    MindMap map;
    QWidget window;
    MindMapEditor *view = nullptr;
    OutlinerViewController *page = nullptr;
    MindMapNode *theme = nullptr;
    MindMapNode *a = nullptr;
    MindMapNode *a1 = nullptr;
    MindMapNode *a2 = nullptr;
    MindMapNode *b = nullptr;
    MindMapNode *c = nullptr;
};

} // namespace

TEST_F(OutlinerTest, ShowsTheTreeAndKeepsCollapsedBranchesAcrossRefreshes)
{
    EXPECT_TRUE(page->enabled());
    EXPECT_EQ(shownRows(), QStringList({"Main", ".a", "..a1", "..a2", ".b", ".c"}));
    EXPECT_EQ(outline()->indentation(), OutlineViewAdapter::HierarchyIndentation);

    // Collapsing in the outline is the outline's alone.
    outline()->collapse(indexOf(a));
    // The outline keeps its own flag on the topic, apart from the one the map view uses. That is
    // why the state survives when rows are rebuilt.
    EXPECT_TRUE(a->outlineCollapsed());
    EXPECT_FALSE(a->collapsed());
    EXPECT_EQ(shownRows(), QStringList({"Main", ".a", ".b", ".c"}));

    // A hierarchy change rebuilds the rows; the branch stays collapsed, also under a collapsed
    // parent.
    addChild(map, a1, QStringLiteral("deep"));
    // The row of a1 is hidden below its collapsed parent, so the flag is set on the topic instead
    // of through the outline.
    a1->setOutlineCollapsed(true);
    map.hierarchyChanged();
    EXPECT_EQ(shownRows(), QStringList({"Main", ".a", ".b", ".c"}));
    outline()->expand(indexOf(a));
    // The new topic "deep" is missing from the list because a1 is still collapsed.
    EXPECT_EQ(shownRows(), QStringList({"Main", ".a", "..a1", "..a2", ".b", ".c"}));
    EXPECT_TRUE(a1->outlineCollapsed());

    // The map's selection follows into the outline and back.
    map.setSelectedElement(b);
    EXPECT_EQ(adapter()->selectedElement(), b);
    outline()->setCurrentIndex(indexOf(c));
    EXPECT_EQ(map.selectedElement(), c);

    // Row heights come from the model: 18, or 32 with a date.
    EXPECT_EQ(outline()->visualRect(indexOf(b)).height(), OutlineViewAdapter::RowHeight);
    // applyDate works on the map's selected topic, and the step above had moved the selection to
    // c.
    map.setSelectedElement(b);
    map.applyDate(QDateTime(QDate(2026, 3, 15), QTime(18, 30)));
    EXPECT_EQ(outline()->visualRect(indexOf(b)).height(), OutlineViewAdapter::DateRowHeight);

    // A cleared map empties the outline.
    map.setEnabled(false);
    page->hierarchyChanged();
    EXPECT_EQ(adapter()->rowCount(), 0);
}

TEST_F(OutlinerTest, EditingCommitsOneUndoStepOnlyForANewText)
{
    // The stored string carries markers that the editor does not show. Committing "Main" unchanged
    // must therefore leave the topic alone, even though it differs from the stored string.
    theme->setText(QStringLiteral("\\*Main\\*"), 2);
    map.undoManager()->removeAllActions();
    select(theme);
    outline()->edit(indexOf(theme));
    QLineEdit *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Main"));
    pressReturn(editor);
    EXPECT_EQ(undoSteps(), 0);

    outline()->edit(indexOf(b));
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The surrounding spaces and the line break are dropped on commit, leaving "renamed".
    editor->setText(QStringLiteral("  renamed\n"));
    pressReturn(editor);
    EXPECT_EQ(b->textAsPlainText(), QStringLiteral("renamed"));
    EXPECT_EQ(b->textFormat(), 1u);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("undoable_op_edit_text"));

    // Escape on an existing topic only abandons the edit.
    outline()->edit(indexOf(c));
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("dropped"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(c->textAsPlainText(), QStringLiteral("c"));
    // Still the one step from renaming b; the abandoned edit added none.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(OutlinerTest, AddedTopicIsNamedInOneStepOrLeavesNoTraceOnEscape)
{
    select(b);
    ASSERT_TRUE(validate(Action::addChildNode));
    page->performAction(Action::addChildNode, nullptr);
    QLineEdit *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The new topic is in the model while its name is still being typed, so Escape has to take it
    // out again.
    EXPECT_EQ(b->childCount(), 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(b->childCount(), 0);
    EXPECT_EQ(undoSteps(), 0);
    // Main, a, a1, a2, b and c are the six topics the fixture made.
    EXPECT_EQ(map.nodes().size(), 6);

    select(b);
    page->performAction(Action::addSiblingNode, nullptr);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("new"));
    pressReturn(editor);
    // A sibling is placed directly after the selected topic, here between b and c.
    EXPECT_EQ(childTexts(theme), QStringList({"a", "b", "new", "c"}));
    // Adding and naming make up a single step, so the one undo below removes the whole topic and
    // not just its name.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(map.undoManager()->undoActionName(), localized("action_add_topic"));
    map.undoManager()->undo();
    EXPECT_EQ(map.centralThemes().constFirst()->childCount(), 3);
}

TEST_F(OutlinerTest, CommandsMoveTopicsWhereTheyBelong)
{
    struct Case
    {
        const char *selector;
        const char *topic;
        // The theme's children after the command, starting from a, b, c with a1 below a. Moving
        // swaps a topic with its neighbour, while ordering changes its level: a1 moved up a level
        // lands right after its former parent a.
        QStringList themeChildren;
    };
    const QList<Case> cases = {
        {"moveDown:", "b", {"a", "c", "b"}},
        {"moveUp:", "b", {"b", "a", "c"}},
        {"orderDownSelectedNode:", "b", {"a", "c"}}, // b becomes a's last child
        {"orderUpSelectedNode:", "a1", {"a", "a1", "b", "c"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.selector);
        // Every case gets a map of its own, because a moved topic would change the starting order
        // of the next case.
        MindMap fresh;
        fresh.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        MindMapNode *root = fresh.centralThemes().constFirst().get();
        MindMapNode *first = addChild(fresh, root, QStringLiteral("a"));
        addChild(fresh, first, QStringLiteral("a1"));
        addChild(fresh, root, QStringLiteral("b"));
        addChild(fresh, root, QStringLiteral("c"));
        fresh.setEnabled(true);
        OutlinerViewController outliner(&fresh);
        // No editor takes part here, so the page listens to the map directly.
        fresh.setHierarchyListener(&outliner);
        outliner.setHidden(false);
        outliner.hierarchyChanged();
        MindMapNode *topic = nullptr;
        // Topics are found by their text, which works because no two in this map share one.
        for (const auto &node : fresh.nodes()) {
            if (node->textAsPlainText() == QLatin1String(test.topic))
                topic = node.get();
        }
        ASSERT_NE(topic, nullptr);
        outliner.outlineView()->setCurrentIndex(outliner.adapter()->indexForElement(topic));
        ASSERT_TRUE(outliner.validateAction(QLatin1String(test.selector)));
        outliner.performAction(QLatin1String(test.selector), nullptr);
        EXPECT_EQ(childTexts(root), test.themeChildren);
        EXPECT_EQ(fresh.undoManager()->undoCount(), 1);
        // The page was declared after the map and is destroyed first, so the map must not keep
        // pointing to it.
        fresh.setHierarchyListener(nullptr);
    }
    if (HasFailure())
        return;

    // The last child cannot move down; the first cannot move up.
    select(c);
    EXPECT_FALSE(validate(QStringLiteral("moveDown:")));
    select(a);
    EXPECT_FALSE(validate(QStringLiteral("moveUp:")));
}

TEST_F(OutlinerTest, DraggingMovesRowsAndRefusesTheOwnSubtreeAndPlace)
{
    // Dropped on a row: the last child of that topic.
    drag(c, middleOf(a1));
    // As c now lies below a1, the theme keeps only a and b for the next drop.
    EXPECT_EQ(childTexts(a1), QStringList({"c"}));
    EXPECT_EQ(undoSteps(), 1);

    // Dropped above a row: just before it.
    drag(b, upperEdgeOf(a));
    EXPECT_EQ(childTexts(theme), QStringList({"b", "a"}));
    EXPECT_EQ(undoSteps(), 2);

    // Into its own subtree, onto itself and onto its own place: refused.
    drag(a, middleOf(a1));
    drag(a, middleOf(a));
    // Dropping a1 before itself would change nothing, so it must not leave an empty undo step.
    drag(a1, upperEdgeOf(a1));
    EXPECT_EQ(childTexts(theme), QStringList({"b", "a"}));
    EXPECT_EQ(childTexts(a), QStringList({"a1", "a2"}));
    EXPECT_EQ(undoSteps(), 2);

    // No dragging in a read-only outline.
    page->setReadOnly(true);
    // Without drag data Qt does not start a drag, so returning null is how the adapter refuses
    // one.
    EXPECT_EQ(adapter()->mimeData({indexOf(b)}), nullptr);
}

TEST_F(OutlinerTest, SearchShowsAFlatMatchListAndClearingRestoresTheTree)
{
    // Collapsed on purpose: the match list must still reach a1 and a2 inside the branch, and the
    // collapse must be back after the search.
    outline()->collapse(indexOf(a));
    page->startSearch();
    QTest::keyClicks(page->searchBar()->searchField(), QStringLiteral("a"));
    ASSERT_TRUE(adapter()->showsSearchMatches());
    // "a" occurs in Main, a, a1 and a2 but not in b or c. The rows have no dots because matches
    // are listed without parents.
    EXPECT_EQ(shownRows(), QStringList({"Main", "a", "a1", "a2"}));
    EXPECT_EQ(outline()->indentation(), 0);
    select(a1);
    // Commands that depend on a place in the tree are off in the flat list, and so is dragging;
    // copying needs only the topic itself.
    EXPECT_FALSE(validate(Action::addChildNode));
    EXPECT_FALSE(validate(QStringLiteral("moveUp:")));
    EXPECT_FALSE(validate(Action::expand));
    EXPECT_TRUE(validate(Action::copy));
    EXPECT_EQ(adapter()->mimeData({indexOf(a1)}), nullptr);

    page->cancelSearch();
    EXPECT_FALSE(adapter()->showsSearchMatches());
    EXPECT_EQ(shownRows(), QStringList({"Main", ".a", ".b", ".c"}));
}

TEST_F(OutlinerTest, NoRowMeansNoCommands)
{
    // This clears the selected rows but not the view's current index, so the commands have to go
    // by the selection.
    outline()->selectionModel()->clearSelection();
    for (const char *selector :
         {"addChildNode:", "addSiblingNode:", "insertSiblingNode:", "cut:", "copy:", "paste:",
          "delete:", "moveUp:", "moveDown:", "orderUpSelectedNode:", "orderDownSelectedNode:",
          "showDatePickerPanel:"})
        EXPECT_FALSE(validate(QLatin1String(selector))) << selector;
    // Without the focus nothing is offered to the menus.
    select(b);
    // The row of b stays selected, so only the missing focus can be the reason for the refusal
    // below.
    view->setFocus();
    EXPECT_FALSE(page->validateUserInterfaceItem(UIValidator(Action::addChildNode, 0), nullptr));
}

// The central theme, selected in the map, clicked in the outline: the click only moves the focus
// there (no renaming starts), and the row's commands are offered as the map offers them.
TEST_F(OutlinerTest, AFirstClickOnTheSelectedRowSelectsWithoutRenaming)
{
    map.setSelectedElement(theme);
    window.activateWindow();
    view->setFocus();
    // Window activation and focus changes arrive as events, so they are processed before the focus
    // is checked.
    QCoreApplication::processEvents();
    if (!view->hasFocus())
        GTEST_SKIP() << "the platform does not focus widgets";
    ASSERT_EQ(adapter()->selectedElement(), theme);
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, middleOf(theme));
    // Renaming would start once a double click can no longer come.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(adapter()->currentEditor(), nullptr);
    EXPECT_TRUE(outline()->hasFocus());
    for (const char *selector : {"cut:", "copy:", "delete:", "collapse:", "collapseChildren:",
                                 "fullCollapse:", "expand:", "expandChildren:", "fullExpand:"})
        EXPECT_TRUE(
            page->validateUserInterfaceItem(UIValidator(QLatin1String(selector), 0), nullptr))
            << selector;

    // A second click on it, now that the outline has the focus, renames it.
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, middleOf(theme));
    // The outline waits out a possible double click before it opens the editor, hence polling for
    // up to five seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return adapter()->currentEditor() != nullptr; }, 5000));
    // Closes the editor so that it is not still open when the fixture is torn down.
    adapter()->cancelEditing();
}

// A branch cut in the map and pasted onto the theme is listed with its texts at once, before
// the map is laid out again.
TEST_F(OutlinerTest, APastedBranchShowsItsTextsRightAway)
{
    map.setSelectedElement(a);
    map.cut();
    map.setSelectedElement(theme);
    map.paste();
    // The branch returns as the theme's last child with its own children below it. The test asks
    // for no refresh, so cut and paste must have updated the rows themselves.
    EXPECT_EQ(shownRows(), QStringList({"Main", ".b", ".c", ".a", "..a1", "..a2"}));
}

TEST_F(OutlinerTest, DatePopoverPicksTheDayAndClears)
{
    map.setSelectedElement(b);
    map.applyDate(QDateTime(QDate(2026, 3, 15), QTime(18, 30)));
    select(b);
    page->performAction(Action::showDatePickerPanel, nullptr);
    Popover *popover = adapter()->datePickerPopover();
    ASSERT_NE(popover, nullptr);
    auto *picker = qobject_cast<DatePickerViewController *>(popover->contentWidget());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 3, 15));
    picker->pickDate();
    // Picking takes only the day from the calendar, so the earlier 18:30 becomes midnight.
    EXPECT_EQ(b->date(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    EXPECT_EQ(adapter()->datePickerPopover(), nullptr);

    page->performAction(Action::showDatePickerPanel, nullptr);
    // The first popover is gone after the pick, so the picker has to be fetched again from the new
    // one.
    picker
        = qobject_cast<DatePickerViewController *>(adapter()->datePickerPopover()->contentWidget());
    picker->clearDate();
    EXPECT_FALSE(b->hasDate());
    EXPECT_EQ(outline()->visualRect(indexOf(b)).height(), OutlineViewAdapter::RowHeight);
}

TEST_F(OutlinerTest, CheckboxAndNoteButtonsAct)
{
    b->setCheckboxMode(1);
    b->setNote(QStringLiteral("remember"), 1);
    // The checkbox and the note were set directly on the topic, so the outline is told to rebuild
    // its rows before they are measured.
    map.hierarchyChanged();
    ASSERT_TRUE(adapter()->hasCheckboxes());
    const QStyleOptionViewItem option = [this] {
        QStyleOptionViewItem item;
        item.initFrom(outline());
        item.rect = outline()->visualRect(indexOf(b));
        return item;
    }();
    // The layout is based on the row's rectangle in the viewport, so the centres of its parts can
    // be clicked there without conversion.
    const OutlineCellView::Layout layout
        = adapter()->cellView()->layoutForRow(indexOf(b), option.rect, outline()->font());
    // An empty rectangle would mean the part is not shown, and the clicks below would hit
    // something else.
    ASSERT_FALSE(layout.progressIcon.isEmpty());
    ASSERT_FALSE(layout.noteButton.isEmpty());
    // Every row keeps the icon column, so the texts line up.
    EXPECT_EQ(adapter()
                  ->cellView()
                  ->layoutForRow(indexOf(c), outline()->visualRect(indexOf(c)), outline()->font())
                  .text.left(),
              layout.text.left());

    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, layout.progressIcon.center());
    // One click takes the unchecked topic straight to 100 percent, as a single undo step.
    EXPECT_EQ(b->progress(), 100);
    EXPECT_EQ(undoSteps(), 1);

    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, layout.noteButton.center());
    // The note sheet is looked up by type among the window's descendants, as the page hands out no
    // pointer to it here.
    auto *sheet = window.findChild<NoteWindowController *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->node(), b);
    sheet->cancelButtonClick();

    page->setReadOnly(true);
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, layout.progressIcon.center());
    EXPECT_EQ(b->progress(), 100);
    // In the read-only outline the same click changes neither the progress nor the undo count.
    EXPECT_EQ(undoSteps(), 1);
}
