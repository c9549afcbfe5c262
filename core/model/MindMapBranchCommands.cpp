// Branch commands of MindMap: folding, hiding, rotating, mirroring, sorting and reordering.
// Each command is one undo step.

#include "core/geometry/GeometryUtils.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/Localized.h"

#include <functional>
#include <optional>

namespace {

// Changes how existing branches are shown, placed and ordered, without creating or deleting
// topics. Fold commands run a function on each selected topic, and the ones that collapse also
// pass through collapseSelection to tidy the selection. The six hide and show commands for the
// selection share hideOrShowSelection, which takes one of these modes, while rotating and flipping
// differ only in the function given to moveBranchesAroundRoots. The ordering commands narrow the
// selection to one element and change its index or its parent. A topic that gains or loses its
// parent must also leave or join m_centralThemes.
enum HideShowMode {
    HideSelectedMode,
    HideChildrenMode,
    FullHideMode,
    ShowSelectedMode,
    ShowChildrenMode,
    FullShowMode,
};

// These must stay the types that topicOf can resolve. It returns null for others, and
// hideOrShowSelection uses its result for the last element without a test.
constexpr int HideShowMask = ElementTypeNode | ElementTypeParentRelation;

// A parent relation stands for the topic it leads to.
MindMapNode *topicOf(MindMapElement *element)
{
    if (element->elementType() == ElementTypeNode)
        return static_cast<MindMapNode *>(element);
    if (element->elementType() == ElementTypeParentRelation)
        return static_cast<ParentRelation *>(element)->node();
    return nullptr;
}

QList<MindMapNode *> branchWithoutRoot(MindMapNode *root)
{
    QList<MindMapNode *> branch;
    // The collected list includes the root itself, which is why it is taken out again afterwards.
    root->collectNodeAndChildrenInArray(branch);
    branch.removeOne(root);
    return branch;
}

// Folds or unfolds the children of every selected topic that has any; unfolding them opens the
// topic itself too.
// A collapse runs in one batch with the removal of the topics it hid from the selection: a
// selected topic out of sight would keep an outline where nothing else shows.
void collapseSelection(MindMap &map, const std::function<void()> &collapse)
{
    map.beginUpdate();
    collapse();
    // This has to follow collapse(), since only then are the topics below the folded ones out of
    // sight.
    map.excludeHiddenElementsFromSelection();
    map.endUpdate();
}

void setChildrenCollapsed(MindMap &map, bool collapsed)
{
    map.performMultipleSelectionNodeOperation(
        [&map, collapsed](MindMapNode *node) {
            if (node->childCount() == 0)
                return;
            map.forceNodeVisible(node);
            // Unfolded children would stay out of sight below a folded topic, so the topic opens
            // as well. When the children are being folded, its own state is left alone.
            if (!collapsed)
                node->setCollapsed(false);
            for (MindMapNode *child : node->children())
                child->setCollapsed(collapsed);
        },
        localized(collapsed ? "undoable_op_collapse" : "undoable_op_expand"));
}

// One undo step that moves every topic below each selected branch root to where `move` places
// it relative to the root's location; no new place leaves the topic where it is.
void moveBranchesAroundRoots(
    MindMap &map, const QString &actionName,
    const std::function<std::optional<QPointF>(const QPointF &, const QPointF &)> &move)
{
    map.cancelEditorModes();
    // Working from roots keeps a topic that is selected along with its ancestor from being moved
    // twice, which would turn it by double the angle or flip it back.
    const QList<MindMapNode *> roots = map.getSelectedRootNodes();
    if (roots.isEmpty())
        return;
    map.prepareUndoableOperation(actionName);
    map.beginUpdate();
    for (MindMapNode *root : roots) {
        if (root->childCount() == 0)
            continue;
        // The root is not among the topics moved below, so its location stays a fixed centre for
        // the whole branch.
        const QPointF centre = root->location();
        for (MindMapNode *node : branchWithoutRoot(root)) {
            if (const std::optional<QPointF> location = move(centre, node->location()))
                node->setLocation(*location);
        }
    }
    map.endUpdate();
}

} // namespace

