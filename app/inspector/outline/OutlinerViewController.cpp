/*
 * Shows the map as an outline page of the inspector, with a search bar above a tree view, a
 * context menu and shortcuts. The adapter keeps the rows, the editing and the hidden, enabled and
 * read-only states, and the page largely forwards to it. Commands run through one table whose rows
 * pair a selector with a handler and a rule. validateAction gathers a state from the map and the
 * adapter and asks the rule; performAction runs the handler without asking, so callers validate
 * first. Handlers change the map or the tree view, and after a new topic the page syncs the
 * selected row and opens its editor.
 */
#include "app/inspector/outline/OutlinerViewController.h"

#include "app/inspector/outline/OutlineViewAdapter.h"
#include "app/inspector/outline/OutlinerSearchBarController.h"
#include "app/inspector/outline/SearchBarContainer.h"
#include "app/kit/ActionNames.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The page's own commands beside the shared ones.
namespace OutlinerAction {
inline constexpr QLatin1String moveUp("moveUp:");
inline constexpr QLatin1String moveDown("moveDown:");
// The two full variants are also template arguments by reference in the command table, which needs
// objects with static storage, not bare literals.
inline constexpr QLatin1String fullCollapse("fullCollapse:");
inline constexpr QLatin1String fullExpand("fullExpand:");
} // namespace OutlinerAction

// A topic's place among its siblings; central themes are siblings of each other.
qsizetype siblingIndex(MindMap *map, MindMapNode *node)
{
    if (node->parent())
        return node->indexInParent();
    // Without a parent the node is looked up by address among the central themes: the third theme
    // gives 2, and a node that is not among them gives -1.
    const auto &themes = map->centralThemes();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        if (themes.at(i).get() == node)
            return i;
    }
    return -1;
}

qsizetype siblingCount(MindMap *map, MindMapNode *node)
{
    // The same split as in siblingIndex, so that the two results can be compared: the last sibling
    // has the index count - 1.
    return node->parent() ? node->parent()->childCount() : map->centralThemes().size();
}

} // namespace

