// The undo preambles of MindMap: every editing command registers the map's state before it
// changes anything.

#include "core/model/MindMap.h"
#include "core/model/MindMapDocument.h"
#include "core/model/MindMapElement.h"
#include "core/model/MindMapNode.h"
#include "platform/foundation/UndoManager.h"

void MindMap::clearDelayedUndoState()
{
    m_delayedUndoState.clear();
    m_delayedUndoOperation.clear();
}

QByteArray MindMap::captureUndoState()
{
    // The snapshot is the map written in its native form; until that writer exists a step
    // carries no state and undoing it restores nothing.
    return {};
}

void MindMap::applyUndoState(const QByteArray &state)
{
    cancelEditorModes();
    // Registers the current state as the opposite step, under the step's own name.
    pushStateToUndoManager(QString());
    // Reloading the snapshot needs the native reader, which does not exist yet.
    Q_UNUSED(state);
    clearDelayedUndoState();
}

void MindMap::pushStateToUndoManager(const QString &actionName)
{
    if (m_readOnly)
        return;
    const bool replaying
        = m_undoManager && (m_undoManager->isUndoing() || m_undoManager->isRedoing());
    if (!replaying) {
        clearDelayedUndoState();
        // The snapshot names the focused element by its identity.
        if (MindMapElement *focused = selectedElement())
            focused->guid();
    }
    if (!m_undoManager)
        return;
    const QByteArray state = captureUndoState();
    m_undoManager->registerUndoWithTarget(this, [this, state] { applyUndoState(state); });
    if (replaying)
        return;
    m_undoManager->setActionName(actionName);
    // A document opened unchanged becomes edited with its first command.
    if (m_document && !m_document->isDocumentEdited())
        m_document->updateChangeCount(ChangeDone);
}

void MindMap::prepareUndoableOperation(const QString &actionName)
{
    clearDelayedUndoState();
    cancelEditorModes();
    pushStateToUndoManager(actionName);
}

MindMapNode *MindMap::prepareUndoableNodeOperation(const QString &actionName)
{
    clearDelayedUndoState();
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return nullptr;
    pushStateToUndoManager(actionName);
    forceNodeVisible(node);
    return node;
}
