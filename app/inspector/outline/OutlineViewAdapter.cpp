/*
 * Presents a mind map to a QTreeView as a one-column model: the topics as a tree below the central
 * themes or, while the map is searching, its matches as a flat list. refreshOutline() rebuilds the
 * rows in one model reset, then restores expansion and selection from the map. A row's position in
 * m_rows is its id and travels in each QModelIndex, so ids hold only until the next rebuild.
 * Edits, clicks and drops change the map, not the rows. While m_reloading is above zero, callbacks
 * from the view are ignored; m_cancelEdit likewise keeps a closing editor from committing.
 */
#include "app/inspector/outline/OutlineViewAdapter.h"

#include "app/editor/Popover.h"
#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/inspector/NoteWindowController.h"
#include "app/inspector/outline/OutlineCellView.h"
#include "app/kit/Presenters.h"
#include "core/layout/NodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTreeView>

namespace {

// The outline calls back while the adapter changes it.
class Raise
{
public:
    // A counter rather than a flag, because the scopes nest: refreshOutline() raises m_reloading
    // to 1, syncSelectedElement() inside it to 2, and leaving the inner scope must not yet let
    // callbacks through. The destructor lowers it on every way out, early returns included.
    explicit Raise(int &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~Raise() { --m_counter; }

private:
    int &m_counter;
};

bool isTopic(const MindMapElement *element)
{
    return element && element->elementType() == ElementTypeNode;
}

bool isLabel(const MindMapElement *element)
{
    return element && element->elementType() == ElementTypeText;
}

} // namespace

const QString OutlineViewAdapter::DragType
    = QStringLiteral("application/x-orvella.outliner.pboardtype");

OutlineViewAdapter::OutlineViewAdapter(MindMap *mindMap, QObject *parent)
    : QAbstractItemModel(parent)
    , m_mindMap(mindMap)
{ }

// The date picker holds a pointer to this adapter, and the view uses it as its model and, through
// the delegate, for painting. Both are let go before the members are destroyed.
OutlineViewAdapter::~OutlineViewAdapter()
{
    closeDatePicker();
    setOutlineView(nullptr);
}

// Passing the current view does nothing; passing null only detaches. Rows are not built here, that
// is left to refreshOutline().
void OutlineViewAdapter::setOutlineView(QTreeView *view)
{
    if (view == m_outlineView)
        return;
    if (m_outlineView) {
        // Disconnected before the model is taken away, so that the old view losing its selection
        // does not reach selectionDidChange().
        m_outlineView->disconnect(this);
        if (m_outlineView->selectionModel())
            m_outlineView->selectionModel()->disconnect(this);
        // A view does not own its delegate, so it is told to forget it before the delegate is
        // deleted.
        m_outlineView->setItemDelegate(nullptr);
        m_outlineView->setModel(nullptr);
        delete m_cellView;
        m_cellView = nullptr;
    }
    m_outlineView = view;
    if (!view)
        return;
    m_cellView = new OutlineCellView(this, view);
    view->setModel(this);
    view->setItemDelegate(m_cellView);
    view->setHeaderHidden(true);
    // Rows with a date are taller than the others, so the view may not assume one height.
    view->setUniformRowHeights(false);
    view->setIndentation(HierarchyIndentation);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::SelectedClicked);
    view->setDragDropMode(m_readOnly ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    view->setDragDropOverwriteMode(false);
    view->setDropIndicatorShown(true);
    view->setMouseTracking(true);
    // setModel() gives the view a new selection model, so this connection must come after it.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });
    connect(view, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { itemExpansionChanged(index, true); });
    connect(view, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { itemExpansionChanged(index, false); });
    updateOutlineState();
}

void OutlineViewAdapter::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    // Set before the calls below, since cancelEditing() and refreshOutline() do nothing while the
    // outline is hidden. A hidden outline has no rows, and changes to the map cost it nothing
    // until it is shown again and rebuilt.
    m_hidden = hidden;
    if (!hidden) {
        cancelEditing();
        closeDatePicker();
        refreshOutline();
    } else {
        clearRows();
    }
}

