// The structure edits of MindMap: adding, moving, re-parenting and removing elements, and the
// bookkeeping that leaves nothing pointing at a removed element.

#include "core/geometry/NodeLayoutParams.h"
#include "core/geometry/RelationPath.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/TopicLayoutNotes.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/TopicTreeChanges.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/support/HostProfile.h"
#include "platform/foundation/Localized.h"

#include <algorithm>
#include <cmath>

namespace {

// Edits the topic tree and the cross links, labels and group borders attached to it. Removing
// topics takes two phases: removeBranch walks a branch from the bottom up, lets
// nodeDeletedInBranch cut what points at a topic and collects it in m_removedNodes, and
// releaseRemovedNodes then takes the collected topics out of m_nodes. Between the phases a removed
// topic is still listed in m_nodes, so isInNodes and rethinkCentralThemes also ask the set.
// m_centralThemes holds topics without a parent, and edits of that list are followed by
// invalidateAutoNumberPaths.
template<typename T> std::shared_ptr<T> retained(T *element)
{
    // The owner is looked up through the element itself, so the result shares the existing count;
    // an element that no shared_ptr owns gives null.
    return element ? std::static_pointer_cast<T>(element->weak_from_this().lock()) : nullptr;
}

// Compares by address and gives the first match. NotFound has to be ruled out before the result is
// used as an index.
template<typename T>
qsizetype indexOfElement(const QList<std::shared_ptr<T>> &list, const T *element)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == element)
            return i;
    }
    return NotFound;
}

// The labels and pictures of a composite, and the composite itself.
void collectWithContained(CompositeElement *composite, QSet<const MindMapElement *> &elements)
{
    // nodeDeletedInBranch passes the parent relation as it finds it, so null has to add nothing.
    if (!composite)
        return;
    elements.insert(composite);
    for (const auto &contained : composite->containedElements())
        elements.insert(contained.get());
}

constexpr qreal CrossLinkBendOffset = 16;

} // namespace

// A null parent gives a topic without one. Listing it in m_centralThemes is then left to the
// caller, as internalAddCentralTheme does. The returned pointer is owned by m_nodes.
MindMapNode *MindMap::addMindMapNodeAsChild(MindMapNode *parent, const QPointF &location)
{
    std::shared_ptr<MindMapNode> node = MindMapNode::create(this, parent, location, false);
    m_nodes.append(node);
    // Unhides and expands the ancestors too, so that a topic added under a collapsed parent can be
    // seen.
    forceNodeVisible(node.get());
    elementInvalidated(node.get());
    // Together with the note for this one topic below, this takes the place of requestLayout(),
    // which would lay out the whole map.
    m_needsLayout = true;
    invalidateRelationRouting();
    noteTopicToLayOut(this, node.get());
    return node.get();
}

// Unlike addMindMapNodeAsChild, this neither forces the topic visible nor invalidates it, and it
// asks for a layout of the whole map. The topic starts without a parent and is not put in
// m_centralThemes; rethinkCentralThemes can rebuild that list once the parents are set.
MindMapNode *MindMap::addNodeLoadingAtLocation(const QPointF &location)
{
    std::shared_ptr<MindMapNode> node = MindMapNode::create(this, nullptr, location, true);
    m_nodes.append(node);
    requestLayout();
    return node.get();
}

QPointF MindMap::center() const
{
    if (m_nodes.isEmpty())
        return {400, 400};
    return getVisualArea(true).center();
}

MindMapNode *MindMap::internalAddCentralTheme(const QString &text)
{
    // center() is evaluated before the topic joins m_nodes, so the new theme does not influence
    // its own place. In an empty map it lands at 400, 400.
    MindMapNode *theme = addMindMapNodeAsChild(nullptr, center());
    // Plain text, stored as given; the topic's own text setter takes over once it exists.
    theme->storeText(text);
    theme->m_textFormat = 1;
    theme->includeNodeUpdateState(NodeUpdateText);
    const NodeLayoutParams params = NodeLayoutParams::getCentralThemeLayoutParams();
    if (params.isAutoLayout())
        theme->setLayout(params);
    // The list shares ownership of the topic with m_nodes.
    m_centralThemes.append(retained(theme));
    invalidateAutoNumberPaths();
    return theme;
}