void OutlineTreeView::keyPressEvent(QKeyEvent *event)
{
    // Delete and Backspace delete the row's element, unless a cell is being edited.
    if (state() != EditingState
        && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && event->modifiers() == Qt::NoModifier) {
        // The page is the outline's direct parent widget. Under any other parent the cast gives
        // null and the key takes the normal tree view path.
        auto *page = qobject_cast<OutlinerViewController *>(parentWidget());
        // Resolved once: the keys are pressed often.
        static const CommandId forward(Action::deleteForward);
        static const CommandId backward(Action::deleteBackward);
        const CommandId selector = event->key() == Qt::Key_Delete ? forward : backward;
        if (page && page->enabled()) {
            if (page->validateAction(selector))
                page->performAction(selector, this);
            // An enabled page consumes the key even when the rule refuses the command, so a
            // refused delete does not go on to the tree view. A disabled page lets the key
            // through.
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void OutlineTreeView::focusInEvent(QFocusEvent *event)
{
    // Written on every focus gain, so a later gain by keyboard or by code clears a flag that an
    // earlier click left behind.
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    QTreeView::focusInEvent(event);
}

void OutlineTreeView::mousePressEvent(QMouseEvent *event)
{
    // The application hands the focus over before the press arrives, or (for presses sent
    // straight to the outline) not at all.
    m_clickFocused = m_focusedByMouse || !hasFocus();
    // The flag counts for one press only. The next press on the outline, which now has the focus,
    // leaves m_clickFocused false and may start editing.
    m_focusedByMouse = false;
    QTreeView::mousePressEvent(event);
}

// Qt passes SelectedClicked for a click on a row that is already selected. If that same click also
// brought the focus, it must not open the editor, so the trigger is replaced by NoEditTriggers; a
// second click then edits. Other triggers, such as a double click, pass unchanged.
bool OutlineTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The cell still sees the click (its checkbox and note buttons act on it).
    if (trigger == SelectedClicked && m_clickFocused)
        return QTreeView::edit(index, NoEditTriggers, event);
    return QTreeView::edit(index, trigger, event);
}

// The order matters: the outline must exist before buildContextMenu, which adds actions to it and
// connects to its signals, and before the adapter is given the view.
OutlinerViewController::OutlinerViewController(MindMap *mindMap, QWidget *parent)
    : InspectorPageViewController(parent)
    , m_mindMap(mindMap)
    , m_adapter(new OutlineViewAdapter(mindMap, this))
{
    m_adapter->setDarkMode(isAppInDarkMode());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_searchBar = new OutlinerSearchBarController(mindMap, this);
    // Adding the bar to the page's layout makes it a child widget of the page, which thereby takes
    // the ownership that view() hands to its caller. The controller itself is owned as a QObject
    // child.
    layout->addWidget(m_searchBar->view());
    m_outlineView = new OutlineTreeView(this);
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    layout->addWidget(m_outlineView, 1);
    // Giving the page the focus puts it on the outline, not on the search field.
    setFocusProxy(m_outlineView);
    if (layoutDirection() == Qt::RightToLeft)
        m_outlineView->setLayoutDirection(Qt::RightToLeft);
    buildContextMenu();
    m_adapter->setOutlineView(m_outlineView);
    m_searchBar->setEnabled(true);
    // The callback captures this, so the registration must not outlive the page; the destructor
    // removes it.
    NotificationCenter::defaultCenter().addObserver(
        this, OutlinerSearchBarController::FocusOutlineNotification, m_searchBar,
        [this](const Notification &) { focusOutliner(); });
}

OutlinerViewController::~OutlinerViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The adapter and the outline are children, deleted only after this body has run. Detaching
    // them here keeps the adapter from working on a view that is being destroyed.
    m_adapter->setOutlineView(nullptr);
}

void OutlinerViewController::buildContextMenu()
{
    struct Item
    {
        // Null marks a separator; the other fields are then unused.
        const char *titleKey;
        QString selector;
        QKeySequence shortcut;
    };
    // On macOS Qt maps CTRL to the Command key and META to the Control key. An empty shortcut
    // makes the item reachable through the menu only, as far as this menu is concerned.
    const QList<Item> items = {
        {"node_editor_add_child_topic", Action::addChildNode,
         QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"action_add_sibling_topic", Action::addSiblingNode,
         QKeySequence(Qt::CTRL | Qt::META | Qt::Key_Return)},
        {"insert_sibling_topic", Action::insertSiblingNode, {}},
        {nullptr, {}, {}},
        {"topic_menu_cut", Action::cut, {}},
        {"action_copy", Action::copy, {}},
        {"action_paste", Action::paste, {}},
        {"action_delete", Action::delete_, {}},
        {nullptr, {}, {}},
        {"action_move_up", OutlinerAction::moveUp, QKeySequence(Qt::META | Qt::Key_Up)},
        {"action_move_down", OutlinerAction::moveDown, QKeySequence(Qt::META | Qt::Key_Down)},
        {"action_order_up_in_hierarchy", Action::orderUpSelectedNode,
         QKeySequence(Qt::CTRL | Qt::META | Qt::Key_Left)},
        {"action_order_down_in_hierarchy", Action::orderDownSelectedNode,
         QKeySequence(Qt::CTRL | Qt::META | Qt::Key_Right)},
        {nullptr, {}, {}},
        {"action_set_date", Action::showDatePickerPanel, {}},
    };
    m_contextMenu = new QMenu(this);
    for (const Item &item : items) {
        if (!item.titleKey) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction *action = m_contextMenu->addAction(localized(item.titleKey));
        const CommandId selector(item.selector);
        ActionDispatch::setCommand(action, selector);
        action->setShortcut(item.shortcut);
        // With WidgetShortcut the keys fire only while a widget holding the action has the focus,
        // so they do not take the same keys from the search field.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The rule is asked again at the trigger because a shortcut arrives without the menu
        // having opened, and the selection may have changed since the last check. The selector is
        // captured by value, as the item list is gone by then.
        connect(action, &QAction::triggered, this, [this, selector, action] {
            if (validateAction(selector))
                performAction(selector, action);
        });
        // The keys work while the outline has the focus.
        if (!item.shortcut.isEmpty())
            m_outlineView->addAction(action);
    }
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : m_contextMenu->actions()) {
            const CommandId selector = ActionDispatch::command(action);
            // Separators were never given a command, so they are skipped here.
            if (selector.isValid())
                action->setEnabled(validateAction(selector));
        }
    });
    m_outlineView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outlineView, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        // The row under the pointer becomes current before the menu opens, since aboutToShow
        // validates against the selected element. A click below the last row keeps the current
        // row, and the menu then acts on that one.
        const QModelIndex index = m_outlineView->indexAt(point);
        if (index.isValid())
            m_outlineView->setCurrentIndex(index);
        // For a scroll area such as the tree view, Qt reports the point in viewport coordinates,
        // so it is mapped from the viewport and not from the view.
        m_contextMenu->popup(m_outlineView->viewport()->mapToGlobal(point));
    });
}