void MindMap::expand()
{
    performMultipleSelectionNodeOperation(
        [this](MindMapNode *node) {
            // Topics that are already open are skipped, so they are not passed to forceNodeVisible
            // either.
            if (!node->collapsed())
                return;
            node->setCollapsed(false);
            forceNodeVisible(node);
        },
        localized("undoable_op_expand"));
}

void MindMap::collapse()
{
    collapseSelection(*this, [this] {
        performMultipleSelectionNodeOperation(
            [this](MindMapNode *node) {
                // A topic without children has nothing to fold and must not be marked as
                // collapsed.
                if (node->collapsed() || node->childCount() == 0)
                    return;
                node->setCollapsed(true);
                forceNodeVisible(node);
            },
            localized("undoable_op_collapse"));
    });
}

void MindMap::expandChildren()
{
    setChildrenCollapsed(*this, false);
}

void MindMap::collapseChildren()
{
    collapseSelection(*this, [this] { setChildrenCollapsed(*this, true); });
}

void MindMap::fullExpand()
{
    performMultipleSelectionNodeOperation([](MindMapNode *node) { node->fullExpand(); },
                                          localized("expand_full"));
}

void MindMap::fullCollapse()
{
    collapseSelection(*this, [this] {
        performMultipleSelectionNodeOperation([](MindMapNode *node) { node->fullCollapse(); },
                                              localized("collapse_full"));
    });
}

void MindMap::sortChildren()
{
    performMultipleSelectionNodeOperation(
        [this](MindMapNode *node) {
            // With fewer than two children there is no order to change.
            if (node->childCount() < 2)
                return;
            forceNodeVisible(node);
            node->sortChildren();
        },
        localized("action_sort_children"));
}

// Narrowing the selection to one topic first means that its state alone picks the direction and
// that it alone changes. The undo step comes from expand or collapse.
void MindMap::toggleCollapsed()
{
    cancelEditorModes();
    forceSingleSelection();
    MindMapNode *node = selectedNode();
    if (!node)
        return;
    if (node->collapsed())
        expand();
    else
        collapse();
}

void MindMap::hideSelected()
{
    hideOrShowSelection(HideSelectedMode);
}

void MindMap::hideChildren()
{
    hideOrShowSelection(HideChildrenMode);
}

void MindMap::fullHide()
{
    hideOrShowSelection(FullHideMode);
}

void MindMap::showSelected()
{
    hideOrShowSelection(ShowSelectedMode);
}

void MindMap::showChildren()
{
    hideOrShowSelection(ShowChildrenMode);
}

void MindMap::fullShow()
{
    hideOrShowSelection(FullShowMode);
}

