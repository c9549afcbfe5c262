/*
 * Carries one press on a map element through to a click, a finished drag or a cancelled one.
 * beginMoveOperation locks the layout and settles the selection, startMoving takes the undo
 * snapshot, moveSelection follows the pointer, and endMoveOperation passes the result to the map.
 * Elements follow the pointer through drag offsets recorded at the press. cancelMoveOperation is
 * the common exit that releases locks and resets state, and it rolls the map back if m_undoState
 * is still set. Steps that use the pressed element first check that it still belongs to the map.
 */
#include "core/operations/ElementMover.h"

#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/SnapEngine.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// The types are bits, so one mask can select either kind or test for it.
constexpr int ContainedTypes = ElementTypeImage | ElementTypeText;

double monotonicSeconds()
{
    // The timer starts at the first call, so only the difference between two results has a
    // meaning.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return double(timer.nsecsElapsed()) / 1e9;
}

bool isSameSnapshot(const MindMapUndoState &token, const MindMapUndoState &state)
{
    // A null token matches nothing; otherwise two empty states could pass for the same snapshot.
    return !token.isNull() && token.isSharedWith(state);
}

} // namespace

ElementMover::ElementMover(MindMapNodeEditor *editor)
    : m_editor(editor)
    , m_clock(monotonicSeconds)
{ }

ElementMover::~ElementMover()
{
    // A press still open is rolled back and its layout locks released, so the map must still exist
    // at this point if one is active.
    cancelMoveOperation();
}

double ElementMover::childMoveDelay()
{
    const QVariant value
        = UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("editorChildMoveDelay"));
    bool ok = false;
    const double delay = value.toDouble(&ok);
    // A missing or non-numeric setting gives 0.8 seconds. Others are kept in range: 10 becomes 3.0
    // and 0.05 becomes 0.2.
    return std::clamp(ok ? delay : 0.8, 0.2, 3.0);
}

SnapEngine &ElementMover::snapEngine() const
{
    if (auto *access = dynamic_cast<IEditorSnapEngineAccess *>(m_editor)) {
        if (SnapEngine *engine = access->getSnapEngine())
            return *engine;
    }
    return SnapEngine::noSnapping();
}

// Gives the pressed element only while it is alive and still part of m_mindMap. Callers treat null
// as a sign that the map content was replaced during the press.
MindMapElement *ElementMover::attachedDragRoot() const
{
    const std::shared_ptr<MindMapElement> root = m_dragRoot.lock();
    if (!root || !m_mindMap)
        return nullptr;
    // Topics are cut loose from the map when it is cleared; a label or picture follows its
    // container.
    const MindMapElement *owner = root.get();
    if (root->elementType() & ContainedTypes) {
        owner = static_cast<ContainedElement *>(root.get())->container();
        if (!owner)
            return nullptr;
    }
    return owner->mindMap() == m_mindMap ? root.get() : nullptr;
}

void ElementMover::abandonReplacedMap()
{
    // The snapshot belongs to a map that is gone: forget it rather than reload it over the new
    // content.
    if (m_mindMap && isSameSnapshot(m_undoState, m_mindMap->delayedUndoState()))
        m_mindMap->clearDelayedUndoState();
    // This must be emptied before the cancel, which would otherwise restore the snapshot.
    m_undoState = {};
    cancelMoveOperation();
}