void OutlineViewAdapter::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    cancelEditing();
    // The flag has to change before refreshOutline(), which returns at once for a disabled
    // outline.
    m_enabled = enabled;
    if (enabled)
        refreshOutline();
    else
        clearRows();
    updateOutlineState();
}

void OutlineViewAdapter::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    cancelEditing();
    m_readOnly = readOnly;
    if (m_outlineView) {
        // The editable and draggable flags change with it.
        refreshOutline();
        m_outlineView->setDragDropMode(readOnly ? QAbstractItemView::NoDragDrop
                                                : QAbstractItemView::DragDrop);
    }
    updateOutlineState();
}

void OutlineViewAdapter::setDarkMode(bool darkMode)
{
    if (m_darkMode == darkMode)
        return;
    m_darkMode = darkMode;
    if (m_outlineView)
        m_outlineView->viewport()->update();
}

// Empties the model inside a reset. The raised counter keeps the view's loss of selection from
// being taken for a choice of the user and written to the map.
void OutlineViewAdapter::clearRows()
{
    Raise reloading(m_reloading);
    beginResetModel();
    m_rows.clear();
    m_topRows.clear();
    m_rowOfElement.clear();
    endResetModel();
}

// Appends a row and returns its id. The parent row must have been added before, as its child list
// is extended here; a negative parent makes a top row. Rows are only appended during a rebuild, so
// an id handed out stays right until the next one.
qsizetype OutlineViewAdapter::addRow(MindMapElement *element, qsizetype parent, int indexInParent)
{
    Row row;
    // Held weakly: a row does not keep a deleted element alive, and elementForIndex() then returns
    // null for it.
    row.element = element->weak_from_this();
    row.key = element;
    row.parent = parent;
    row.indexInParent = indexInParent;
    const qsizetype id = m_rows.size();
    m_rows.append(std::move(row));
    m_rowOfElement.insert(element, id);
    if (parent < 0)
        m_topRows.append(id);
    else
        m_rows[parent].children.append(id);
    return id;
}

void OutlineViewAdapter::addBranch(MindMapNode *root, qsizetype parent, int indexInParent)
{
    // Pre-order without recursion: chains of topics may be very deep.
    struct Pending
    {
        MindMapNode *node;
        qsizetype parent;
        int indexInParent;
    };
    QList<Pending> pending {{root, parent, indexInParent}};
    while (!pending.isEmpty()) {
        // Taken from the end while children are pushed last to first, so they come out in order.
        // For A with children B and C, and D below B, the ids are A 0, B 1, D 2, C 3. The order
        // matters: each child is appended to its parent's list as it is taken, and its place there
        // must equal indexInParent, or index() and parent() would contradict each other.
        const Pending next = pending.takeLast();
        const qsizetype id = addRow(next.node, next.parent, next.indexInParent);
        if (!m_hasCheckboxes && next.node->checkboxMode() != 0)
            m_hasCheckboxes = true;
        const QList<MindMapNode *> &children = next.node->children();
        m_rows[id].children.reserve(children.size());
        for (int i = int(children.size()) - 1; i >= 0; --i)
            pending.append({children.at(i), id, i});
    }
}