// Rebuilds the list in the order of m_nodes, so an order of themes made by reconnectNode is not
// kept.
void MindMap::rethinkCentralThemes()
{
    m_centralThemes.clear();
    for (const auto &node : std::as_const(m_nodes)) {
        // A removed topic has lost its parent but stays in m_nodes until it is released; without
        // the second test it would pass for a central theme.
        if (!node->parent() && !m_removedNodes.contains(node.get()))
            m_centralThemes.append(node);
    }
    // The main theme must stay one of the central themes.
    if (indexOfElement(m_centralThemes, static_cast<const MindMapNode *>(m_mainCentralTheme))
        == NotFound)
        m_mainCentralTheme = nullptr;
    invalidateAutoNumberPaths();
}

// To be called after m_centralThemes has changed in content or order. The update pair joins the
// calls to the themes and the recorded change into one batch.
void MindMap::invalidateAutoNumberPaths()
{
    beginUpdate();
    // A copy, so that the loop is not disturbed if a call changes m_centralThemes.
    const auto themes = m_centralThemes;
    for (const auto &theme : themes)
        theme->invalidateAutoNumberPath();
    recordChanges(cHierarchyChanged | cMindMapChanged);
    endUpdate();
}

// The topic itself is only unhidden and keeps its collapsed state, while its ancestors are
// unhidden and expanded up to the root.
void MindMap::forceNodeVisible(MindMapNode *node)
{
    if (!node)
        return;
    node->setIsHidden(false);
    for (MindMapNode *ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        ancestor->setIsHidden(false);
        ancestor->setCollapsed(false);
    }
}

void MindMap::forceElementVisible(MindMapElement *element)
{
    if (!element)
        return;
    const int type = element->elementType();
    if (type == ElementTypeNode) {
        forceNodeVisible(static_cast<MindMapNode *>(element));
        return;
    }
    // Labels and pictures are shown by way of their container. Other kinds, such as group borders,
    // are left as they are.
    if (type != ElementTypeImage && type != ElementTypeText)
        return;
    CompositeElement *container = static_cast<ContainedElement *>(element)->container();
    if (!container)
        return;
    if (MindMapNode *node = container->asNode()) {
        forceNodeVisible(node);
    } else if (auto *relation = dynamic_cast<MindMapRelation *>(container)) {
        // The line runs between two topics, so the branches of both ends are opened. A missing end
        // is ignored by forceNodeVisible.
        forceNodeVisible(relation->sourceNode());
        forceNodeVisible(relation->targetNode());
    }
}

// Tells whether the topic still counts as part of the map, which is stricter than being listed in
// m_nodes: a topic being deleted or waiting in m_removedNodes is still listed there but is
// answered with false. The pointer is compared, never read through.
bool MindMap::isInNodes(const MindMapNode *node) const
{
    if (!node || node == m_nodeBeingDeleted || m_removedNodes.contains(node))
        return false;
    // From the end: a topic just added, the one most often asked about, is found at once.
    return std::any_of(m_nodes.crbegin(), m_nodes.crend(),
                       [node](const auto &listed) { return listed.get() == node; });
}

// The focused element is cleared through setSelectedElement; one that is merely part of a multiple
// selection is toggled off, which leaves the focus to the others.
void MindMap::deselectRemovedElement(MindMapElement *element)
{
    if (!element)
        return;
    if (selectedElement() == element)
        setSelectedElement(nullptr);
    else if (element->isSelected())
        toggleSelection(element, false);
}

// Matches are compared by address, and the change is recorded only if at least one of them went.
void MindMap::dropSearchMatches(const QSet<const MindMapElement *> &elements)
{
    if (m_searchMatches.isEmpty() || elements.isEmpty())
        return;
    const qsizetype removed = m_searchMatches.removeIf(
        [&elements](const auto &match) { return elements.contains(match.get()); });
    if (removed > 0)
        recordChanges(cSearchMatchesChanged);
}

// Removes the topic with its whole branch. Null and topics already removed are stopped by
// isInNodes. The release may destroy the topic, so node must not be used after it.
void MindMap::removeMindMapNode(MindMapNode *node)
{
    if (!isInNodes(node))
        return;
    beginUpdate();
    removeBranch(node);
    releaseRemovedNodes();
    endUpdate();
}