void ElementMover::beginMoveOperation(MindMapElement *element, Qt::KeyboardModifiers modifiers,
                                      const QPointF &location, bool *canSelectBranch)
{
    if (canSelectBranch)
        *canSelectBranch = false;
    // Ending an earlier press first keeps each layout lock paired with one unlock.
    cancelMoveOperation();
    if (!element || !m_editor || m_editor->isReadOnly())
        return;
    MindMap *map = m_editor->mindMap();
    if (!map)
        return;
    m_mindMap = map;
    m_dragStart = location;
    // The reference is weak, so an element deleted during the press is noticed and not kept alive.
    m_dragRoot = element->weak_from_this();
    m_draggedType = element->elementType();
    m_lastModifiers = modifiers;
    m_isActive = true;

    // Both locks are released in cancelMoveOperation, which relies on m_isActive and m_draggedType
    // as set above.
    map->lockAutoLayout();
    if (m_draggedType == ElementTypeText)
        map->lockLabelLayout();

    if (modifiers.testFlag(Qt::ControlModifier)) {
        map->toggleSelection(element, true);
    } else if (element->isSelected()) {
        // Only a press on a member of a larger selection lets the branch selection toggle the
        // pressed topic as well. In the other cases that topic is left out.
        m_includeRootInToggleBranch = map->hasMultipleSelection();
        // The selection stays for a drag of all of it; a click alone picks the element.
        m_clickSelectsPressed = map->hasMultipleSelection();
        map->focusSelectedElement(element);
    } else {
        map->setSelectedElement(element);
    }
    // A press with Control can deselect the last element, which leaves nothing to drag.
    if (!map->selectedElement()) {
        cancelMoveOperation();
        return;
    }
    // Kept from the press, because selecting a branch later can add elements to what began as a
    // single selection.
    m_initialSingleSelection = !map->hasMultipleSelection();

    if (m_draggedType == ElementTypeNode || m_draggedType == ElementTypeParentRelation) {
        if (modifiers.testFlag(Qt::ShiftModifier)) {
            // Shift selects the branch at once. Without it the start time is noted, and
            // pollBranchSelectionTimer does the same once the delay has passed.
            branchSelectionTimerTick();
        } else {
            if (canSelectBranch)
                *canSelectBranch = true;
            m_branchTimerStart = m_clock();
        }
    }
    // This follows the selection changes because it records offsets for the selected elements.
    setDragOffsets();
    if (m_draggedType == ElementTypeNode)
        captureDraggedRootNodes();
}

void ElementMover::setDragOffsets()
{
    MindMapElement *root = attachedDragRoot();
    if (!root)
        return;
    const auto setOffset = [this](MindMapElement *element) {
        // The offset is the press point minus the location, and a move later subtracts it from the
        // pointer. A topic at (100, 50) pressed at (110, 60) gets (10, 10); with the pointer at
        // (210, 80) it lands at (200, 70).
        element->setDragOffset(m_dragStart - element->location());
    };
    switch (m_draggedType) {
    case ElementTypeNode:
    case ElementTypeImage:
    case ElementTypeText:
        // The pressed element is set separately, since a Control press may have taken it out of
        // the selection.
        setOffset(root);
        for (MindMapElement *element : m_mindMap->selection(m_draggedType))
            setOffset(element);
        break;
    case ElementTypeNodeGroup:
        // A group moves through its members, so they carry the offsets that moveGroup reads.
        for (const auto &node : static_cast<NodeGroup *>(root)->nodes())
            setOffset(node.get());
        break;
    default:
        break;
    }
}

void ElementMover::branchSelectionTimerTick()
{
    // A negative start means that no timer is running. Clearing it first makes the tick happen
    // once per press.
    m_branchTimerStart = -1;
    if (!m_isActive || m_isDragging)
        return;
    // Otherwise releasing the button would reduce the new branch selection to the pressed element.
    m_clickSelectsPressed = false;
    MindMapElement *root = attachedDragRoot();
    if (!root) {
        abandonReplacedMap();
        return;
    }
    MindMap *map = m_mindMap;
    MindMapNode *branch = nullptr;
    if (m_draggedType == ElementTypeNode)
        branch = static_cast<MindMapNode *>(root);
    else if (m_draggedType == ElementTypeParentRelation)
        branch = static_cast<ParentRelation *>(root)->targetNode();
    if (!branch)
        return;
    QList<MindMapNode *> nodes;
    branch->collectNodeAndChildrenInArray(nodes);
    // Dropping the first entry relies on the branch topic being collected ahead of its children.
    if (!m_includeRootInToggleBranch && !nodes.isEmpty())
        nodes.removeFirst();
    if (m_draggedType == ElementTypeNode) {
        // Read before the loop, which may toggle this very topic. Hidden topics are toggled only
        // if the pressed one was selected.
        const bool pressedSelected = branch->isSelected();
        for (MindMapNode *node : std::as_const(nodes)) {
            if (node->isVisible() || pressedSelected)
                map->toggleSelection(node, false);
            // Topics added here were not covered by the offsets taken at the press and would jump
            // on the first move.
            node->setDragOffset(m_dragStart - node->location());
        }
        // The selection has changed, so the topmost dragged topics have to be gathered again.
        captureDraggedRootNodes();
    } else {
        for (MindMapNode *node : std::as_const(nodes)) {
            if (ParentRelation *relation = node->parentRelation())
                map->toggleSelection(relation, false);
        }
    }
}

