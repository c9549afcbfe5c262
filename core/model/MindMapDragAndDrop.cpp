// Drag-and-drop restructuring of MindMap: where dragged topics, labels and pictures may go and
// carrying the drop out. Every drop ends the delayed undo step the drag began.

#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/RearrangeMarker.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "platform/foundation/Localized.h"

namespace {

// Topics whose effective layout mode is this value are refused as drop targets by
// canDragChangeNodeParent.
constexpr LayoutMode MatrixLayoutMode = 8;
constexpr int RestrictedMoveTextLength = 50;
constexpr double RestrictedMoveNotificationDuration = 3.0;

bool controlKeyDown(Qt::KeyboardModifiers modifiers)
{
    // On macOS Qt reports the physical Control key as MetaModifier and Command as ControlModifier,
    // hence the test for Meta.
    return modifiers.testFlag(Qt::MetaModifier);
}

// Makes a topic's text fit one line of a notification: line breaks become spaces, then the text is
// cut. 60 characters become the first 50 plus an ellipsis, 51 in all; exactly 50 stay whole.
QString restrictedParentText(const MindMapNode *parent)
{
    QString text = parent->textAsPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.size() > RestrictedMoveTextLength)
        text = text.left(RestrictedMoveTextLength) + QChar(0x2026);
    return text;
}

} // namespace

// Gives the topic under the point if it can take all the dragged roots, else null. One root that
// refuses the target rules it out for the whole drag, whereas nodeDragEnded skips unfit roots one
// by one.
MindMapNode *MindMap::canDragChangeNodeParent(MindMapNode *draggedNode,
                                              const QList<MindMapNode *> &rootNodes,
                                              const QPointF &point) const
{
    if (!draggedNode || rootNodes.isEmpty())
        return nullptr;
    MindMapNode *target = hitTestNodes(point, draggedNode);
    if (!target || target->effectiveLayoutMode() == MatrixLayoutMode)
        return nullptr;
    for (const MindMapNode *root : rootNodes) {
        // A root that already hangs under the target counts as a refusal, so hovering over the
        // current parent is no change of parent.
        if (root->parent() == target || !root->isValidParentNode(target))
            return nullptr;
    }
    return target;
}

// With a target, the roots move under it. Without one, nothing moves, and the user is told if auto
// layout is what holds the topics in place. Both ways end in the same push of the delayed step.
void MindMap::nodeDragEnded(MindMapNode *target, const QList<MindMapNode *> &rootNodes,
                            bool childMoving, const MindMapUndoState &undoState)
{
    if (target) {
        beginUpdate();
        const bool wasCollapsed = target->collapsed();
        // Opened while the children are attached and laid out; a target that was collapsed is
        // closed again after the loop.
        target->setCollapsed(false);
        for (MindMapNode *root : rootNodes) {
            if (root->parent() == target || !root->isValidParentNode(target))
                continue;
            root->setParent(target);
            // A root that was a central theme has a parent now and must not stay in the list of
            // themes. For other roots this does nothing.
            leaveCentralThemes(root);
            removeCrossLinksBetween(root, target);
            // Only freely placed branches are positioned here. childMoving decides whether the
            // branch is merely positioned or its whole subtree laid out anew.
            if (!root->isAutoLayout()) {
                root->fullExpand();
                if (childMoving)
                    MindMapLayoutEngine::layoutEngine().positionBranch(root);
                else
                    MindMapLayoutEngine::layoutEngine().layoutSubTree(root, true);
            }
        }
        // The selection goes to the target before it folds, because the dropped topics are about
        // to be hidden inside it.
        if (wasCollapsed) {
            setSelectedElement(target);
            target->setCollapsed(true);
        }
        setDelayedUndoOperation(localized("undoable_op_change_parent"));
        endUpdate();
    } else {
        QList<MindMapNode *> restrictingParents;
        for (const MindMapNode *root : rootNodes) {
            MindMapNode *parent = root->autoLayoutParent();
            // A root that is its own auto-layout parent is not held by anything above it.
            // Duplicates are dropped so that three topics under one parent count as one, which
            // lets the message below name that parent.
            if (parent && parent != root && !restrictingParents.contains(parent))
                restrictingParents.append(parent);
        }
        if (!restrictingParents.isEmpty()) {
            QString message = localized("editor_auto_layout_restricted_move_message");
            if (restrictingParents.size() == 1)
                message
                    += QStringLiteral("\n\n") + restrictedParentText(restrictingParents.first());
            FeedbackCenter::feedbackCenter().showEditorNotification(
                localized("editor_auto_layout_restricted_move_title"), message, 0,
                RestrictedMoveNotificationDuration);
        }
    }
    pushDelayedUndoableOperation(undoState);
}