// Must run between beginResetModel() and endResetModel() and needs a map. The checkbox flag is
// gathered along the way, as it decides whether the delegate keeps an icon column in all rows.
void OutlineViewAdapter::rebuildRows()
{
    m_rows.clear();
    m_topRows.clear();
    m_rowOfElement.clear();
    m_hasCheckboxes = false;
    // Matches are all top rows in the order the map lists them, and may be labels as well as
    // topics.
    if (m_showsSearchMatches) {
        const auto &matches = m_mindMap->searchMatches();
        m_rows.reserve(matches.size());
        for (int i = 0; i < matches.size(); ++i) {
            MindMapElement *element = matches.at(i).get();
            addRow(element, -1, i);
            if (!m_hasCheckboxes && isTopic(element)
                && static_cast<MindMapNode *>(element)->checkboxMode() != 0)
                m_hasCheckboxes = true;
        }
        return;
    }
    m_rows.reserve(m_mindMap->nodes().size());
    const auto &themes = m_mindMap->centralThemes();
    for (int i = 0; i < themes.size(); ++i)
        addBranch(themes.at(i).get(), -1, i);
}

void OutlineViewAdapter::refreshOutline()
{
    // Safe to call at any time: without a map, hidden or disabled it does nothing, and setHidden()
    // and setEnabled() call it again once that ends.
    if (m_hidden || !m_enabled || !m_mindMap)
        return;
    Raise reloading(m_reloading);
    // An open editor belongs to a row that is about to vanish, so it is closed without committing
    // before the reset.
    cancelEditing();
    m_showsSearchMatches = m_mindMap->searching();
    if (m_outlineView)
        m_outlineView->setIndentation(m_showsSearchMatches ? 0 : HierarchyIndentation);
    beginResetModel();
    rebuildRows();
    endResetModel();
    // Expansion comes before selection, because syncSelectedElement() selects a row only if all
    // rows above it are expanded.
    restoreExpansion();
    syncSelectedElement();
    if (m_outlineView)
        m_outlineView->viewport()->update();
}

void OutlineViewAdapter::restoreExpansion()
{
    if (!m_outlineView || m_showsSearchMatches)
        return;
    // After the reset the view lays its rows out later in one pass; until then an expansion is
    // only recorded, so this costs one pass over the topics whatever their number.
    for (qsizetype id = 0; id < m_rows.size(); ++id) {
        const Row &row = m_rows.at(id);
        if (row.children.isEmpty())
            continue;
        // Only addBranch() gives rows children, and it takes topics only, so a row with children
        // can be cast without a check. expand() reports back through itemExpansionChanged(), which
        // ignores it while the caller keeps m_reloading raised.
        const auto *node = static_cast<const MindMapNode *>(row.key);
        if (!node->outlineCollapsed())
            m_outlineView->expand(createIndex(row.indexInParent, 0, quintptr(id)));
    }
}

// Tells whether every row above is expanded. The row's own expansion and the scroll position play
// no part.
bool OutlineViewAdapter::isRowShown(const QModelIndex &index) const
{
    if (!index.isValid() || !m_outlineView)
        return false;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (!m_outlineView->isExpanded(above))
            return false;
    }
    return true;
}

// Carries the map's selection to the view; selectionDidChange() is the opposite way. The raised
// counter stops the one from triggering the other.
void OutlineViewAdapter::syncSelectedElement()
{
    if (m_hidden || !m_enabled || !m_outlineView || !m_mindMap)
        return;
    cancelEditing();
    Raise reloading(m_reloading);
    const QModelIndex index = indexForElement(m_mindMap->selectedElement());
    // A selected topic inside a collapsed branch leaves the outline without a selection. Scrolling
    // to it would expand the branches above it, against what the user collapsed.
    if (isRowShown(index)) {
        m_outlineView->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_outlineView->scrollTo(index);
    } else {
        m_outlineView->selectionModel()->clearSelection();
    }
}

// For changes that the adapter may have caused itself: while it is reloading the call is dropped,
// whereas syncSelectedElement() runs regardless.
void OutlineViewAdapter::autoSyncSelectedElement()
{
    if (m_reloading == 0)
        syncSelectedElement();
}