void MindMap::removeChildNodes(MindMapNode *node)
{
    if (!isInNodes(node))
        return;
    beginUpdate();
    // Always index 0: removeBranch unlinks that child and the next one moves up, until none is
    // left.
    while (node->childCount() > 0)
        removeBranch(node->childAtIndex(0));
    // Called once after the loop, so that m_nodes is cleaned in one go for all the removed
    // branches.
    releaseRemovedNodes();
    m_progressDirty = true;
    recordChanges(cHierarchyChanged | cElementToolsChanged | cMindMapChanged);
    forceNodeVisible(node);
    endUpdate();
}

// Leaves the topics in m_removedNodes, so the caller has to follow with releaseRemovedNodes. If R
// holds A and B, and A holds C, they are removed in the order C, A, B, R.
void MindMap::removeBranch(MindMapNode *root)
{
    // Depth first, always the first remaining child, with an explicit path instead of recursion:
    // a branch may be far deeper than the call stack.
    ++m_removalDepth;
    bool focusMoved = false;
    // Has to run while the topic still has its parent, that is before nodeDeletedInBranch. Focus
    // on the line to the parent counts as focus on the topic. For a central theme the parent is
    // null, which clears the focus.
    const auto moveFocusOff = [this, &focusMoved](MindMapNode *topic) {
        MindMapElement *focused = selectedElement();
        if (focused && (focused == topic || focused == topic->parentRelation())) {
            setSelectedElement(topic->parent());
            focusMoved = true;
        }
    };
    moveFocusOff(root);
    // The topics from root down to the one being looked at; only the children of the last entry
    // are examined.
    QList<MindMapNode *> path {root};
    while (!path.isEmpty()) {
        MindMapNode *top = path.constLast();
        // A finished child has been unlinked by nodeDeletedInBranch, so the next look at its
        // parent finds the following child, or none when the parent's own turn has come.
        if (!top->children().isEmpty()) {
            MindMapNode *child = top->children().constFirst();
            moveFocusOff(child);
            path.append(child);
            continue;
        }
        path.removeLast();
        // The path is empty only for root, whose parent stays and needs the full unlinking. For a
        // topic below root the parent is removed later in this same walk.
        nodeDeletedInBranch(top, !path.isEmpty());
        // The set holds bare pointers; m_nodes still keeps the topics alive until the release.
        m_removedNodes.insert(top);
        m_progressDirty = true;
        recordChanges(cHierarchyChanged | cMindMapChanged);
    }
    if (focusMoved)
        recordChanges(cElementToolsChanged);
    --m_removalDepth;
}

namespace {

// Up to this many removed topics are looked up one by one.
constexpr qsizetype FewRemovedTopics = 16;

} // namespace

// While a removeBranch is running this returns at once, so a removal started from inside another
// leaves the release to the outer one.
void MindMap::releaseRemovedNodes()
{
    // Taking each topic out of `nodes` on its own would make removing a large branch quadratic.
    if (m_removalDepth != 0 || m_removedNodes.isEmpty())
        return;
    // Takes over the ownership, so that no topic is destroyed while m_nodes is being changed.
    QList<std::shared_ptr<MindMapNode>> released;
    released.reserve(m_removedNodes.size());
    // A few topics, most often just added, are looked for from the end, which spares asking
    // the set about every topic of a big map; the list keeps its order either way.
    QList<qsizetype> places;
    if (m_removedNodes.size() <= FewRemovedTopics) {
        for (const MindMapNode *removed : std::as_const(m_removedNodes)) {
            // Runs down to -1 when the topic is not listed, and such a topic is passed over.
            qsizetype index = m_nodes.size() - 1;
            while (index >= 0 && m_nodes.at(index).get() != removed)
                --index;
            if (index >= 0)
                places.append(index);
        }
        // Sorted so that taking from the highest place down leaves the lower ones valid: with
        // places 3, 7 and 9, taking 9 and then 7 does not shift 3.
        std::sort(places.begin(), places.end());
        for (qsizetype i = places.size() - 1; i >= 0; --i)
            released.append(m_nodes.takeAt(places.at(i)));
        // Released in the list's order, as the walk over the whole list releases them.
        std::reverse(released.begin(), released.end());
    } else {
        m_nodes.removeIf([this, &released](const std::shared_ptr<MindMapNode> &node) {
            if (!m_removedNodes.contains(node.get()))
                return false;
            // The pointer is copied before true is returned, because removeIf then drops the one
            // in the list.
            released.append(node);
            return true;
        });
    }
    // Emptied before the topics are destroyed. A new topic allocated at an address still in the
    // set would be taken by isInNodes for a removed one.
    m_removedNodes.clear();
    // Every link of these topics is cut, so releasing them walks nothing.
    released.clear();
}