bool OutlinerViewController::hidden() const
{
    return m_adapter->hidden();
}

void OutlinerViewController::setHidden(bool hidden)
{
    InspectorPageViewController::setHidden(hidden);
    m_adapter->setHidden(hidden);
}

bool OutlinerViewController::readOnly() const
{
    return m_adapter->readOnly();
}

void OutlinerViewController::setReadOnly(bool readOnly)
{
    m_adapter->setReadOnly(readOnly);
}

bool OutlinerViewController::enabled() const
{
    return m_adapter->enabled();
}

// The search bar is switched together with the adapter. setReadOnly leaves the bar alone, so the
// read-only state does not disable searching.
void OutlinerViewController::setEnabled(bool enabled)
{
    m_adapter->setEnabled(enabled);
    m_searchBar->setEnabled(enabled);
}

void OutlinerViewController::windowWillClose()
{
    InspectorPageViewController::windowWillClose();
    // An open editor is cancelled before the adapter is hidden. From then on validateAction
    // refuses every command, because it checks the adapter's hidden state first.
    m_adapter->cancelEditing();
    m_adapter->setHidden(true);
}

void OutlinerViewController::startSearch()
{
    m_searchBar->startSearch();
}

void OutlinerViewController::cancelSearch()
{
    m_searchBar->clearSearch();
}

void OutlinerViewController::focusOutliner()
{
    // A reason other than the mouse also makes focusInEvent clear m_focusedByMouse, so the next
    // click counts as one on a focused outline.
    m_outlineView->setFocus(Qt::OtherFocusReason);
    // Without a selection the first row becomes current, so that the arrow keys and commands have
    // a row to start from. An empty outline only gets the focus.
    if (!m_outlineView->selectionModel()->hasSelection() && m_adapter->rowCount() > 0)
        m_outlineView->setCurrentIndex(m_adapter->index(0, 0));
}

void OutlinerViewController::hierarchyChanged()
{
    if (!m_mindMap)
        return;
    // If the enabled state still matches the map's, a refresh is enough. Otherwise the page's own
    // setEnabled is used, which brings the search bar along with the adapter.
    if (m_adapter->enabled() == m_mindMap->enabled())
        m_adapter->refreshOutline();
    else
        setEnabled(m_mindMap->enabled());
}

bool OutlinerViewController::isFocused() const
{
    return m_outlineView->hasFocus();
}

void OutlinerViewController::beforeChangingSelection(MindMapElement *)
{
    // Runs before the map's selection moves, so an open editor does not stay on a row that is
    // about to lose the selection.
    m_adapter->cancelEditing();
}

void OutlinerViewController::afterChangingSelection(MindMapElement *)
{
    m_adapter->autoSyncSelectedElement();
}

void OutlinerViewController::dropSelection()
{
    // Disables the adapter and the search bar. A later hierarchyChanged enables them again if the
    // map is enabled.
    setEnabled(false);
}

void OutlinerViewController::attributeChanged(MindMapElement *element, quint64)
{
    // A note added or removed elsewhere changes the row's note button.
    if (element && m_outlineView)
        m_outlineView->viewport()->update();
}

MindMapElement *OutlinerViewController::selectedElement() const
{
    return m_adapter->selectedElement();
}

MindMapNode *OutlinerViewController::selectedNode() const
{
    return m_adapter->selectedNode();
}

// The page's handlers and rules; they reach the page's private steps.
struct OutlinerCommands
{
    using O = OutlinerViewController;
    using State = OutlinerCommandState;

    // The selector is a template argument so that one body serves several table rows while each
    // row still holds a plain function pointer.
    template<const QLatin1String &selector> static void addNode(O &page, QObject *)
    {
        page.addNode(selector);
    }
    template<const QLatin1String &selector> static void expandOrCollapse(O &page, QObject *)
    {
        page.expandOrCollapse(selector);
    }
    // The step is -1 for up and +1 for down.
    template<int step> static void move(O &page, QObject *) { page.moveSelected(step); }

