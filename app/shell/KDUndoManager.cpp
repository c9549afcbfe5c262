/*
 * Gates the base class's undo and redo queries on the document's focus and read-only state, and
 * passes finished steps the other way, as change counts on the document. Once the document pointer
 * is cleared, the gate stays open and steps are no longer counted.
 */
#include "app/shell/KDUndoManager.h"

#include "app/shell/EditorDocument.h"
#include "core/model/MindMap.h"
#include "core/model/interfaces/HierarchyListener.h"
#include "core/model/interfaces/MindMapNodeEditor.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

KDUndoManager::KDUndoManager(EditorDocument *document)
    : m_document(document)
{ }

bool KDUndoManager::isHierchyListenerFocused() const
{
    MindMap *map = m_document ? m_document->mindMap() : nullptr;
    HierarchyListener *listener = map ? map->hierarchyListener() : nullptr;
    return listener && listener->isFocused();
}

bool KDUndoManager::focusAllows() const
{
    if (!m_document)
        return true;
    // Tested before focus, so a focused read-only map still refuses. Without a map editor, focus
    // alone decides.
    if (MindMapNodeEditor *editor = m_document->mindMapEditor(); editor && editor->isReadOnly())
        return false;
    return m_document->isEditorFocused() || isHierchyListenerFocused();
}

bool KDUndoManager::canUndo() const
{
    return focusAllows() && UndoManager::canUndo();
}

bool KDUndoManager::canRedo() const
{
    return focusAllows() && UndoManager::canRedo();
}

void KDUndoManager::undoKeepingFocus()
{
    // The step may delete the focused widget; QPointer then turns null and the focus call is
    // skipped.
    QPointer<QWidget> focused = QApplication::focusWidget();
    undo();
    if (focused)
        focused->setFocus();
}

void KDUndoManager::redoKeepingFocus()
{
    QPointer<QWidget> focused = QApplication::focusWidget();
    redo();
    if (focused)
        focused->setFocus();
}

void KDUndoManager::stepEvent(StepEvent event)
{
    if (!m_document)
        return;
    switch (event) {
    case StepEvent::Done:
        m_document->updateChangeCount(ChangeDone);
        break;
    case StepEvent::Undone:
        m_document->updateChangeCount(ChangeUndone);
        break;
    case StepEvent::Redone:
        m_document->updateChangeCount(ChangeRedone);
        break;
    }
}