// For a topic whose parent stays. It only cuts the links; the topic is neither taken out of
// m_nodes nor put in m_removedNodes.
void MindMap::nodeDeleted(MindMapNode *node)
{
    nodeDeletedInBranch(node, false);
}

// Cuts what still points at the topic: selection, parent, cross links, group borders, central
// themes, search matches and drop target. parentGoesToo selects a shorter way of unlinking for
// topics inside a removed branch.
void MindMap::nodeDeletedInBranch(MindMapNode *node, bool parentGoesToo)
{
    if (!node)
        return;
    // Read before the topic is unlinked, since the steps below still need the relation.
    ParentRelation *relation = node->parentRelation();

    // The line to the parent goes with the topic, and so do its labels and pictures.
    if (selectedElement() == node || node->isSelected())
        deselectRemovedElement(node);
    else
        checkRemovedContainedElements(node);
    deselectRemovedElement(relation);
    checkRemovedContainedElements(relation);

    const bool wasCentralTheme = indexOfElement(m_centralThemes, node) != NotFound;
    MindMapNode *parent = node->parent();
    if (parent && parentGoesToo) {
        // The parent goes as well: no numbering or report for it, and always its first child.
        QList<MindMapNode *> &siblings = parent->m_children;
        if (!siblings.isEmpty() && siblings.constFirst() == node)
            siblings.removeFirst();
        else
            siblings.removeOne(node);
        // This way round linkToParent, the parent generation and the note about the parent's
        // children have to be kept up by hand.
        node->m_parent = nullptr;
        ++MindMapNode::s_parentGeneration;
        TopicTreeChanges::childrenChanged(parent);
    } else {
        node->linkToParent(nullptr);
    }

    // Saved and restored, so that a nested removal gives the outer topic back. While it is set,
    // isInNodes answers false for this topic, which keeps removeCrossLink from moving the focus
    // from a link to a source that is going away.
    const MindMapNode *previous = m_nodeBeingDeleted;
    m_nodeBeingDeleted = node;
    // removeCrossLink shortens the list, and code it sets off may shorten it further. So the loop
    // runs from the end and checks the index again on each pass.
    for (qsizetype i = m_crossLinks.size() - 1; i >= 0; --i) {
        if (i >= m_crossLinks.size())
            continue;
        CrossLink *link = m_crossLinks.at(i).get();
        if (link->sourceNode() == node || link->targetNode() == node)
            removeCrossLink(link);
    }
    m_nodeBeingDeleted = previous;

    for (const auto &group : std::as_const(m_nodeGroups))
        group->nodeDeleted(node);

    if (wasCentralTheme) {
        m_centralThemes.removeAt(indexOfElement(m_centralThemes, node));
        invalidateAutoNumberPaths();
    }

    // The topic, the line to its parent and the labels and pictures of both leave the matches
    // together.
    if (!m_searchMatches.isEmpty()) {
        QSet<const MindMapElement *> gone;
        collectWithContained(node, gone);
        collectWithContained(relation, gone);
        dropSearchMatches(gone);
    }

    if (m_dropTarget.get() == node)
        setDropTarget(nullptr);
    dropRearrangeMarkers(node);
    if (m_mainCentralTheme == node)
        m_mainCentralTheme = nullptr;
    // The parent that lost the topic was noted; a hull of the branch or a theme of its own goes
    // with it only in a layout of the whole map.
    if (wasCentralTheme || !m_branchHulls.isEmpty()) {
        requestLayout();
    } else {
        m_needsLayout = true;
        invalidateRelationRouting();
    }
}

// Goes through a copy of the list, so that code set off by deselecting may change the original.
void MindMap::checkRemovedContainedElements(CompositeElement *composite)
{
    if (!composite)
        return;
    const auto elements = composite->containedElements();
    for (const auto &element : elements) {
        if (element->isSelected())
            deselectRemovedElement(element.get());
    }
}