    // The element's commands act on the row's element, made the map's selection first.
    template<void (MindMap::*method)()> static void onElement(O &page, QObject *)
    {
        MindMapElement *element = page.selectedElement();
        if (!element)
            return;
        page.m_mindMap->setSelectedElement(element);
        (page.m_mindMap->*method)();
    }
    static void deleteAlt(O &page, QObject *)
    {
        MindMapNode *node = page.selectedNode();
        if (!node)
            return;
        page.m_mindMap->setSelectedNode(node);
        page.m_mindMap->deleteAlt();
    }
    static void paste(O &page, QObject *)
    {
        MindMapNode *node = page.selectedNode();
        if (!node)
            return;
        page.m_mindMap->setSelectedNode(node);
        page.m_mindMap->forceNodeVisible(node);
        page.m_mindMap->paste();
        // The topic is unfolded after the paste, so that content pasted under it is not left
        // hidden.
        node->setCollapsed(false);
    }
    template<void (MindMap::*method)()> static void onNode(O &page, QObject *)
    {
        if (page.selectedNode())
            (page.m_mindMap->*method)();
    }
    static void undo(O &page, QObject *)
    {
        // The map may have no undo manager, so it is checked here as well as in the rules.
        if (page.m_mindMap->undoManager())
            page.m_mindMap->undoManager()->undo();
    }
    static void redo(O &page, QObject *)
    {
        if (page.m_mindMap->undoManager())
            page.m_mindMap->undoManager()->redo();
    }
    static void showDatePicker(O &page, QObject *) { page.m_adapter->invokeDatePicker(); }

    // The undo and redo rules ignore the writable flag and the selection, so they can pass on a
    // read-only map or with no row selected. A hidden or disabled page still refuses them earlier,
    // in validateAction.
    static bool canUndo(State &s)
    {
        const auto &undo = s.map.undoManager();
        return undo && undo->canUndo();
    }
    static bool canRedo(State &s)
    {
        const auto &undo = s.map.undoManager();
        return undo && undo->canRedo();
    }
    static bool hasElement(State &s) { return s.element; }
    // Folding asks for no writable map, but it does need the hierarchy on display.
    static bool hasHierarchyNode(State &s) { return s.node && s.hierarchy; }
    static bool writableElement(State &s) { return s.writable && s.element; }
    static bool writableNode(State &s) { return s.writable && s.node; }
    // The hierarchy commands need a topic of the hierarchy and a writable map.
    static bool hierarchyEditable(State &s) { return s.writable && s.node && s.hierarchy; }
    static bool canAddChild(State &s) { return hierarchyEditable(s); }
    // A central theme has no parent, so adding or inserting a sibling and ordering up are refused
    // for it.
    static bool hasParent(State &s) { return hierarchyEditable(s) && s.node->parent(); }
    static bool hasPreviousSibling(State &s)
    {
        return hierarchyEditable(s) && s.node->previousSibling();
    }
    static bool canMoveUp(State &s)
    {
        // Refuses the first sibling at index 0 and also the -1 of a node that was not found.
        return hierarchyEditable(s) && siblingIndex(&s.map, s.node) > 0;
    }
    // With three siblings the limit is 2: the indexes 0 and 1 may move down, and 2, the last, may
    // not.
    static bool canMoveDown(State &s)
    {
        return hierarchyEditable(s)
            && siblingIndex(&s.map, s.node) < siblingCount(&s.map, s.node) - 1;
    }

    // The array bound is left open here and fixed by the definition below, which therefore has to
    // come before commands() builds its table from the array.
    static const OutlinerCommand rows[];
};

namespace {
using C = OutlinerCommands;
using M = MindMap;
} // namespace