void OutlineViewAdapter::updateOutlineState()
{
    if (!m_outlineView)
        return;
    m_outlineView->setEnabled(m_enabled);
    QColor background = QGuiApplication::palette().color(QPalette::Base);
    // Disabled wins over read-only when both hold. In dark mode the normal base colour stays in
    // either state.
    if (!m_darkMode && !m_enabled)
        background = disabledControlColorLightMode();
    else if (!m_darkMode && m_readOnly)
        background = readOnlyControlColorLightMode();
    // From the surroundings rather than the outline's own palette, which this call fixes: a
    // new appearance must reach every role.
    QWidget *surroundings = m_outlineView->parentWidget();
    QPalette colors = surroundings ? surroundings->palette() : QGuiApplication::palette();
    colors.setColor(QPalette::Base, background);
    m_outlineView->setPalette(colors);
}

// Closes the open editor without taking its text, and the date picker with it. Should the closing
// still lead to a commit, cellEndEdit() sees the raised counter and returns.
void OutlineViewAdapter::cancelEditing()
{
    if (m_hidden || !m_outlineView)
        return;
    Raise cancelling(m_cancelEdit);
    if (QLineEdit *editor = m_currentEditor) {
        // Cleared before the editor closes, so that a nested call finds nothing left to cancel.
        m_currentEditor = nullptr;
        // A topic added by the page keeps its undo step when its name is abandoned this way.
        if (!m_undoState.isNull()) {
            m_mindMap->pushDelayedUndoableOperation(m_undoState);
            m_undoState = {};
        }
        Q_EMIT m_cellView->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    closeDatePicker();
}

// Set by createEditor() and cleared by setModelData() or by Escape. While it is null,
// cancelEditing() has only the date picker to close.
void OutlineViewAdapter::setCurrentEditor(QLineEdit *editor)
{
    m_currentEditor = editor;
}

QLineEdit *OutlineViewAdapter::currentEditor() const
{
    return m_currentEditor;
}

MindMapElement *OutlineViewAdapter::elementForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const qsizetype id = qsizetype(index.internalId());
    // Guards against an index kept from before a rebuild whose id lies beyond the present rows.
    if (id < 0 || id >= m_rows.size())
        return nullptr;
    const std::shared_ptr<MindMapElement> element = m_rows.at(id).element.lock();
    // The map keeps every element it shows: a released one is no longer part of it.
    return element.get();
}

// Invalid for null and for elements without a row, such as a label while the hierarchy is shown.
QModelIndex OutlineViewAdapter::indexForElement(const MindMapElement *element) const
{
    const qsizetype id = element ? m_rowOfElement.value(element, -1) : -1;
    if (id < 0)
        return {};
    return createIndex(m_rows.at(id).indexInParent, 0, quintptr(id));
}

QModelIndex OutlineViewAdapter::selectedIndex() const
{
    if (!m_outlineView)
        return {};
    const QModelIndexList rows = m_outlineView->selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.constFirst();
}

MindMapElement *OutlineViewAdapter::selectedElement() const
{
    return elementForIndex(selectedIndex());
}

MindMapNode *OutlineViewAdapter::selectedNode() const
{
    MindMapElement *element = selectedElement();
    return isTopic(element) ? static_cast<MindMapNode *>(element) : nullptr;
}

// Makes the row's element the map's selection and brings it into view on the canvas, if an editor
// is attached to the map.
void OutlineViewAdapter::selectRow(const QModelIndex &index)
{
    MindMapElement *element = elementForIndex(index);
    if (!element)
        return;
    m_mindMap->setSelectedElement(element);
    m_mindMap->forceElementVisible(element);
    if (MindMapNodeEditor *editor = m_mindMap->nodeEditor())
        editor->scrollElementVisible(element, true);
}

void OutlineViewAdapter::selectionDidChange()
{
    if (m_reloading > 0)
        return;
    const QModelIndex index = selectedIndex();
    if (index.isValid())
        selectRow(index);
}

