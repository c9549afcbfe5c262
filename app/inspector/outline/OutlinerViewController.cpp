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
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The page's own commands beside the shared ones.
namespace OutlinerAction {
inline constexpr QLatin1String moveUp("moveUp:");
inline constexpr QLatin1String moveDown("moveDown:");
inline constexpr QLatin1String fullCollapse("fullCollapse:");
inline constexpr QLatin1String fullExpand("fullExpand:");
} // namespace OutlinerAction

const QStringList &expandActions()
{
    static const QStringList actions = {
        QString(Action::collapse),
        QString(Action::collapseChildren),
        QString(OutlinerAction::fullCollapse),
        QString(Action::expand),
        QString(Action::expandChildren),
        QString(OutlinerAction::fullExpand),
    };
    return actions;
}

const QStringList &pageActions()
{
    static const QStringList actions = [] {
        QStringList list = {
            QString(Action::addChildNode),
            QString(Action::addSiblingNode),
            QString(Action::insertSiblingNode),
            QString(Action::cut),
            QString(Action::copy),
            QString(Action::paste),
            QString(Action::delete_),
            QString(Action::deleteForward),
            QString(Action::deleteBackward),
            QString(Action::deleteAlt),
            QString(OutlinerAction::moveUp),
            QString(OutlinerAction::moveDown),
            QString(Action::orderUpSelectedNode),
            QString(Action::orderDownSelectedNode),
            QString(Action::showDatePickerPanel),
            QString(Action::undo),
            QString(Action::redo),
        };
        list += expandActions();
        return list;
    }();
    return actions;
}

// A topic's place among its siblings; central themes are siblings of each other.
qsizetype siblingIndex(MindMap *map, MindMapNode *node)
{
    if (node->parent())
        return node->indexInParent();
    const auto &themes = map->centralThemes();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        if (themes.at(i).get() == node)
            return i;
    }
    return -1;
}

qsizetype siblingCount(MindMap *map, MindMapNode *node)
{
    return node->parent() ? node->parent()->childCount() : map->centralThemes().size();
}

} // namespace

void OutlineTreeView::keyPressEvent(QKeyEvent *event)
{
    // Delete and Backspace delete the row's element, unless a cell is being edited.
    if (state() != EditingState
        && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && event->modifiers() == Qt::NoModifier) {
        auto *page = qobject_cast<OutlinerViewController *>(parentWidget());
        const QString selector = event->key() == Qt::Key_Delete ? QString(Action::deleteForward)
                                                                : QString(Action::deleteBackward);
        if (page && page->enabled()) {
            if (page->validateAction(selector))
                page->performAction(selector, this);
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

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
    layout->addWidget(m_searchBar->view());
    m_outlineView = new OutlineTreeView(this);
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    layout->addWidget(m_outlineView, 1);
    setFocusProxy(m_outlineView);
    if (layoutDirection() == Qt::RightToLeft)
        m_outlineView->setLayoutDirection(Qt::RightToLeft);
    buildContextMenu();
    m_adapter->setOutlineView(m_outlineView);
    m_searchBar->setEnabled(true);
    NotificationCenter::defaultCenter().addObserver(
        this, OutlinerSearchBarController::FocusOutlineNotification, m_searchBar,
        [this](const Notification &) { focusOutliner(); });
}

OutlinerViewController::~OutlinerViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_adapter->setOutlineView(nullptr);
}

void OutlinerViewController::buildContextMenu()
{
    struct Item
    {
        const char *titleKey;
        QString selector;
        QKeySequence shortcut;
    };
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
        action->setProperty(ActionDispatch::SelectorProperty, item.selector);
        action->setShortcut(item.shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        const QString selector = item.selector;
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
            const QString selector = ActionDispatch::selector(action);
            if (!selector.isEmpty())
                action->setEnabled(validateAction(selector));
        }
    });
    m_outlineView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outlineView, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_outlineView->indexAt(point);
        if (index.isValid())
            m_outlineView->setCurrentIndex(index);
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

void OutlinerViewController::setEnabled(bool enabled)
{
    m_adapter->setEnabled(enabled);
    m_searchBar->setEnabled(enabled);
}

void OutlinerViewController::windowWillClose()
{
    InspectorPageViewController::windowWillClose();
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
    m_outlineView->setFocus(Qt::OtherFocusReason);
    if (!m_outlineView->selectionModel()->hasSelection() && m_adapter->rowCount() > 0)
        m_outlineView->setCurrentIndex(m_adapter->index(0, 0));
}

void OutlinerViewController::hierarchyChanged()
{
    if (!m_mindMap)
        return;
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
    m_adapter->cancelEditing();
}

void OutlinerViewController::afterChangingSelection(MindMapElement *)
{
    m_adapter->autoSyncSelectedElement();
}