// The undo and copy rules come before the ones that need a writable map, as each rule says.
const OutlinerCommand OutlinerCommands::rows[] = {
    {Action::addChildNode, {}, &C::addNode<Action::addChildNode>, C::canAddChild},
    {Action::addSiblingNode, {}, &C::addNode<Action::addSiblingNode>, C::hasParent},
    {Action::insertSiblingNode, {}, &C::addNode<Action::insertSiblingNode>, C::hasParent},
    {Action::cut, {}, &C::onElement<&M::cut>, C::writableElement},
    {Action::copy, {}, &C::onElement<&M::copy>, C::hasElement},
    {Action::paste, {}, &C::paste, C::writableNode},
    {Action::delete_, {}, &C::onElement<&M::deleteSelection>, C::writableElement},
    {Action::deleteForward, {}, &C::onElement<&M::deleteSelection>, C::writableElement},
    {Action::deleteBackward, {}, &C::onElement<&M::deleteSelection>, C::writableElement},
    {Action::deleteAlt, {}, &C::deleteAlt, C::writableNode},
    {OutlinerAction::moveUp, {}, &C::move<-1>, C::canMoveUp},
    {OutlinerAction::moveDown, {}, &C::move<+1>, C::canMoveDown},
    {Action::orderUpSelectedNode, {}, &C::onNode<&M::orderUpSelectedNode>, C::hasParent},
    {Action::orderDownSelectedNode,
     {},
     &C::onNode<&M::orderDownSelectedNode>,
     C::hasPreviousSibling},
    {Action::showDatePickerPanel, {}, &C::showDatePicker, C::writableNode},
    {Action::undo, {}, &C::undo, C::canUndo},
    {Action::redo, {}, &C::redo, C::canRedo},
    {Action::collapse, {}, &C::expandOrCollapse<Action::collapse>, C::hasHierarchyNode},
    {Action::collapseChildren,
     {},
     &C::expandOrCollapse<Action::collapseChildren>,
     C::hasHierarchyNode},
    {OutlinerAction::fullCollapse,
     {},
     &C::expandOrCollapse<OutlinerAction::fullCollapse>,
     C::hasHierarchyNode},
    {Action::expand, {}, &C::expandOrCollapse<Action::expand>, C::hasHierarchyNode},
    {Action::expandChildren, {}, &C::expandOrCollapse<Action::expandChildren>, C::hasHierarchyNode},
    {OutlinerAction::fullExpand,
     {},
     &C::expandOrCollapse<OutlinerAction::fullExpand>,
     C::hasHierarchyNode},
};

// The table is built on the first call and then shared by all pages. That works because handlers
// and rules keep no state and receive the page or the command state as an argument.
const CommandTable<OutlinerCommand> &OutlinerViewController::commands()
{
    static const CommandTable<OutlinerCommand> table(OutlinerCommands::rows);
    return table;
}

// Tells only that the command is known to the page; whether it can run now is for validateAction
// to say.
bool OutlinerViewController::respondsToAction(CommandId selector) const
{
    return commands().find(selector) != nullptr;
}

bool OutlinerViewController::validateUserInterfaceItem(const UIValidator &item, QAction *)
{
    // Items validated through here need the focus on the outline. The context menu calls
    // validateAction directly and so does not depend on the focus.
    return isFocused() && validateAction(item.command());
}

bool OutlinerViewController::validateAction(CommandId action) const
{
    // Comes before the lookup, so a hidden or disabled page refuses even the commands whose own
    // rule would pass, such as copy and undo.
    if (m_adapter->hidden() || !m_adapter->enabled())
        return false;
    const OutlinerCommand *command = commands().find(action);
    if (!command)
        return false;
    // The values are given by position, ending with hierarchy and writable. Both are bools, so
    // swapping them would compile and quietly turn the rules around.
    OutlinerCommandState state {*m_mindMap, selectedElement(), selectedNode(),
                                m_adapter->isHierarchyDisplayed(), !m_adapter->readOnly()};
    return command->validate(state);
}

// Does not ask the rule, so the caller must have validated the selector. An unknown selector does
// nothing.
void OutlinerViewController::performAction(CommandId selector, QObject *sender)
{
    if (const OutlinerCommand *command = commands().find(selector))
        command->perform(*this, sender);
}

void OutlinerViewController::addNode(const QString &selector)
{
    MindMapNode *node = selectedNode();
    if (!node)
        return;
    // The undoable operation is prepared before the first change to the map and handed to the
    // adapter, which holds it beyond this method, because the title is edited only later.
    m_adapter->setUndoState(
        m_mindMap->prepareDelayedUndoableOperation(localized("action_add_topic")));
    node->setOutlineCollapsed(false);
    m_mindMap->forceNodeVisible(node);
    const bool child = selector == Action::addChildNode;
    // Only a new child lies inside the node, so only then is the node unfolded in the map. The
    // outline's own collapsed flag is separate and is cleared in all three cases.
    if (child)
        node->setCollapsed(false);
    // Any selector other than the child and sibling ones means inserting a sibling, so a new table
    // row that uses addNode needs its own case here.
    MindMapNode *added = child               ? m_mindMap->addChildToNode(node)
        : selector == Action::addSiblingNode ? m_mindMap->addSiblingToNode(node)
                                             : m_mindMap->insertSiblingToNode(node);
    if (!added) {
        // Nothing was added, so the adapter must not keep the prepared undo state for a later
        // edit.
        m_adapter->setUndoState({});
        return;
    }
    // The new topic has to be the map's selection before autoSyncSelectedElement, which brings the
    // outline's row in line with it.
    m_mindMap->setSelectedNode(added);
    if (child)
        m_mindMap->validateElementStates();
    m_adapter->autoSyncSelectedElement();
    // Editing starts on the next turn of the event loop, after the current event has been handled.
    // With this as the context object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { delayedStartEdit(); });
}