// Makes node a child of parent at position index, or a central theme when parent is null. A
// refused parent returns before the undo snapshot, so a failed drop leaves no undo step.
bool MindMap::reconnectNode(MindMapNode *node, MindMapNode *parent, qsizetype index)
{
    if (!node || !node->isValidParentNode(parent))
        return false;
    prepareUndoableOperation(localized("undoable_op_change_parent"));
    beginUpdate();
    const MindMapNode *oldParent = node->parent();
    node->setParent(parent);
    const qsizetype themeIndex = indexOfElement(m_centralThemes, node);
    if (parent) {
        // The new parent line now joins the two, so cross links between them are dropped.
        removeCrossLinksBetween(node, parent);
        forceNodeVisible(node);
        if (themeIndex != NotFound) {
            m_centralThemes.removeAt(themeIndex);
            if (m_mainCentralTheme == node) {
                m_mainCentralTheme = nullptr;
                mainCentralTheme();
            }
            invalidateAutoNumberPaths();
        }
    } else {
        forceNodeVisible(node);
        // Appended only when the topic had a parent and is not listed yet; a theme that is merely
        // reordered would otherwise appear twice.
        if (oldParent && themeIndex == NotFound) {
            m_centralThemes.append(retained(node));
            invalidateAutoNumberPaths();
        }
    }

    const qsizetype current = node->indexInParent();
    // index is a place counted with the topic still in the list, so taking it out shifts later
    // places down by one. A topic at 1 with index 4 goes to 3; a topic at 4 with index 1 goes to
    // 1.
    qsizetype target = index;
    if (current < target)
        --target;
    if (target != current) {
        // Themes are reordered only if the place given by indexInParent() is also the topic's
        // place in m_centralThemes; otherwise the move would take a different theme.
        if (parent) {
            parent->moveChildFromIndex(current, target);
        } else if (target >= 0 && target < m_centralThemes.size()
                   && indexOfElement(m_centralThemes, node) == current) {
            m_centralThemes.move(current, target);
            invalidateAutoNumberPaths();
        }
    }
    endUpdate();
    return true;
}

// Refuses only missing ends and a link from a topic to itself. A second link between the same two
// topics is allowed.
bool MindMap::canCreateCrossLinkFromSource(const MindMapNode *source, const MindMapNode *target)
{
    return source && target && source != target;
}

bool MindMap::containsCrossLinkBetween(const MindMapNode *first, const MindMapNode *second) const
{
    return std::any_of(m_crossLinks.cbegin(), m_crossLinks.cend(),
                       [first, second](const auto &link) { return link->connects(first, second); });
}

// Makes no check and takes no undo snapshot. The link is listed before its ends are set, so code
// set off by the setters already finds it in m_crossLinks.
CrossLink *MindMap::internalAddCrossLinkFromSource(MindMapNode *source, MindMapNode *target)
{
    std::shared_ptr<CrossLink> link = CrossLink::create(this);
    m_crossLinks.append(link);
    link->setSourceNode(source);
    link->setTargetNode(target);
    requestLayout();
    return link.get();
}

CrossLink *MindMap::addCrossLinkFromSource(MindMapNode *source, MindMapNode *target)
{
    if (!canCreateCrossLinkFromSource(source, target))
        return nullptr;
    const bool parentAndChild = source->parent() == target || target->parent() == source;
    // Asked before the link is added, as the new link would otherwise count as an existing one.
    const bool alreadyLinked = !parentAndChild && containsCrossLinkBetween(source, target);
    // Whether a topic is focused decides only whether a snapshot is taken; the link is added
    // either way.
    prepareUndoableNodeOperation(localized("action_add_cross_link"));
    CrossLink *link = internalAddCrossLinkFromSource(source, target);

    // True when source is a sibling of target's parent. If P holds S and A, and A holds T, a link
    // from S to T qualifies, but one from T to S does not.
    const bool nephew
        = source->parent() && target->parent() && source->parent() == target->parent()->parent();
    if (parentAndChild || nephew)
        link->setAsHierarchy(true);

    // Bent away so that it does not lie on the other line between the two.
    if (parentAndChild || alreadyLinked) {
        // The bend goes across the longer extent. From 0, 0 to 100, 20 the difference is -100,
        // -20, so the offset is 0, 16; a mostly vertical line gets 16, 0.
        const QPointF d = source->location() - target->location();
        link->relationPath().setCustomOffset(std::abs(d.x()) >= std::abs(d.y())
                                                 ? QPointF(0, CrossLinkBendOffset)
                                                 : QPointF(CrossLinkBendOffset, 0));
        link->setHasCustomPath(true);
    }
    elementInvalidated(link);
    return link;
}