// Asks the layout engine theme by theme and stops at the first hit, leaving the marker showing.
// The marker is hidden only when no theme claims the point.
void MindMap::hitTestRearrangeMarker(MindMapNode *draggedNode,
                                     const QList<MindMapNode *> &rootNodes, const QPointF &point)
{
    const auto themes = m_centralThemes;
    for (const auto &theme : themes) {
        if (MindMapLayoutEngine::layoutEngine().hitTestRearrangeMarker(
                this, theme.get(), draggedNode, rootNodes, point))
            return;
    }
    m_rearrangeMarker->hide();
}

// Carries out what the marker shows: its reference node becomes the parent, and its kind picks the
// place among the children. Each topic is first attached, then moved to that place.
void MindMap::rearrangeNodeDragEnded(const QList<MindMapNode *> &nodes,
                                     const MindMapUndoState &undoState, const QPointF &dragStart)
{
    MindMapNode *parent = m_rearrangeMarker->refNode();
    const qint32 kind = m_rearrangeMarker->info();
    // Kinds 7 to 9 use the parent alone. No case below handles them, so the topic keeps the place
    // setParent gave it.
    const bool needsIndex = kind < 7 || kind > 9;
    if (!parent)
        return;
    // Kind 0 places the topics before the child the marker points at, wherever it ends up.
    MindMapNode *anchor = nullptr;
    if (needsIndex) {
        const qint64 markerIndex = m_rearrangeMarker->index();
        if (markerIndex < 0 || markerIndex >= parent->childCount())
            return;
        anchor = parent->childAtIndex(markerIndex);
        if (!anchor)
            return;
    }

    beginUpdate();
    const bool horizontal = m_rearrangeMarker->horizontal();
    for (MindMapNode *node : nodes) {
        if (!node->isValidParentNode(parent))
            continue;
        node->setParent(parent);
        // Read after setParent, since the index has to refer to the new parent's children.
        const qsizetype current = node->indexInParent();
        const QPointF dropPoint = dragStart - node->dragOffset();
        const QPointF parentLocation = parent->location();
        qsizetype target = current;
        switch (kind) {
        case 0:
            // Looked up again for each topic, because the moves before it may have shifted the
            // anchor. Several topics thus line up before it in list order.
            target = parent->indexOfChild(anchor);
            break;
        case 1:
        case 4:
            target = 0;
            break;
        case 2:
        case 3:
            target = parent->childCount();
            break;
        case 5:
            // The drop position relative to the parent decides. In a horizontal arrangement with
            // the parent at x 100, a drop at 120 goes to the end, while one at 80 keeps its place.
            if (horizontal ? dropPoint.x() >= parentLocation.x()
                           : dropPoint.y() <= parentLocation.y())
                target = parent->childCount();
            break;
        case 6:
            // The counterpart of kind 5: the opposite side of the parent sends the topic to the
            // front, and elsewhere it keeps its place.
            if (horizontal ? dropPoint.x() < parentLocation.x()
                           : dropPoint.y() > parentLocation.y())
                target = 0;
            break;
        default:
            break;
        }
        // Taking the topic out shifts later siblings down by one. With A B C D and anchor C,
        // moving A has current 0 and target 2, reduced to 1, giving B A C D. Moving D has target 2
        // below current 3, so it stays 2 and gives A B D C.
        if (target > current)
            --target;
        if (target != current && target >= 0)
            parent->moveChildFromIndex(current, target);

        leaveCentralThemes(node);
        removeCrossLinksBetween(node, parent);
        forceNodeVisible(node);
    }
    parent->invalidateAutoNumberPath();
    setDelayedUndoOperation(localized("undoable_op_change_parent"));
    endUpdate();
    pushDelayedUndoableOperation(undoState);
}