// Records what the user opens and closes in the topic itself, from where restoreExpansion() reads
// it after the next rebuild.
void OutlineViewAdapter::itemExpansionChanged(const QModelIndex &index, bool expanded)
{
    if (m_reloading > 0 || m_showsSearchMatches)
        return;
    MindMapElement *element = elementForIndex(index);
    if (isTopic(element))
        static_cast<MindMapNode *>(element)->setOutlineCollapsed(!expanded);
}

QString OutlineViewAdapter::singleLineText(const QString &text)
{
    QString line = text.trimmed();
    // Pairs go first, so that a Windows line end becomes one space: "a\\r\\nb" gives "a b", where
    // replacing the characters singly would give two. Breaks at either end are already gone
    // through trimmed().
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar breakCharacter : {QChar(u'\n'), QChar(u'\r'), QChar(u'\u2028'), QChar(u'\u2029')})
        line.replace(breakCharacter, QLatin1Char(' '));
    return line;
}

// Writes the edited text to the map. It expects text already passed through singleLineText(), and
// does nothing while an edit is being cancelled or the rows are rebuilt.
void OutlineViewAdapter::cellEndEdit(const QModelIndex &index, const QString &text)
{
    if (m_cancelEdit > 0 || m_reloading > 0)
        return;
    MindMapElement *element = elementForIndex(index);
    if (!element)
        return;
    // A stored undo state means the topic was just added and is now getting its name. Its snapshot
    // is pushed here and no second one is prepared below, so adding and naming are undone in one
    // step.
    const bool pending = !m_undoState.isNull();
    if (pending) {
        m_mindMap->pushDelayedUndoableOperation(m_undoState);
        m_undoState = {};
    }
    m_mindMap->setSelectedElement(element);
    const bool wrap
        = UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("applyDefaultWordWrap"));
    if (isTopic(element)) {
        auto *node = static_cast<MindMapNode *>(element);
        // Compared in single-line form: a topic holding "a" and "b" on two lines is edited as "a
        // b", and leaving the editor without a change must not replace its line break by a space.
        // A new topic is written even if its text is the same.
        if (pending || singleLineText(node->displayText().string()) != text) {
            if (!pending)
                m_mindMap->prepareUndoableOperation(localized("undoable_op_edit_text"));
            m_mindMap->beginUpdate();
            node->setText(text, 1);
            if (wrap)
                node->applyDefaultWrap(false);
            // Only a topic that was just added and is placed by hand is moved clear of others;
            // renaming an existing one leaves its position alone.
            if (pending && !node->isAutoLayout())
                NodeLayouter::avoidOverlap(node);
            node->validateNodeState();
            m_mindMap->endUpdate();
        }
    } else if (isLabel(element)) {
        auto *label = static_cast<MindMapText *>(element);
        if (pending || singleLineText(label->displayText().string()) != text) {
            if (!pending)
                m_mindMap->prepareUndoableOperation(localized("undoable_op_edit_text"));
            m_mindMap->beginUpdate();
            label->setText(text, 1);
            label->validateState();
            m_mindMap->endUpdate();
        }
    }
    if (MindMapNodeEditor *editor = m_mindMap->nodeEditor())
        editor->scrollElementVisible(element, true);
}

// Takes back a topic whose first edit is abandoned. Without a stored undo state it does nothing,
// so Escape in an ordinary edit only closes the editor.
void OutlineViewAdapter::cancelOperation()
{
    if (m_undoState.isNull())
        return;
    // The snapshot taken before the add is dropped, not restored: only the new topic goes.
    if (m_mindMap->delayedUndoState().isSharedWith(m_undoState))
        m_mindMap->clearDelayedUndoState();
    // Cleared before the removal, as a refresh during it runs cancelEditing(), which would push
    // the snapshot after all.
    m_undoState = {};
    // The added topic is found through the selection, so it must still be the selected one.
    if (MindMapNode *added = m_mindMap->selectedNode()) {
        // The name's editor goes with its row; nothing may commit it afterwards.
        Raise cancelling(m_cancelEdit);
        m_mindMap->removeMindMapNode(added);
    }
}