// Only the ends are exchanged. The hierarchy look and the bend chosen by addCrossLinkFromSource
// are not worked out again.
void MindMap::reconnectCrossLink(CrossLink *crossLink, MindMapNode *source, MindMapNode *target)
{
    if (!crossLink || !canCreateCrossLinkFromSource(source, target))
        return;
    prepareUndoableOperation(localized("undoable_op_change_relation"));
    beginUpdate();
    crossLink->setSourceNode(source);
    crossLink->setTargetNode(target);
    elementBoundsChanged(crossLink);
    endUpdate();
}

void MindMap::removeCrossLink(CrossLink *crossLink)
{
    if (!crossLink)
        return;
    // The list may hold the last owner, so this keeps the link alive until the update has ended.
    const std::shared_ptr<CrossLink> keep = retained(crossLink);
    beginUpdate();
    if (selectedElement() == crossLink) {
        MindMapNode *source = crossLink->sourceNode();
        setSelectedElement(isInNodes(source) ? source : nullptr);
        recordChanges(cScrollSelectionVisible);
    } else if (crossLink->isSelected()) {
        toggleSelection(crossLink, false);
    } else {
        checkRemovedContainedElements(crossLink);
    }
    if (!m_searchMatches.isEmpty()) {
        QSet<const MindMapElement *> gone;
        collectWithContained(crossLink, gone);
        dropSearchMatches(gone);
    }
    crossLink->setTargetNode(nullptr);
    crossLink->setSourceNode(nullptr);
    const qsizetype index = indexOfElement(m_crossLinks, static_cast<const CrossLink *>(crossLink));
    // A link that is not listed has still been deselected and detached from its ends.
    if (index != NotFound)
        m_crossLinks.removeAt(index);
    recordChanges(cMindMapChanged);
    endUpdate();
}

// The outer batch covers all the links found, and the index is checked again for the same reason
// as in nodeDeletedInBranch.
void MindMap::removeCrossLinksBetween(const MindMapNode *first, const MindMapNode *second)
{
    beginUpdate();
    for (qsizetype i = m_crossLinks.size() - 1; i >= 0; --i) {
        if (i < m_crossLinks.size() && m_crossLinks.at(i)->connects(first, second))
            removeCrossLink(m_crossLinks.at(i).get());
    }
    endUpdate();
}

void MindMap::checkCrossLinksIntegrity()
{
    for (qsizetype i = m_crossLinks.size() - 1; i >= 0; --i) {
        if (i < m_crossLinks.size() && !m_crossLinks.at(i)->isValid())
            removeCrossLink(m_crossLinks.at(i).get());
    }
}

// Removes the line but not the topic, which becomes a central theme with its branch. The relation
// loses its style changes, labels and pictures.
void MindMap::removeParentRelation(ParentRelation *relation)
{
    if (!relation)
        return;
    beginUpdate();
    MindMapNode *child = relation->node();
    if (child)
        child->setParent(nullptr);
    relation->clearStyleCustomization();
    checkRemovedContainedElements(relation);
    if (!m_searchMatches.isEmpty()) {
        QSet<const MindMapElement *> gone;
        // Collected here because removeAllContainedElements empties this list further down.
        for (const auto &contained : relation->containedElements())
            gone.insert(contained.get());
        dropSearchMatches(gone);
    }
    relation->removeAllContainedElements();
    // Comes after setParent(nullptr), so that the child is found without a parent and gets listed.
    rethinkCentralThemes();
    if (selectedElement() == relation) {
        setSelectedElement(child);
        recordChanges(cScrollSelectionVisible);
    } else if (relation->isSelected()) {
        toggleSelection(relation, false);
    }
    endUpdate();
}