void OutlinerViewController::dropSelection()
{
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

bool OutlinerViewController::respondsToAction(const QString &selector) const
{
    return pageActions().contains(selector);
}

bool OutlinerViewController::validateUserInterfaceItem(const UIValidator &item, QAction *)
{
    return isFocused() && validateAction(item.action());
}

bool OutlinerViewController::validateAction(const QString &action) const
{
    if (m_adapter->hidden() || !m_adapter->enabled())
        return false;
    if (action == Action::undo || action == Action::redo) {
        const auto &undo = m_mindMap->undoManager();
        return undo && (action == Action::undo ? undo->canUndo() : undo->canRedo());
    }
    MindMapElement *element = selectedElement();
    MindMapNode *node = selectedNode();
    const bool hierarchy = m_adapter->isHierarchyDisplayed();
    if (action == Action::copy)
        return element;
    if (expandActions().contains(action))
        return node && hierarchy;
    const bool writable = !m_adapter->readOnly();
    if (action == Action::delete_ || action == Action::deleteForward
        || action == Action::deleteBackward || action == Action::cut)
        return writable && element;
    if (action == Action::deleteAlt || action == Action::paste
        || action == Action::showDatePickerPanel)
        return writable && node;
    if (!writable || !node || !hierarchy)
        return false;
    if (action == Action::addChildNode)
        return true;
    if (action == Action::addSiblingNode || action == Action::insertSiblingNode
        || action == Action::orderUpSelectedNode)
        return node->parent();
    if (action == Action::orderDownSelectedNode)
        return node->previousSibling();
    if (action == OutlinerAction::moveUp)
        return siblingIndex(m_mindMap, node) > 0;
    if (action == OutlinerAction::moveDown)
        return siblingIndex(m_mindMap, node) < siblingCount(m_mindMap, node) - 1;
    return false;
}

void OutlinerViewController::performAction(const QString &selector, QObject *)
{
    MindMapElement *element = selectedElement();
    MindMapNode *node = selectedNode();
    if (selector == Action::addChildNode || selector == Action::addSiblingNode
        || selector == Action::insertSiblingNode) {
        addNode(selector);
    } else if (selector == Action::delete_ || selector == Action::deleteForward
               || selector == Action::deleteBackward || selector == Action::cut
               || selector == Action::copy) {
        if (!element)
            return;
        m_mindMap->setSelectedElement(element);
        if (selector == Action::cut)
            m_mindMap->cut();
        else if (selector == Action::copy)
            m_mindMap->copy();
        else
            m_mindMap->deleteSelection();
    } else if (selector == Action::deleteAlt) {
        if (!node)
            return;
        m_mindMap->setSelectedNode(node);
        m_mindMap->deleteAlt();
    } else if (selector == Action::paste) {
        if (!node)
            return;
        m_mindMap->setSelectedNode(node);
        m_mindMap->forceNodeVisible(node);
        m_mindMap->paste();
        node->setCollapsed(false);
    } else if (selector == OutlinerAction::moveUp) {
        moveSelected(-1);
    } else if (selector == OutlinerAction::moveDown) {
        moveSelected(+1);
    } else if (selector == Action::orderUpSelectedNode) {
        if (node)
            m_mindMap->orderUpSelectedNode();
    } else if (selector == Action::orderDownSelectedNode) {
        if (node)
            m_mindMap->orderDownSelectedNode();
    } else if (expandActions().contains(selector)) {
        expandOrCollapse(selector);
    } else if (selector == Action::undo) {
        if (m_mindMap->undoManager())
            m_mindMap->undoManager()->undo();
    } else if (selector == Action::redo) {
        if (m_mindMap->undoManager())
            m_mindMap->undoManager()->redo();
    } else if (selector == Action::showDatePickerPanel) {
        m_adapter->invokeDatePicker();
    }
}

void OutlinerViewController::addNode(const QString &selector)
{
    MindMapNode *node = selectedNode();
    if (!node)
        return;
    m_adapter->setUndoState(
        m_mindMap->prepareDelayedUndoableOperation(localized("action_add_topic")));
    node->setOutlineCollapsed(false);
    m_mindMap->forceNodeVisible(node);
    const bool child = selector == Action::addChildNode;
    if (child)
        node->setCollapsed(false);
    MindMapNode *added = child               ? m_mindMap->addChildToNode(node)
        : selector == Action::addSiblingNode ? m_mindMap->addSiblingToNode(node)
                                             : m_mindMap->insertSiblingToNode(node);
    if (!added) {
        m_adapter->setUndoState(QByteArray());
        return;
    }
    m_mindMap->setSelectedNode(added);
    if (child)
        m_mindMap->validateElementStates();
    m_adapter->autoSyncSelectedElement();
    QTimer::singleShot(0, this, [this] { delayedStartEdit(); });
}

void OutlinerViewController::delayedStartEdit()
{
    const QModelIndex index = m_adapter->selectedIndex();
    if (index.isValid())
        m_outlineView->edit(index);
}

void OutlinerViewController::moveSelected(int step)
{
    MindMapNode *node = selectedNode();
    if (!node || !m_adapter->isHierarchyDisplayed())
        return;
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
    if (!index.isValid())
        return;
    auto childIndexes = [this, node] {
        QList<QModelIndex> children;
        for (MindMapNode *child : node->children())
            children.append(m_adapter->indexForElement(child));
        return children;
    };
    if (selector == Action::collapse) {
        m_outlineView->collapse(index);
    } else if (selector == Action::collapseChildren) {
        for (const QModelIndex &child : childIndexes())
            m_outlineView->collapse(child);
    } else if (selector == OutlinerAction::fullCollapse) {
        QList<MindMapNode *> branch;
        node->collectNodeAndChildrenInArray(branch);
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
        for (MindMapNode *topic : std::as_const(branch))
            m_outlineView->expand(m_adapter->indexForElement(topic));
    }
}

void OutlinerViewController::resizeEvent(QResizeEvent *event)
{
    InspectorPageViewController::resizeEvent(event);
    m_adapter->setDarkMode(isAppInDarkMode());
}

void OutlinerViewController::changeEvent(QEvent *event)
{
    InspectorPageViewController::changeEvent(event);
    // A new appearance: the rows' colours and the outline's background follow at once.
    if (event->type() == QEvent::PaletteChange) {
        m_adapter->setDarkMode(isAppInDarkMode());
        m_adapter->updateOutlineState();
    }
}