void OutlinerViewController::delayedStartEdit()
{
    // The index is read now and not captured when the timer was set, because the model or the
    // selection may have changed in between. Without a selected row no editor opens.
    const QModelIndex index = m_adapter->selectedIndex();
    if (index.isValid())
        m_outlineView->edit(index);
}

void OutlinerViewController::moveSelected(int step)
{
    MindMapNode *node = selectedNode();
    if (!node || !m_adapter->isHierarchyDisplayed())
        return;
    // With the siblings A, B, C, moving B up gives the target 0 and the order B, A, C. Moving A
    // down gives 0 + 2 = 2, the gap before C while A is still counted, and the same order; a
    // target of 1 would be A's own place. A central theme passes a null parent and is placed among
    // the themes.
    const qsizetype index = siblingIndex(m_mindMap, node);
    if (step < 0 && index > 0)
        m_mindMap->reconnectNode(node, node->parent(), index - 1);
    // The target counts with the topic still in place.
    else if (step > 0 && index < siblingCount(m_mindMap, node) - 1)
        m_mindMap->reconnectNode(node, node->parent(), index + 2);
}

void OutlinerViewController::expandOrCollapse(const QString &selector)
{
    MindMapNode *node = selectedNode();
    if (!node || !m_adapter->isHierarchyDisplayed())
        return;
    const QModelIndex index = m_adapter->indexForElement(node);
    // The topic may have no row in the outline, and then there is nothing to fold.
    if (!index.isValid())
        return;
    // The children's indexes are looked up when the lambda is called, so expandChildren gets them
    // after the topic itself has been expanded.
    auto childIndexes = [this, node] {
        QList<QModelIndex> children;
        for (MindMapNode *child : node->children())
            children.append(m_adapter->indexForElement(child));
        return children;
    };
    if (selector == Action::collapse) {
        // Only this row is folded. QTreeView remembers the expanded state of the rows below, so
        // they reappear as they were when it is opened again.
        m_outlineView->collapse(index);
    } else if (selector == Action::collapseChildren) {
        for (const QModelIndex &child : childIndexes())
            m_outlineView->collapse(child);
    } else if (selector == OutlinerAction::fullCollapse) {
        QList<MindMapNode *> branch;
        node->collectNodeAndChildrenInArray(branch);
        // Walks the collected branch from its end, the reverse of fullExpand: three entries are
        // folded in the order 2, 1, 0. Each index is looked up right before its use.
        for (qsizetype i = branch.size() - 1; i >= 0; --i)
            m_outlineView->collapse(m_adapter->indexForElement(branch.at(i)));
    } else if (selector == Action::expand) {
        m_outlineView->expand(index);
    } else if (selector == Action::expandChildren) {
        m_outlineView->expand(index);
        for (const QModelIndex &child : childIndexes())
            m_outlineView->expand(child);
    } else if (selector == OutlinerAction::fullExpand) {
        QList<MindMapNode *> branch;
        node->collectNodeAndChildrenInArray(branch);
        // as_const keeps the range loop from detaching, and so copying, the shared list.
        for (MindMapNode *topic : std::as_const(branch))
            m_outlineView->expand(m_adapter->indexForElement(topic));
    }
}

void OutlinerViewController::resizeEvent(QResizeEvent *event)
{
    InspectorPageViewController::resizeEvent(event);
    // The appearance is read again on a resize too, but without the updateOutlineState that a
    // palette change brings.
    m_adapter->setDarkMode(isAppInDarkMode());
}

void OutlinerViewController::changeEvent(QEvent *event)
{
    InspectorPageViewController::changeEvent(event);
    // A new appearance: the rows' colours and the outline's background follow at once.
    if (event->type() == QEvent::PaletteChange) {
        // The mode is set first, so that updateOutlineState already works with the new appearance.
        m_adapter->setDarkMode(isAppInDarkMode());
        m_adapter->updateOutlineState();
    }
}