bool ElementMover::pollBranchSelectionTimer()
{
    if (m_branchTimerStart < 0 || !m_isActive || m_isDragging)
        return false;
    if (m_clock() - m_branchTimerStart < childMoveDelay())
        return false;
    branchSelectionTimerTick();
    return true;
}

void ElementMover::startMoving()
{
    if (!m_isActive)
        return;
    if (!attachedDragRoot()) {
        abandonReplacedMap();
        return;
    }
    m_branchTimerStart = -1;
    // A repeated call keeps the first snapshot, so a cancel returns to the state before any
    // movement.
    if (m_undoState.isNull())
        m_undoState = m_mindMap->prepareDelayedUndoableOperation(localized("action_move"));
    m_isDragging = true;
    if (allowPathAdjustment() || m_draggedType == ElementTypeNodeGroup)
        m_mindMap->forceSingleSelection();
}

// A relation can be bent only if the press left it as the single selection and it accepts a custom
// path. With several elements selected, dragging a relation moves nothing.
bool ElementMover::allowPathAdjustment() const
{
    if (!m_initialSingleSelection || !isLinkElementType(m_draggedType) || !m_mindMap)
        return false;
    MindMapRelation *relation = m_mindMap->selectedRelation();
    return relation && relation->allowsCustomPath();
}

void ElementMover::moveSelection(const QPointF &mapPoint, Qt::KeyboardModifiers modifiers)
{
    if (!m_isDragging)
        return;
    if (!attachedDragRoot()) {
        abandonReplacedMap();
        return;
    }
    m_lastModifiers = modifiers;
    switch (m_draggedType) {
    case ElementTypeNodeGroup:
        moveGroup(mapPoint);
        break;
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        if (allowPathAdjustment()) {
            // Tells endMoveOperation that there is a change worth an undo step.
            m_pathAdjusted = true;
            m_mindMap->selectedRelation()->moveCustomPoint(mapPoint);
        }
        break;
    case ElementTypeImage:
    case ElementTypeText:
        moveContainedElements(mapPoint, modifiers);
        break;
    case ElementTypeNode:
        moveTopics(mapPoint, modifiers);
        break;
    default:
        break;
    }
}

void ElementMover::moveGroup(const QPointF &mapPoint)
{
    NodeGroup *group = m_mindMap->selectedNodeGroup();
    if (!group)
        return;
    m_mindMap->beginUpdate();
    // The list is copied, so changes to the group during the moves cannot disturb the loop.
    const QList<std::shared_ptr<MindMapNode>> members = group->nodes();
    for (const auto &node : members) {
        // Topics under automatic layout are not positioned by hand.
        if (!node->isAutoLayout())
            node->setLocation(mapPoint - node->dragOffset());
    }
    m_mindMap->endUpdate();
}

void ElementMover::moveContainedElements(const QPointF &mapPoint, Qt::KeyboardModifiers modifiers)
{
    MindMap *map = m_mindMap;
    map->beginUpdate();
    const QList<MindMapElement *> elements = map->selection(ContainedTypes);
    for (MindMapElement *element : elements)
        element->setLocation(mapPoint - element->dragOffset());
    auto *dragged = static_cast<ContainedElement *>(attachedDragRoot());
    MindMapNode *target = map->canDragChangeContainmentParent(dragged, mapPoint, modifiers);
    map->setDropTarget(target);
    // Over its own container the element can only be reordered, so the marker is tested; over
    // another topic or none the marker is hidden. Both sides are compared as CompositeElement
    // pointers.
    if (target && static_cast<CompositeElement *>(target) == dragged->container())
        map->hitTestLabelRearrangeMarker(dragged, mapPoint);
    else
        map->labelRearrangeMarker()->setVisible(false);
    map->endUpdate();
    setDragCursor(target != nullptr);
}

