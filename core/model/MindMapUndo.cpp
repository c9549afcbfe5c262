// The undo preambles of MindMap: every editing command registers the map's state before it
// changes anything.

#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapElement.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/interfaces/MindMapDocument.h"
#include "core/model/interfaces/MindMapSnapshots.h"
#include "core/support/HostProfile.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

void MindMap::clearDelayedUndoState()
{
    m_delayedUndoState = {};
    m_delayedUndoOperation.clear();
}

MindMapUndoState MindMap::captureUndoState()
{
    // The snapshot is the map exactly as it would be saved.
    return MindMapSnapshots::snapshots().captureState(this);
}

// Runs as the callback of a registered step. Each run first registers the state it is about to
// replace, so undo and redo feed each other through this one method.
void MindMap::applyUndoState(const MindMapUndoState &state)
{
    cancelEditorModes();
    // Registers the current state as the opposite step, under the step's own name.
    const MindMapUndoState current = pushStateToUndoManager(QString());
    // `current` is null when the push registered nothing, as for a map without an undo manager.
    reloadFromUndoState(state, current);
    // The push leaves a pending delayed edit alone during undo or redo, so it is dropped here; its
    // token no longer matches afterwards.
    clearDelayedUndoState();
}

// Captures the map and registers that state as one undo step. Returns the registered state, or a
// null one when nothing was registered.
MindMapUndoState MindMap::pushStateToUndoManager(const QString &actionName)
{
    // The extension programs keep the simpler form: no read-only check, no change count.
    const bool extension = hostIsExtension();
    if (m_readOnly && !extension)
        return {};
    const bool replaying
        = m_undoManager && (m_undoManager->isUndoing() || m_undoManager->isRedoing());
    if (!replaying) {
        clearDelayedUndoState();
        // The snapshot names the focused element by its identity.
        if (MindMapElement *focused = selectedElement())
            focused->guid();
    }
    if (!m_undoManager)
        return {};
    const MindMapUndoState state = captureUndoState();
    // The callback holds its own copy of the state, which shares the data and keeps it alive as
    // long as the step exists.
    m_undoManager->registerUndoWithTarget(this, [this, state] { applyUndoState(state); });
    // Leaving here during undo or redo keeps the empty name passed by applyUndoState from reaching
    // the manager, and leaves the document's change count alone.
    if (replaying)
        return state;
    m_undoManager->setActionName(actionName);
    // A document opened unchanged becomes edited with its first command.
    if (!extension && m_document && !m_document->isDocumentEdited())
        m_document->updateChangeCount(ChangeDone);
    return state;
}

// Must be called before the edit, since the snapshot shows the map as it is now. Editor modes end
// first, so the snapshot is taken after whatever leaving them does.
void MindMap::prepareUndoableOperation(const QString &actionName)
{
    clearDelayedUndoState();
    cancelEditorModes();
    pushStateToUndoManager(actionName);
}

// The topic comes from cancelEditorModes. On null no step was registered, and the caller has
// nothing to edit.
MindMapNode *MindMap::prepareUndoableNodeOperation(const QString &actionName)
{
    clearDelayedUndoState();
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return nullptr;
    pushStateToUndoManager(actionName);
    // Follows the push, so anything this changes comes after the snapshot.
    forceNodeVisible(node);
    return node;
}

namespace {

// Delayed edits hand their snapshot out as a token; only the very same state counts, never an
// equal one from an earlier edit.
bool isSameSnapshot(const MindMapUndoState &token, const MindMapUndoState &state)
{
    return token.isSharedWith(state);
}

} // namespace

CrossLink *MindMap::prepareUndoableCrossLinkOperation(const QString &actionName)
{
    clearDelayedUndoState();
    CrossLink *element = selectedCrossLink();
    cancelEditorModes();
    // The element was read before the editor modes ended. It counts only if it is still the
    // focused one; otherwise null is returned and no step is registered.
    if (!element || static_cast<MindMapElement *>(element) != selectedElement())
        return nullptr;
    pushStateToUndoManager(actionName);
    return element;
}

MindMapImage *MindMap::prepareUndoableImageOperation(const QString &actionName)
{
    clearDelayedUndoState();
    MindMapImage *element = selectedImage();
    cancelEditorModes();
    if (!element || static_cast<MindMapElement *>(element) != selectedElement())
        return nullptr;
    pushStateToUndoManager(actionName);
    return element;
}