void OutlineViewAdapter::outlineProgressIconClicked(const QModelIndex &index,
                                                    const QPoint &globalPosition)
{
    if (m_readOnly || m_reloading > 0)
        return;
    MindMapElement *element = elementForIndex(index);
    if (!element)
        return;
    // Selected first, because toggleCheckedState() is given no topic and works on the map's
    // selection.
    m_mindMap->setSelectedElement(element);
    m_mindMap->forceElementVisible(element);
    if (MindMapNodeEditor *editor = m_mindMap->nodeEditor())
        editor->scrollElementVisible(element, false);
    if (!isTopic(element))
        return;
    // Mode 1 is toggled by the click itself; the other modes open the menu.
    if (static_cast<MindMapNode *>(element)->checkboxMode() == 1) {
        m_mindMap->toggleCheckedState();
        return;
    }
    auto *menu = new QMenu(m_outlineView);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CheckboxMenuHandler::initCheckboxSetupMenu(menu);
    // The whole menu stays above the bottom of the screen.
    QPoint position = globalPosition;
    if (QScreen *screen = QGuiApplication::screenAt(globalPosition)) {
        const int bottom = screen->availableGeometry().bottom();
        // With the screen ending at 1079 and a menu 200 high, a click at 1000 opens it at 879,
        // while one at 500 stays where it is. Off any screen the position is left unchanged.
        position.setY(std::min(position.y(), bottom - menu->sizeHint().height()));
    }
    MenuPresenter::presenter()->popUpMenu(menu, position);
}

// Unlike the icon and date clicks this also works in a read-only outline. For a label it only
// selects the row.
void OutlineViewAdapter::cellNoteClicked(const QModelIndex &index)
{
    if (m_reloading > 0)
        return;
    MindMapElement *element = elementForIndex(index);
    if (!element)
        return;
    selectRow(index);
    if (!isTopic(element))
        return;
    auto *sheet = new NoteWindowController(static_cast<MindMapNode *>(element),
                                           m_outlineView ? m_outlineView->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void OutlineViewAdapter::dateIconClicked(const QModelIndex &index, const QRect &anchor)
{
    if (m_readOnly || m_reloading > 0)
        return;
    MindMapElement *element = elementForIndex(index);
    if (!isTopic(element))
        return;
    auto *node = static_cast<MindMapNode *>(element);
    // popoverDatePicked() later hands the date to the map without naming a topic, so the clicked
    // topic has to be the selected one.
    m_mindMap->setSelectedNode(node);
    m_mindMap->forceNodeVisible(node);
    if (MindMapNodeEditor *editor = m_mindMap->nodeEditor())
        editor->scrollElementVisible(node, false);
    showDatePicker(node, anchor);
}

// Opens the picker for the selected row without a click, anchored to the whole row instead of the
// date button. A row that is collapsed away or scrolled out of the viewport gives no anchor, and
// then nothing opens.
void OutlineViewAdapter::invokeDatePicker()
{
    if (m_readOnly || m_reloading > 0 || !m_outlineView)
        return;
    const QModelIndex index = selectedIndex();
    MindMapElement *element = elementForIndex(index);
    if (!isTopic(element))
        return;
    const QRect cell = m_outlineView->visualRect(index);
    if (!cell.isValid() || !m_outlineView->viewport()->rect().intersects(cell))
        return;
    showDatePicker(static_cast<MindMapNode *>(element), cell);
}

void OutlineViewAdapter::showDatePicker(MindMapNode *node, const QRect &anchor)
{
    if (!m_outlineView)
        return;
    // A topic without a date starts at today.
    const QDate initial = node->hasDate() ? node->date().date() : QDate::currentDate();
    closeDatePicker();
    auto *popover = new Popover(m_outlineView->viewport());
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setContentWidget(new DatePickerViewController(this, initial));
    connect(popover, &Popover::didClose, this, [this](Popover *closed) {
        // Only the popover now registered clears the pointer; an earlier one that reports its
        // closing late must not wipe out its successor.
        if (closed == m_datePickerPopover)
            m_datePickerPopover = nullptr;
    });
    m_datePickerPopover = popover;
    popover->showRelativeToRect(anchor, m_outlineView->viewport(), Qt::BottomEdge);
}

void OutlineViewAdapter::closeDatePicker()
{
    if (Popover *popover = m_datePickerPopover) {
        // Cleared first, so that a call made while the popover closes finds nothing to close
        // again.
        m_datePickerPopover = nullptr;
        popover->close();
    }
}

void OutlineViewAdapter::popoverDatePicked(Popover *, const std::optional<QDate> &date)
{
    closeDatePicker();
    if (MindMapNodeEditor *editor = m_mindMap->nodeEditor())
        editor->cancelEditorModes();
    // No date is passed on as an invalid QDateTime; a picked day becomes its first moment.
    m_mindMap->applyDate(date ? date->startOfDay() : QDateTime());
}

// ---------------------------------------------------------------- model

QModelIndex OutlineViewAdapter::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The id inside the parent index leads straight to its child list. An invalid parent stands
    // for the top level.
    const QList<qsizetype> &rows
        = parent.isValid() ? m_rows.at(qsizetype(parent.internalId())).children : m_topRows;
    if (row >= rows.size())
        return {};
    return createIndex(row, 0, quintptr(rows.at(row)));
}

// Steps up through the stored parent id. In the example of addBranch(), D with id 2 has parent 1,
// which gives the index of B at row 0; a top row gives an invalid index.
QModelIndex OutlineViewAdapter::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const qsizetype parentId = m_rows.at(qsizetype(child.internalId())).parent;
    if (parentId < 0)
        return {};
    return createIndex(m_rows.at(parentId).indexInParent, 0, quintptr(parentId));
}