// Focus and search matches are settled first, while the element still has its container, to which
// the focus passes.
void MindMap::removeContainedElement(ContainedElement *element)
{
    if (!element)
        return;
    if (selectedElement() == element) {
        setSelectedElement(element->container());
        recordChanges(cScrollSelectionVisible);
    } else if (element->isSelected()) {
        toggleSelection(element, false);
    }
    dropSearchMatches({element});
    element->remove();
    // Only after the removal can a picture that nothing else uses count as unused.
    if (m_imageStore)
        m_imageStore->dropUnusedImages();
}

// Takes no undo snapshot and leaves the selection alone. An empty list gives null instead of a
// group without topics.
NodeGroup *MindMap::createNodeGroupLoading(const QList<MindMapNode *> &nodes)
{
    if (nodes.isEmpty())
        return nullptr;
    std::shared_ptr<NodeGroup> group = NodeGroup::create(this);
    m_nodeGroups.append(group);
    group->addNodes(nodes);
    return group.get();
}

void MindMap::addNodeGroup()
{
    if (hostIsExtension() || m_readOnly || selection(ElementTypeNode).isEmpty())
        return;
    // Without registered dialogs (the extension programs) the dialog answers as cancelled.
    ModelDialogs *dialogs = ServiceRegistry<ModelDialogs>::registered();
    // The dialog works on a separate style, so cancelling leaves neither a group nor an undo step
    // behind.
    const auto style = std::make_shared<NodeGroupStyle>();
    if (!dialogs || !dialogs->editNodeGroupStyle(style.get(), 0))
        return;
    prepareUndoableOperation(localized("action_add_group_border"));
    std::shared_ptr<NodeGroup> group = NodeGroup::create(this);
    m_nodeGroups.append(group);
    group->guid();
    group->style()->assign(style.get());
    QList<MindMapNode *> topics;
    for (MindMapElement *element : selection(ElementTypeNode))
        topics.append(static_cast<MindMapNode *>(element));
    group->addNodes(topics);
    elementBoundsChanged(group.get());
    setSelectedElement(group.get());
}

// Only the border goes; its topics stay in the map.
void MindMap::removeNodeGroup(NodeGroup *group)
{
    if (!group)
        return;
    const std::shared_ptr<NodeGroup> keep = retained(group);
    beginUpdate();
    deselectRemovedElement(group);
    dropSearchMatches({group});
    const qsizetype index = indexOfElement(m_nodeGroups, static_cast<const NodeGroup *>(group));
    if (index != NotFound)
        m_nodeGroups.removeAt(index);
    recordChanges(cMindMapChanged);
    endUpdate();
}

// Swaps the group with the next one in m_nodeGroups: B in A, B, C gives A, C, B. The last group
// and one that is not listed stay where they are.
void MindMap::orderNodeGroupForward(NodeGroup *group)
{
    const qsizetype index = indexOfElement(m_nodeGroups, static_cast<const NodeGroup *>(group));
    if (index == NotFound || index + 1 >= m_nodeGroups.size())
        return;
    m_nodeGroups.move(index, index + 1);
    elementInvalidated(group);
}

// The counterpart towards the start of the list, where the first group stays put.
void MindMap::orderNodeGroupBackward(NodeGroup *group)
{
    const qsizetype index = indexOfElement(m_nodeGroups, static_cast<const NodeGroup *>(group));
    if (index == NotFound || index == 0)
        return;
    m_nodeGroups.move(index, index - 1);
    elementInvalidated(group);
}

void MindMap::orderSelectedNodeGroupInDirection(bool forward)
{
    // Leaves one selected element at most, so that a single group is moved.
    forceSingleSelection();
    prepareUndoableOperation(localized("undoable_op_reorder_element"));
    NodeGroup *group = selectedNodeGroup();
    if (!group)
        return;
    if (forward)
        orderNodeGroupForward(group);
    else
        orderNodeGroupBackward(group);
}

// Adds the topic to the group or takes it out, depending on whether it is a member. The only
// member cannot be taken out: that ends in a notice, before any undo state is pushed.
void MindMap::toggleNode(MindMapNode *node, NodeGroup *group)
{
    if (!node || !group)
        return;
    const bool member = group->containsNode(node);
    if (member && group->nodes().size() == 1) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("action_edit_group_border"),
            localized("message_cannot_remove_last_topic_from_group_border"), 2);
        return;
    }
    clearDelayedUndoState();
    pushStateToUndoManager(localized("action_edit_group_border"));
    if (member)
        group->excludeNode(node);
    else
        group->includeNode(node);
}