MindMapText *MindMap::prepareUndoableTextOperation(const QString &actionName)
{
    clearDelayedUndoState();
    MindMapText *element = selectedTextElement();
    cancelEditorModes();
    if (!element || static_cast<MindMapElement *>(element) != selectedElement())
        return nullptr;
    pushStateToUndoManager(actionName);
    return element;
}

ContainedElement *MindMap::prepareUndoableContainedElementOperation(const QString &actionName)
{
    clearDelayedUndoState();
    ContainedElement *element = selectedContainedElement();
    cancelEditorModes();
    if (!element || static_cast<MindMapElement *>(element) != selectedElement())
        return nullptr;
    pushStateToUndoManager(actionName);
    return element;
}

// Finds the topic or line that the focused element stands for: an image or text yields its
// container, a topic or line itself. With a label on a cross-link focused, the cross-link is
// returned.
CompositeElement *MindMap::prepareUndoableCompositeElementOperation(const QString &actionName)
{
    clearDelayedUndoState();
    MindMapElement *focused = selectedElement();
    cancelEditorModes();
    if (!focused || focused != selectedElement())
        return nullptr;
    const int type = focused->elementType();
    CompositeElement *composite = nullptr;
    if (type == ElementTypeImage || type == ElementTypeText)
        composite = static_cast<ContainedElement *>(focused)->container();
    else if (type == ElementTypeNode || isLinkElementType(type))
        composite = static_cast<CompositeElement *>(focused);
    if (!composite)
        return nullptr;
    // A container reached through an image or text has not had its type checked yet; anything but
    // a topic or line ends here, before a step is registered.
    const int compositeType = composite->elementType();
    if (compositeType != ElementTypeNode && !isLinkElementType(compositeType))
        return nullptr;
    pushStateToUndoManager(actionName);
    return composite;
}

// Applies `operation` to every selected topic under a single undo step: with three topics
// selected, one snapshot is registered and three calls follow. An empty selection registers
// nothing. The list holds plain pointers, so `operation` must leave the topics still to come
// alive.
void MindMap::performMultipleSelectionNodeOperation(
    const std::function<void(MindMapNode *)> &operation, const QString &opName)
{
    cancelEditorModes();
    const QList<MindMapElement *> topics = selection(ElementTypeNode);
    if (topics.isEmpty())
        return;
    prepareUndoableOperation(opName);
    beginUpdate();
    for (MindMapElement *element : topics)
        operation(static_cast<MindMapNode *>(element));
    endUpdate();
}

// Takes the snapshot now but registers no step; the returned token later goes to
// pushDelayedUndoableOperation or cancelDelayedUndoableOperation. Only one delayed edit is pending
// at a time, so a second call makes the first token stale.
MindMapUndoState MindMap::prepareDelayedUndoableOperation(const QString &actionName)
{
    clearDelayedUndoState();
    if (MindMapElement *focused = selectedElement())
        focused->guid();
    MindMapUndoState state = captureUndoState();
    // An empty snapshot still needs an identity of its own to serve as a token.
    if (state.isNull())
        state = MindMapUndoState::fromBytes({});
    m_delayedUndoState = state;
    m_delayedUndoOperation = actionName;
    return state;
}

// Registers the state from before the delayed edit, not the present one. The pending edit is
// dropped whether or not the token matches: after preparing A and then B, pushing A registers
// nothing and B's token is stale too. A second push with the same token does nothing, because a
// cleared state matches no token.
void MindMap::pushDelayedUndoableOperation(const MindMapUndoState &token)
{
    if (isSameSnapshot(token, m_delayedUndoState) && !m_readOnly && m_undoManager) {
        const MindMapUndoState state = m_delayedUndoState;
        m_undoManager->registerUndoWithTarget(this, [this, state] { applyUndoState(state); });
        if (!m_undoManager->isUndoing() && !m_undoManager->isRedoing())
            m_undoManager->setActionName(m_delayedUndoOperation);
    }
    clearDelayedUndoState();
}

// Puts the map back to the snapshot of the delayed edit without registering a step. A stale token
// changes nothing in the map but still ends the pending edit.
void MindMap::cancelDelayedUndoableOperation(const MindMapUndoState &token)
{
    if (!isSameSnapshot(token, m_delayedUndoState)) {
        clearDelayedUndoState();
        return;
    }
    // Copied first, because clearing empties the member that the reload needs.
    const MindMapUndoState state = m_delayedUndoState;
    clearDelayedUndoState();
    reloadFromUndoState(state);
}

MindMapUndoState MindMap::imageTransformBegan()
{
    return prepareDelayedUndoableOperation(localized("undoable_op_transform_image"));
}