int OutlineViewAdapter::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_topRows.size());
    if (parent.column() != 0)
        return 0;
    return int(m_rows.at(qsizetype(parent.internalId())).children.size());
}

int OutlineViewAdapter::columnCount(const QModelIndex &) const
{
    return 1;
}

bool OutlineViewAdapter::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant OutlineViewAdapter::data(const QModelIndex &index, int role) const
{
    const MindMapElement *element = elementForIndex(index);
    if (!element)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (isTopic(element)) {
            // A pasted topic's display text is built when the map is laid out next; until then
            // the row shows its stored text.
            const auto *node = static_cast<const MindMapNode *>(element);
            const QString shown = node->displayText().string();
            return singleLineText(shown.isEmpty() ? node->textAsPlainText() : shown);
        }
        if (isLabel(element))
            return singleLineText(
                static_cast<const MindMapText *>(element)->displayText().string());
        // Elements that are neither topic nor label get an empty row text.
        return QString();
    case Qt::SizeHintRole: {
        // Two fixed heights: rows are never measured.
        const bool dated = isTopic(element) && static_cast<const MindMapNode *>(element)->hasDate();
        return QSize(-1, dated ? DateRowHeight : RowHeight);
    }
    default:
        return {};
    }
}

// Topics and labels can be edited if the outline is writable, but only topics can be dragged or
// dropped upon, and only in the hierarchy: matches have no place of their own that a drop could
// change.
Qt::ItemFlags OutlineViewAdapter::flags(const QModelIndex &index) const
{
    const MindMapElement *element = elementForIndex(index);
    if (!element)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool writable = m_enabled && !m_readOnly;
    if (writable && (isTopic(element) || isLabel(element)))
        flags |= Qt::ItemIsEditable;
    if (m_showsSearchMatches)
        return flags | Qt::ItemNeverHasChildren;
    if (writable && isTopic(element))
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QStringList OutlineViewAdapter::mimeTypes() const
{
    return {DragType};
}

namespace {

// Only drags that this very adapter started are accepted.
QByteArray dragToken(const OutlineViewAdapter *adapter)
{
    return QByteArray::number(quintptr(adapter), 16);
}

} // namespace

QMimeData *OutlineViewAdapter::mimeData(const QModelIndexList &indexes) const
{
    if (!m_enabled || m_readOnly || m_showsSearchMatches || indexes.isEmpty())
        return nullptr;
    MindMapElement *element = elementForIndex(indexes.constFirst());
    if (!isTopic(element))
        return nullptr;
    // The topic itself does not travel in the mime data, which holds only the token. It is
    // remembered weakly, so if it is deleted during the drag, dragItem() returns null and the drop
    // is refused.
    m_dragItem = element->weak_from_this();
    auto *data = new QMimeData;
    data->setData(DragType, dragToken(this));
    return data;
}

MindMapNode *OutlineViewAdapter::dragItem() const
{
    const std::shared_ptr<MindMapElement> element = m_dragItem.lock();
    return isTopic(element.get()) ? static_cast<MindMapNode *>(element.get()) : nullptr;
}

Qt::DropActions OutlineViewAdapter::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions OutlineViewAdapter::supportedDropActions() const
{
    return Qt::MoveAction;
}

// Turns a drop position into a new parent and an index in its children, or returns false without
// touching the outputs. A null target with a true result means the topic becomes a central theme.
bool OutlineViewAdapter::dropTarget(const QMimeData *data, const QModelIndex &parent, int row,
                                    MindMapNode **target, qsizetype *index) const
{
    MindMapNode *dragged = dragItem();
    if (!data || data->data(DragType) != dragToken(this) || !dragged || m_showsSearchMatches
        || m_readOnly || !m_enabled)
        return false;
    MindMapNode *newParent = nullptr;
    if (parent.isValid()) {
        MindMapElement *element = elementForIndex(parent);
        if (!isTopic(element))
            return false;
        newParent = static_cast<MindMapNode *>(element);
        // Not onto the topic itself nor anywhere below it.
        for (MindMapNode *above = newParent; above; above = above->parent()) {
            if (above == dragged)
                return false;
        }
    }
    qsizetype at = row;
    // Row -1 means a drop onto an item rather than between two; the topic is then put last. Onto a
    // topic with 3 children that gives index 3.
    if (at < 0)
        at = newParent ? newParent->childCount() : m_mindMap->centralThemes().size();
    *target = newParent;
    *index = at;
    return true;
}

bool OutlineViewAdapter::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                         const QModelIndex &parent) const
{
    if (action != Qt::MoveAction)
        return false;
    MindMapNode *target = nullptr;
    qsizetype at = 0;
    if (!dropTarget(data, parent, row, &target, &at))
        return false;
    // Not null here, since dropTarget() refuses when there is no dragged topic.
    MindMapNode *dragged = dragItem();
    if (dragged->parent() != target)
        return true;
    // Its own place under its own parent is no move.
    qsizetype current = dragged->indexInParent();
    // A central theme has no parent, so its present place is looked up in the list of themes.
    if (!target)
        current = m_mindMap->centralThemes().indexOf(
            std::static_pointer_cast<MindMapNode>(dragged->shared_from_this()));
    return at != current;
}

bool OutlineViewAdapter::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                      int column, const QModelIndex &parent)
{
    const bool allowed = canDropMimeData(data, action, row, column, parent);
    // Fetched before m_dragItem is reset below. The reset happens for refused drops too, so one
    // drag serves a single drop at most.
    MindMapNode *dragged = dragItem();
    MindMapNode *target = nullptr;
    qsizetype at = 0;
    const bool valid = dropTarget(data, parent, row, &target, &at);
    m_dragItem.reset();
    if (!allowed || !valid || !dragged)
        return false;
    // The index was worked out with the dragged topic still in its old place.
    return m_mindMap->reconnectNode(dragged, target, at);
}
