#include "app/editor/MindMapEditor.h"

#include "app/editor/DelayedUndoCanceller.h"
#include "app/editor/InplaceEditorTextView.h"
#include "app/editor/MapDropTarget.h"
#include "core/layout/NodeLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>

namespace {

// The mouse click that ended an edit is not also a click on the map.
constexpr double IgnoreClickAfterEditDelay = 0.01;
constexpr double RefocusDelay = 0.01;

bool defaultWordWrapWanted()
{
    return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("applyDefaultWordWrap"));
}

QString textOf(MindMapElement *element)
{
    switch (element->elementType()) {
    case ElementTypeNode:
        return static_cast<MindMapNode *>(element)->text();
    case ElementTypeText:
        return static_cast<MindMapText *>(element)->text();
    default:
        return QString();
    }
}

} // namespace

MindMapEditor::MindMapEditor(QWidget *parent)
    : MindMapViewer(parent)
    , m_undoCanceller(DelayedUndoCanceller::create(this))
    , m_drops(std::make_unique<MapDropTarget>(
          this, [this] { return isInplaceEditing(); },
          [this] { return m_storageLookup ? m_storageLookup() : nullptr; }))
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.objectForKey(QStringLiteral("applyDefaultWordWrap")).isValid())
        defaults.setBool(true, QStringLiteral("applyDefaultWordWrap"));
}

MindMapEditor::~MindMapEditor()
{
    killInplaceEditor();
    m_undoCanceller->passivate();
}

// ---------------------------------------------------------------- drops and pastes

void MindMapEditor::paste()
{
    m_drops->paste();
}

void MindMapEditor::dragEnterEvent(QDragEnterEvent *event)
{
    m_drops->dragEnterEvent(event);
}

void MindMapEditor::dragMoveEvent(QDragMoveEvent *event)
{
    m_drops->dragMoveEvent(event);
}

void MindMapEditor::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_drops->dragLeaveEvent(event);
}

void MindMapEditor::dropEvent(QDropEvent *event)
{
    m_drops->dropEvent(event);
}

// ---------------------------------------------------------------- in-place editing

void MindMapEditor::startEditingNewNode(MindMapNode *node, const QByteArray &undoState)
{
    startEditingElement(node, undoState, true);
}

void MindMapEditor::startEditingExistingNode(MindMapNode *node)
{
    startEditingElement(node, QByteArray(), false);
}

void MindMapEditor::startEditingText(MindMapText *label, const QByteArray &undoState,
                                     bool creatingText)
{
    startEditingElement(label, undoState, creatingText);
}

void MindMapEditor::startEditingElement(MindMapElement *element, const QByteArray &undoState,
                                        bool creatingElement)
{
    MindMap *map = mindMap();
    if (!element || !map)
        return;
    // One edit at a time: a running one is committed before the next starts.
    stopEditing(1);
    m_originalEditText = textOf(element);
    m_undoState = QByteArray();

    if (userScaleFactor() < MinimumEditingScale)
        userScale(MinimumEditingScale, mapToViewSpace(element->location()));
    map->validateElementStates();
    scrollElementVisible(element);

    m_undoState = undoState.isNull()
        ? map->prepareDelayedUndoableOperation(localized("undoable_op_edit_text"))
        : undoState;
    map->setSelectedElement(element);

    const qint32 state = creatingElement ? 3 : 2;
    bool placeholder = false;
    if (element->elementType() == ElementTypeText) {
        static_cast<MindMapText *>(element)->setEditingState(state);
    } else if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        if (node->editingState() == 1) {
            // The first key typed replaces the placeholder text of a new map's theme.
            node->setText(QStringLiteral(" "), 1);
            placeholder = true;
        }
        node->setEditingState(state);
    }

    m_editingElement = element->shared_from_this();
    m_editingView = newEditingViewForElement(element);
    updateElementToolsVisibility();
    setIgnoreMouseDown(false);
    m_editingView->show();
    m_editingView->adjustFrameToText();
    InplaceEditorTextView *textView = m_editingView->textView();
    textView->setFocus(Qt::OtherFocusReason);
    if (!placeholder) {
        QTextCursor cursor = textView->textCursor();
        cursor.movePosition(QTextCursor::End);
        textView->setTextCursor(cursor);
    }
    update();
}

InplaceEditingView *MindMapEditor::newEditingViewForElement(MindMapElement *element)
{
    return new InplaceEditingView(this, element, scaleFactor(), this);
}

void MindMapEditor::removeTextUndoActions(InplaceEditingView *view)
{
    MindMap *map = mindMap();
    const std::shared_ptr<UndoManager> undo = map ? map->undoManager() : nullptr;
    if (!undo)
        return;
    const void *target = view->textView()->document();
    if (undo->isUndoing() || undo->isRedoing())
        m_undoCanceller->scheduleClearUndoActions(clock(), 0, target);
    else
        undo->removeAllActionsWithTarget(target);
}