void ElementMover::moveTopics(const QPointF &mapPoint, Qt::KeyboardModifiers modifiers)
{
    MindMap *map = m_mindMap;
    map->beginUpdate();
    const QList<MindMapElement *> topics = map->selection(ElementTypeNode);
    // Snapping applies to a single topic. Several topics move by their plain offsets, which keeps
    // their distances to each other.
    if (topics.size() == 1) {
        auto *node = static_cast<MindMapNode *>(topics.constFirst());
        SnapEngine &engine = snapEngine();
        engine.setModifierFlags(modifiers);
        node->setLocation(engine.snap(map, node, mapPoint - node->dragOffset()));
        map->elementInvalidated(nullptr);
    } else {
        for (MindMapElement *element : topics)
            element->setLocation(mapPoint - element->dragOffset());
    }

    const QList<MindMapNode *> roots = draggedRootNodes();
    MindMapNode *target = map->canDragChangeNodeParent(map->selectedNode(), roots, mapPoint);
    map->setDropTarget(target);
    RearrangeMarker *marker = map->rearrangeMarker();
    // The rearrange marker is tested only without a drop target and without the Meta modifier.
    // Hiding it otherwise keeps a drop from meaning both a new parent and a new position.
    if (!target && !modifiers.testFlag(Qt::MetaModifier)) {
        auto *pressed = static_cast<MindMapNode *>(attachedDragRoot());
        map->hitTestRearrangeMarker(pressed, roots, mapPoint);
    } else {
        marker->setVisible(false);
    }
    // Guide lines are dropped because the topic would then be placed by the drop and not at the
    // snapped point.
    if (target || marker->visible())
        snapEngine().cancelGuideLines();
    map->endUpdate();
    setDragCursor(target || marker->visible());
}

bool ElementMover::endMoveOperation()
{
    if (!m_isActive)
        return false;
    MindMap *map = m_mindMap;
    if (!attachedDragRoot()) {
        abandonReplacedMap();
        // The local pointer is needed because abandonReplacedMap has already cleared m_mindMap.
        if (map)
            map->excludeHiddenElementsFromSelection();
        return true;
    }
    // These copies are taken because the cancel below resets the fields, clears the drop target
    // and hides the markers.
    const bool initialSingleSelection = m_initialSingleSelection;
    const bool wasDragging = m_isDragging;
    const bool clickSelectsPressed = m_clickSelectsPressed && !m_isDragging;
    const std::shared_ptr<MindMapElement> pressed = m_dragRoot.lock();
    const bool pathAdjusted = m_pathAdjusted;
    const int type = m_draggedType;
    const Qt::KeyboardModifiers modifiers = m_lastModifiers;
    std::shared_ptr<MindMapNode> target;
    if (MindMapNode *dropTarget = map->dropTarget())
        target = std::static_pointer_cast<MindMapNode>(dropTarget->shared_from_this());
    const bool rearranging = map->rearrangeMarker()->visible();
    const MindMapUndoState undoState = m_undoState;
    // With the flag cleared, the cancel does not reduce the selection before the drop has used it;
    // that happens after the drop.
    m_isDragging = false;
    // Emptying the field turns the cancel into a plain cleanup. With the snapshot still in it, the
    // finished move would be rolled back.
    m_undoState = {};
    // Keeps the dragged topics alive through the cancel below.
    const QList<std::shared_ptr<MindMapNode>> heldRoots = m_draggedRootNodes;
    QList<MindMapNode *> roots;
    for (const auto &node : heldRoots)
        roots.append(node.get());
    cancelMoveOperation();

    if (wasDragging) {
        switch (type) {
        case ElementTypeNode:
            if (rearranging)
                map->rearrangeNodeDragEnded(roots, undoState, m_dragStart);
            else
                map->nodeDragEnded(target.get(), roots, map->hasMultipleSelection(), undoState);
            break;
        case ElementTypeCrossLink:
        case ElementTypeParentRelation:
            // A relation that was not bent pushes nothing here, and its pending snapshot is
            // discarded below.
            if (pathAdjusted)
                map->pushDelayedUndoableOperation(undoState);
            break;
        case ElementTypeNodeGroup:
            map->pushDelayedUndoableOperation(undoState);
            break;
        case ElementTypeImage:
        case ElementTypeText: {
            QList<ContainedElement *> elements;
            for (MindMapElement *element : map->selection(type))
                elements.append(static_cast<ContainedElement *>(element));
            map->containedElementDragEnded(target.get(), elements, undoState, modifiers);
            break;
        }
        default:
            break;
        }
        // A drop that found its slot gone, or a relation left untouched, leaves the snapshot
        // pending: the moved positions still become one step; an untouched map none.
        if (isSameSnapshot(undoState, map->delayedUndoState())) {
            if (isLinkElementType(type) && !pathAdjusted)
                map->clearDelayedUndoState();
            else
                map->pushDelayedUndoableOperation(undoState);
        }
        if (initialSingleSelection)
            map->forceSingleSelection();
    } else if (clickSelectsPressed && pressed && pressed->isSelected()) {
        // A click without a drag on one of several selected elements leaves only that element
        // selected.
        map->setSelectedElement(pressed.get());
    }
    map->excludeHiddenElementsFromSelection();
    return true;
}