void MindMap::hideOrShowSelection(int mode)
{
    cancelEditorModes();
    // Hiding changes the selection, so work on a copy.
    const QList<MindMapElement *> elements = selection(HideShowMask);
    if (elements.isEmpty())
        return;
    // This only selects the name of the undo step; what happens to each topic depends on mode in
    // the loop.
    const bool hiding
        = mode == HideSelectedMode || mode == HideChildrenMode || mode == FullHideMode;
    prepareUndoableOperation(localized(hiding ? "action_hide" : "action_show"));
    beginUpdate();
    for (MindMapElement *element : elements) {
        MindMapNode *node = topicOf(element);
        if (!node)
            continue;
        switch (mode) {
        case HideSelectedMode:
            // A central theme has no parent and is never hidden by this mode.
            if (node->parent())
                node->setIsHidden(true);
            break;
        case HideChildrenMode:
        case ShowChildrenMode:
            // One loop serves both modes: the comparison gives true for hiding and false for
            // showing.
            for (MindMapNode *child : node->children())
                child->setIsHidden(mode == HideChildrenMode);
            break;
        case FullHideMode:
        case FullShowMode:
            // The flag is set on each descendant and not only on the root, so a full show also
            // brings back topics that had been hidden one by one.
            for (MindMapNode *member : branchWithoutRoot(node))
                member->setIsHidden(mode == FullHideMode);
            // A central theme itself never hides.
            if (mode == FullShowMode || node->parent())
                node->setIsHidden(mode == FullHideMode);
            break;
        case ShowSelectedMode:
            node->setIsHidden(false);
            break;
        }
    }
    // Taken from the copy made above, so it still names the last selected element whatever has
    // happened to the selection since.
    MindMapElement *last = elements.constLast();
    switch (mode) {
    case HideSelectedMode:
        // A selected relation stays selected, so the hidden topic can still be reached through it
        // and shown again. For a selected topic the selection moves up to its parent.
        if (last->elementType() == ElementTypeParentRelation)
            setSelectedElement(last);
        else
            setSelectedElement(topicOf(last)->parent());
        break;
    case HideChildrenMode:
    case FullHideMode:
        excludeHiddenElementsFromSelection();
        // The focused element is tested separately, and the selection is cleared if that element
        // is no longer visible.
        if (MindMapElement *focused = selectedElement(); focused && !focused->isVisible())
            setSelectedElement(nullptr);
        break;
    case ShowSelectedMode:
        // If a relation was selected, the selection passes to the topic it leads to, which is now
        // shown.
        setSelectedElement(topicOf(last));
        break;
    default:
        break;
    }
    endUpdate();
}

void MindMap::hideTopic(MindMapNode *node)
{
    cancelEditorModes();
    // Central themes and topics already hidden return before the undo state is pushed, so such
    // calls add no step.
    if (!node || node->isHidden() || !node->parent())
        return;
    pushStateToUndoManager(localized("action_hide"));
    node->setIsHidden(true);
    // The selection moves to the parent because the topic has just gone out of sight.
    setSelectedElement(node->parent());
}

void MindMap::showTopic(MindMapNode *node)
{
    cancelEditorModes();
    if (!node || !node->isHidden())
        return;
    pushStateToUndoManager(localized("action_show"));
    node->setIsHidden(false);
}

void MindMap::rotateBranchBy(qreal angle)
{
    moveBranchesAroundRoots(
        *this, localized("undoable_op_rotate"),
        [angle](const QPointF &centre, const QPointF &location) -> std::optional<QPointF> {
            // The topic's place is turned into a distance and an angle around the centre, the
            // angle is changed, and the place is computed again. A topic 50 away at angle 30,
            // turned by 15, ends at angle 45 and still 50 away. A topic exactly on the centre has
            // no direction and stays put.
            const qreal distance = pointsDistance(centre, location);
            if (distance > 0)
                return angleDistanceToLocation(centre, getPointsAngle(centre, location) + angle,
                                               distance);
            return std::nullopt;
        });
}

void MindMap::flipBranch(bool horizontal)
{
    moveBranchesAroundRoots(
        *this, localized("undoable_op_flip"),
        [horizontal](const QPointF &centre, const QPointF &p) -> std::optional<QPointF> {
            // Mirroring reflects one coordinate across the centre and keeps the other: with the
            // centre at x 100, a topic at 130 goes to 70. Doing it twice restores the first place.
            return horizontal ? QPointF(2 * centre.x() - p.x(), p.y())
                              : QPointF(p.x(), 2 * centre.y() - p.y());
        });
}

void MindMap::orderElementForward()
{
    orderSelectedElementInDirection(true);
}

void MindMap::orderElementBackward()
{
    orderSelectedElementInDirection(false);
}