void MindMapEditor::stopEditing(qint32 mode)
{
    if (!m_editingView)
        return;
    if (mode != 3)
        setIgnoreMouseDown(true, IgnoreClickAfterEditDelay);
    InplaceEditingView *view = m_editingView.data();
    m_editingView = nullptr;
    removeTextUndoActions(view);

    // The text view goes away without ending the edit a second time when it loses the focus.
    InplaceEditorTextView *textView = view->textView();
    textView->dropEditor();
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    const bool takeFocus = focused == textView || focused == this || focused == nullptr;
    if (takeFocus)
        setFocus(Qt::OtherFocusReason);
    view->hide();
    // Deleted later: this may run inside the text view's own key or focus handler.
    view->deleteLater();
    if (takeFocus)
        m_undoCanceller->scheduleFocusEditor(clock(), RefocusDelay);

    quint64 format = 1;
    const QString text = MindMapNode::validateNodeText(view->elementText(&format));
    const std::shared_ptr<MindMapElement> element = std::move(m_editingElement);
    MindMap *map = mindMap();
    const std::shared_ptr<UndoManager> undo = map ? map->undoManager() : nullptr;
    const bool undoBusy = undo && (undo->isUndoing() || undo->isRedoing());
    bool registerUndo = !m_undoState.isNull() && !undoBusy;

    if (element && map && element->elementType() == ElementTypeText) {
        auto *label = static_cast<MindMapText *>(element.get());
        const bool apply = label->text() != text && mode != 0;
        if (apply)
            label->setText(text, format);
        if (label->editingState() == 3)
            label->assignDefaultLocation();
        map->validateElementStates();
        scrollSelectedElementVisible();
        const qint32 state = label->editingState();
        label->setEditingState(0);
        if (state == 3) {
            const bool remove = mode == 0 || (mode != 2 && label->text().isEmpty());
            if (remove) {
                map->removeContainedElement(label);
                registerUndo = false;
            }
        }
    } else if (element && map && element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element.get());
        const bool apply = node->text() != text && mode != 0;
        if (apply)
            node->setText(text, format);
        if (node->editingState() == 3) {
            if (defaultWordWrapWanted())
                node->applyDefaultWrap();
            if (!node->isAutoLayout())
                NodeLayouter::avoidOverlap(node);
        }
        map->validateElementStates();
        scrollSelectedElementVisible();
        if (m_originalEditText) {
            const qint32 state = node->editingState();
            node->setEditingState(0);
            const bool soleTheme = map->centralThemes().size() <= 1 && !node->parent();
            if (state == 3 && !soleTheme) {
                const bool remove = mode == 0 || (mode == 1 && node->text().isEmpty());
                if (remove) {
                    map->removeMindMapNode(node);
                    registerUndo = false;
                }
            }
        }
    }

    m_originalEditText.reset();
    if (registerUndo && map)
        map->pushDelayedUndoableOperation(m_undoState);
    m_undoState = QByteArray();
    update();
    updateElementToolsVisibility();
}

void MindMapEditor::applyExtractedText(const QString &text, quint64 textFormat, qint64 command)
{
    stopEditing(3);
    if (MindMap *map = mindMap())
        map->applyExtractedText(text, textFormat, command);
}

void MindMapEditor::killInplaceEditor()
{
    if (InplaceEditingView *view = m_editingView.data()) {
        m_editingView = nullptr;
        removeTextUndoActions(view);
        view->textView()->dropEditor();
        view->hide();
        view->deleteLater();
    }
    m_originalEditText.reset();
    m_editingElement.reset();
    m_undoState = QByteArray();
}

void MindMapEditor::mindMapLoaded(qint32 loadKind)
{
    // A reload (an undo from the menu, say) replaced every element: the edited one is no longer
    // in the map, so its edit can only be dropped.
    if (m_editingView) {
        const bool hadFocus = window() && window()->focusWidget() == m_editingView->textView();
        killInplaceEditor();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        updateElementToolsVisibility();
    }
    MindMapViewer::mindMapLoaded(loadKind);
}

void MindMapEditor::performCancelEditorModes()
{
    stopEditing(1);
}

void MindMapEditor::focusInEvent(QFocusEvent *event)
{
    stopEditing(1);
    MindMapViewer::focusInEvent(event);
}

bool MindMapEditor::focusNextPrevChild(bool next)
{
    // Tab adds a topic here instead of leaving the map.
    if (enabled())
        return false;
    return MindMapViewer::focusNextPrevChild(next);
}

// ---------------------------------------------------------------- key commands

bool MindMapEditor::canAddTopics() const
{
    return enabled() && !readOnly();
}

void MindMapEditor::insertTab()
{
    if (canAddTopics())
        mindMap()->addChildNode();
}

void MindMapEditor::insertNewline()
{
    if (canAddTopics())
        mindMap()->addSiblingNode();
}

void MindMapEditor::insertLineBreak()
{
    if (canAddTopics())
        mindMap()->insertNode();
}

void MindMapEditor::deleteBackward()
{
    if (enabled() && !readOnly())
        mindMap()->deleteSelection();
}

void MindMapEditor::deleteForward()
{
    deleteBackward();
}

void MindMapEditor::deleteWordBackward()
{
    if (enabled() && !readOnly())
        mindMap()->deleteAlt();
}

void MindMapEditor::keyPressEvent(QKeyEvent *event)
{
    if (tracking() != Tracking::None || !enabled()) {
        MindMapViewer::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
        if (modifiers == Qt::NoModifier) {
            insertTab();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier) {
            insertNewline();
            return;
        }
        if (modifiers == Qt::MetaModifier) {
            insertLineBreak();
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (modifiers == Qt::AltModifier) {
            deleteWordBackward();
            return;
        }
        if (modifiers == Qt::NoModifier) {
            deleteBackward();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::NoModifier) {
            deleteForward();
            return;
        }
        break;
    case Qt::Key_F2:
        // The desktop's usual key for renaming the selected item edits its text.
        if (modifiers == Qt::NoModifier) {
            if (!readOnly())
                mindMap()->editText();
            return;
        }
        break;
    default:
        break;
    }
    MindMapViewer::keyPressEvent(event);
}