// Finds the topic a dragged label or picture would belong to. Elements whose container is not a
// topic, such as those on relations, get null.
MindMapNode *MindMap::canDragChangeContainmentParent(ContainedElement *element,
                                                     const QPointF &point,
                                                     Qt::KeyboardModifiers modifiers) const
{
    if (!element || !element->container() || !element->container()->asNode())
        return nullptr;
    MindMapNode *topic = hitTestNodes(point, nullptr);
    if (!topic)
        return nullptr;
    if (topic != element->container())
        return topic;
    // Over its own topic a nested label keeps that topic even with Control held. Any other element
    // gets null then, so a free label can be moved across its topic without being nested by the
    // drop.
    if (element->elementType() == ElementTypeText && element->isNestedLabel())
        return topic;
    return controlKeyDown(modifiers) ? nullptr : topic;
}

// The outcome depends on target and container. A label dropped on no topic becomes free, and one
// dropped on its own topic is reordered or nested. A picture dropped on its own topic is embedded,
// and elements dropped on another topic are linked to it.
void MindMap::containedElementDragEnded(MindMapNode *target,
                                        const QList<ContainedElement *> &draggedElements,
                                        const MindMapUndoState &undoState,
                                        Qt::KeyboardModifiers modifiers)
{
    if (draggedElements.isEmpty()) {
        pushDelayedUndoableOperation(undoState);
        return;
    }
    beginUpdate();
    for (ContainedElement *element : draggedElements) {
        CompositeElement *container = element->container();
        const int type = element->elementType();
        if (type == ElementTypeText) {
            auto *label = static_cast<MindMapText *>(element);
            if (!target) {
                label->setNested(false);
                continue;
            }
            if (container == target) {
                if (label->isNestedLabel()) {
                    // The nested label takes the index of the element it was dropped on; over
                    // nothing, the order stays as it was.
                    if (ContainedElement *under
                        = container->hitTestContainedElements(label->location(), label))
                        container->moveContainedElement(label, under->indexInContainer());
                } else if (!controlKeyDown(modifiers)) {
                    label->setNested(true);
                    // The label is already in the list, so size minus one is the last index: with
                    // four elements it moves to 3.
                    container->moveContainedElement(label,
                                                    container->containedElements().size() - 1);
                }
                continue;
            }
        } else if (type == ElementTypeImage) {
            if (!target)
                continue;
            if (container == target) {
                // The remaining pictures stay where they are.
                target->embedFloatingImage(static_cast<MindMapImage *>(element));
                break;
            }
        }
        if (target && container != target)
            element->linkToContainer(target);
    }
    endUpdate();
    setDelayedUndoOperation(localized("undoable_op_relink_element"));
    pushDelayedUndoableOperation(undoState);
}

// Frames the nested label under the pointer while another nested label is dragged. This is a
// preview only; containedElementDragEnded does its own hit test at the label's location.
void MindMap::hitTestLabelRearrangeMarker(ContainedElement *label, const QPointF &point)
{
    if (label && label->elementType() == ElementTypeText && label->isNestedLabel()
        && label->container()) {
        ContainedElement *under = label->container()->hitTestContainedElements(point, label);
        if (under && under->elementType() == ElementTypeText && under->isNestedLabel()) {
            m_labelRearrangeMarker->setBounds(under->bounds());
            m_labelRearrangeMarker->setVisible(true);
            return;
        }
    }
    m_labelRearrangeMarker->setVisible(false);
}

void MindMap::leaveCentralThemes(MindMapNode *node)
{
    const qsizetype removed = m_centralThemes.removeIf(
        [node](const std::shared_ptr<MindMapNode> &theme) { return theme.get() == node; });
    if (removed == 0)
        return;
    if (m_mainCentralTheme == node) {
        // Cleared before the call so that mainCentralTheme() does not start from the topic that
        // just left; the returned value is not needed here.
        m_mainCentralTheme = nullptr;
        mainCentralTheme();
    }
    invalidateAutoNumberPaths();
}

// Null hides both markers; a topic hides only those that refer to it.
void MindMap::dropRearrangeMarkers(const MindMapNode *node)
{
    for (RearrangeMarker *marker : {m_rearrangeMarker.get(), m_labelRearrangeMarker.get()}) {
        if (!node || marker->refNode() == node)
            marker->hide();
    }
}