// May be called at any time: without an open press it only resets fields. The values needed for
// the cleanup are read before those fields are cleared.
void ElementMover::cancelMoveOperation()
{
    MindMap *map = m_mindMap;
    const bool forceSingle = m_isDragging && m_initialSingleSelection;
    const bool wasLabel = m_draggedType == ElementTypeText;
    m_isDragging = false;
    m_pathAdjusted = false;
    m_includeRootInToggleBranch = false;
    m_initialSingleSelection = false;
    m_clickSelectsPressed = false;
    m_dragRoot.reset();
    m_draggedRootNodes.clear();
    m_branchTimerStart = -1;
    if (m_isActive && map) {
        // Cleared before the map and editor are called, so a nested cancel cannot release the
        // locks a second time.
        m_isActive = false;
        snapEngine().cancelGuideLines();
        map->unlockAutoLayout();
        if (wasLabel)
            map->unlockLabelLayout();
        map->rearrangeMarker()->setVisible(false);
        map->setDropTarget(nullptr);
        map->labelRearrangeMarker()->setVisible(false);
        if (forceSingle)
            map->forceSingleSelection();
        if (m_editor)
            m_editor->mindMapChanged();
        setDragCursor(false);
    }
    m_isActive = false;
    // Taken before the reload, which may call back into this mover.
    const MindMapUndoState undoState = m_undoState;
    m_undoState = {};
    m_mindMap = nullptr;
    if (map && !undoState.isNull())
        map->cancelDelayedUndoableOperation(undoState);
}

void ElementMover::setDragCursor(bool dragCursor)
{
    // The handler is told only about changes, not about each pointer move.
    if (dragCursor == m_useDragCursor)
        return;
    m_useDragCursor = dragCursor;
    if (m_cursorHandler)
        m_cursorHandler(dragCursor);
}

void ElementMover::captureDraggedRootNodes()
{
    m_draggedRootNodes.clear();
    if (!m_mindMap)
        return;
    // Shared pointers keep these topics alive during the drag, unlike the weak reference to the
    // pressed element.
    for (MindMapNode *node : m_mindMap->getSelectedRootNodes())
        m_draggedRootNodes.append(std::static_pointer_cast<MindMapNode>(node->shared_from_this()));
}

// The raw pointers are valid only as long as m_draggedRootNodes, or a copy of it, holds the
// topics.
QList<MindMapNode *> ElementMover::draggedRootNodes() const
{
    QList<MindMapNode *> nodes;
    nodes.reserve(m_draggedRootNodes.size());
    for (const auto &node : m_draggedRootNodes)
        nodes.append(node.get());
    return nodes;
}