void MindMap::orderSelectedElementInDirection(bool forward)
{
    forceSingleSelection();
    // Read after the selection has been narrowed. Types not listed go to
    // orderSelectedNodeInDirection, which stops when there is no topic to move.
    const int type = selectedElementType();
    if (type == ElementTypeText || type == ElementTypeImage)
        orderSelectedContainedElementInDirection(forward);
    else if (type == ElementTypeNodeGroup)
        orderSelectedNodeGroupInDirection(forward);
    else
        orderSelectedNodeInDirection(forward);
}

void MindMap::orderContainedElementForward()
{
    orderSelectedContainedElementInDirection(true);
}

void MindMap::orderContainedElementBackward()
{
    orderSelectedContainedElementInDirection(false);
}

void MindMap::orderSelectedContainedElementInDirection(bool forward)
{
    forceSingleSelection();
    ContainedElement *element
        = prepareUndoableContainedElementOperation(localized("undoable_op_reorder_element"));
    if (!element)
        return;
    if (forward)
        element->orderForward();
    else
        element->orderBackward();
}

void MindMap::orderSelectedNodeInDirection(bool forward)
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("undoable_op_reorder_element"));
    if (!node || !node->parent())
        return;
    MindMapNode *parent = node->parent();
    beginUpdate();
    const qsizetype index = node->indexInParent();
    const qsizetype count = parent->childCount();
    // The order wraps around. With three children, forward takes index 1 to 2 and 2 to 0, and
    // backward takes 0 to 2. An only child gets its own index back, and nothing moves.
    const qsizetype target
        = forward ? (index + 1 == count ? 0 : index + 1) : (index == 0 ? count - 1 : index - 1);
    if (target != index) {
        parent->moveChildFromIndex(index, target);
        // Automatic numbers depend on the order of the children, so those below this parent have
        // to be worked out again.
        parent->invalidateAutoNumberPath();
    }
    endUpdate();
}

void MindMap::orderUpSelectedNode()
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("undoable_op_reorder_element"));
    if (!node || !node->parent())
        return;
    MindMapNode *parent = node->parent();
    beginUpdate();
    if (MindMapNode *grandparent = parent->parent()) {
        // The topic should come right after its former parent. With the parent at index 1 of three
        // and the topic joining at index 3, it is moved to 2.
        const qsizetype parentIndex = parent->indexInParent();
        // The topic is about to be joined to the grandparent by a parent relation, so cross links
        // between the two are removed first.
        removeCrossLinksBetween(node, grandparent);
        node->setParent(grandparent);
        grandparent->moveChildFromIndex(node->indexInParent(), parentIndex + 1);
    } else {
        // Here the parent is a central theme, so the topic becomes one itself and goes to the end
        // of the list. Numbering is then invalidated for the whole map and not for one parent.
        node->setParent(nullptr);
        m_centralThemes.append(std::static_pointer_cast<MindMapNode>(node->shared_from_this()));
        invalidateAutoNumberPaths();
    }
    endUpdate();
}

void MindMap::orderDownSelectedNode()
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("undoable_op_reorder_element"));
    // The topic becomes a child of the sibling before it. The first one has no such sibling, so
    // the command ends there.
    MindMapNode *previous = node ? node->previousSibling() : nullptr;
    if (!previous)
        return;
    beginUpdate();
    // This must be read before setParent, after which the topic has a parent in either case.
    const bool wasCentralTheme = !node->parent();
    removeCrossLinksBetween(node, previous);
    node->setParent(previous);
    if (wasCentralTheme) {
        // Runs after setParent, so the topic already hangs below its new parent when the list
        // drops its shared pointer.
        m_centralThemes.removeIf([node](const auto &theme) { return theme.get() == node; });
        if (m_mainCentralTheme == node) {
            // The main theme has just become an ordinary child, so the stored pointer is cleared.
            // The call that follows is made for its effect, to let mainCentralTheme settle on
            // another theme, and its result is not needed.
            m_mainCentralTheme = nullptr;
            mainCentralTheme();
        }
        invalidateAutoNumberPaths();
    }
    endUpdate();
}
