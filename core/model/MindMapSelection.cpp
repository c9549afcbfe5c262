// The selection operations of MindMap.

#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/interfaces/HierarchyListener.h"
#include "core/model/interfaces/MindMapModelessEditor.h"

#include <QHash>

#include <algorithm>

// The first entry of the selection is the focused element; the methods that return one selected
// element all start from it.
MindMapElement *MindMap::selectedElement() const
{
    return m_selection.isEmpty() ? nullptr : m_selection.constFirst();
}

int MindMap::selectedElementType() const
{
    MindMapElement *element = selectedElement();
    return element ? element->elementType() : ElementTypeNone;
}

MindMapNode *MindMap::selectedNode() const
{
    MindMapElement *element = selectedElement();
    return element && element->elementType() == ElementTypeNode
        ? static_cast<MindMapNode *>(element)
        : nullptr;
}

// The cast gives null both for an empty selection and for a focused element of another type, so
// callers need one check. The typed getters below work the same way.
MindMapRelation *MindMap::selectedRelation() const
{
    return dynamic_cast<MindMapRelation *>(selectedElement());
}

CrossLink *MindMap::selectedCrossLink() const
{
    return dynamic_cast<CrossLink *>(selectedElement());
}

MindMapImage *MindMap::selectedImage() const
{
    return dynamic_cast<MindMapImage *>(selectedElement());
}

MindMapText *MindMap::selectedTextElement() const
{
    return dynamic_cast<MindMapText *>(selectedElement());
}

ContainedElement *MindMap::selectedContainedElement() const
{
    return dynamic_cast<ContainedElement *>(selectedElement());
}

NodeGroup *MindMap::selectedNodeGroup() const
{
    return dynamic_cast<NodeGroup *>(selectedElement());
}

// All or nothing: a single element outside the mask yields the empty list, not a filtered one. The
// result refers to the live selection, so copy it before toggling elements in a loop over it.
const QList<MindMapElement *> &MindMap::selection(int typeMask) const
{
    for (MindMapElement *element : m_selection) {
        if ((element->elementType() & typeMask) == 0)
            return m_emptySelection;
    }
    return m_selection;
}

bool MindMap::selectionContains(int typeMask) const
{
    return std::any_of(m_selection.cbegin(), m_selection.cend(), [typeMask](MindMapElement *e) {
        return (e->elementType() & typeMask) != 0;
    });
}

// Drops each topic that has a selected ancestor, so an operation on whole subtrees meets no topic
// twice. A selection that also holds other element types gives an empty result.
QList<MindMapNode *> MindMap::getSelectedRootNodes() const
{
    const QList<MindMapElement *> &topics = selection(ElementTypeNode);
    QSet<const MindMapNode *> selected;
    for (MindMapElement *element : topics)
        selected.insert(static_cast<MindMapNode *>(element));

    QList<MindMapNode *> roots;
    for (MindMapElement *element : topics) {
        auto *node = static_cast<MindMapNode *>(element);
        bool hasSelectedAncestor = false;
        // The walk goes up to the root, not just to the parent: a topic is covered by its selected
        // grandparent even if the topic between them is not selected.
        for (const MindMapNode *up = node->parent(); up && !hasSelectedAncestor; up = up->parent())
            hasSelectedAncestor = selected.contains(up);
        if (!hasSelectedAncestor)
            roots.append(node);
    }

    // Siblings are ordered by their place under the parent, other pairs keep selection order.
    // Taken pairwise that is no strict weak order (it can be cyclic), so each group of siblings
    // keeps the places its members hold in selection order and is put in sibling order there.
    // Where the rule is consistent this is exactly the order it describes.
    QHash<const MindMapNode *, QList<qsizetype>> slotsByParent;
    // Topics without a parent share the null key and form one group.
    for (qsizetype i = 0; i < roots.size(); ++i)
        slotsByParent[roots.at(i)->parent()].append(i);
    QList<MindMapNode *> sorted = roots;
    for (auto it = slotsByParent.cbegin(); it != slotsByParent.cend(); ++it) {
        const QList<qsizetype> &places = it.value();
        if (places.size() < 2)
            continue;
        QList<std::pair<qsizetype, MindMapNode *>> members;
        for (qsizetype place : places)
            members.append({roots.at(place)->indexInParent(), roots.at(place)});
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // With the selection B2, X, B1, where B1 and B2 are siblings at indexes 0 and 1, the group
        // holds places 0 and 2. B1 goes to 0 and B2 to 2, giving B1, X, B2.
        for (qsizetype i = 0; i < places.size(); ++i)
            sorted[places.at(i)] = members.at(i).second;
    }
    return sorted;
}

// Resets flags and list together but reports nothing; callers that change the selection for the
// user call selectedElementChanged themselves.
void MindMap::clearSelectionFlags()
{
    for (MindMapElement *element : std::as_const(m_selection))
        element->setIsSelected(false);
    m_selection.clear();
}

void MindMap::setSelectedElement(MindMapElement *element)
{
    // The size check matters: choosing the focused element of a larger selection must still reduce
    // it to that one. Null on an empty selection changes nothing.
    if (element == selectedElement() && m_selection.size() <= 1)
        return;
    beforeChangingSelection(selectedElement());
    clearSelectionFlags();
    if (element) {
        m_selection.append(element);
        element->setIsSelected(true);
    }
    selectedElementChanged();
}

void MindMap::setSelectedNode(MindMapNode *node)
{
    setSelectedElement(node);
}

void MindMap::toggleSelection(MindMapElement *element, bool focus)
{
    if (!element)
        return;
    beforeChangingSelection(selectedElement());
    // The flag mirrors membership, which keeps selecting many elements linear.
    const qsizetype index = element->isSelected() ? m_selection.indexOf(element) : NotFound;
    if (index != NotFound) {
        m_selection.removeAt(index);
        element->setIsSelected(false);
    } else {
        // A selection holds one element type, except that link types may mix. With a topic
        // focused, toggling an image drops the topics and leaves the image alone.
        MindMapElement *focused = selectedElement();
        if (focused && focused->elementType() != element->elementType()
            && !(focused->isLinkType() && element->isLinkType()))
            clearSelectionFlags();
        // Being first is what makes an element the focused one, so focus decides the end at which
        // it enters.
        if (focus)
            m_selection.prepend(element);
        else
            m_selection.append(element);
        element->setIsSelected(true);
    }
    selectedElementChanged();
}

void MindMap::focusSelectedElement(MindMapElement *element)
{
    if (!element || selectedElement() == element)
        return;
    const qsizetype index = element->isSelected() ? m_selection.indexOf(element) : NotFound;
    // An element outside the selection replaces it; only a member can take the focus and keep the
    // others.
    if (index == NotFound) {
        setSelectedElement(element);
        return;
    }
    beforeChangingSelection(selectedElement());
    // The others keep their order: focusing C in A, B, C gives C, A, B.
    m_selection.move(index, 0);
    element->setIsSelected(true);
    selectedElementChanged();
}

void MindMap::forceSingleSelection()
{
    if (m_selection.size() <= 1)
        return;
    // Taking from the end keeps the first entry, so the focused element survives.
    while (m_selection.size() > 1)
        m_selection.takeLast()->setIsSelected(false);
    selectedElementChanged();
}

void MindMap::excludeHiddenElementsFromSelection()
{
    // A single selected element stays selected even when hidden.
    if (m_selection.size() <= 1)
        return;
    beginUpdate();
    // Going backwards, a removal does not shift the places still to be visited. The check inside
    // covers a toggle whose listeners shorten the list further.
    for (qsizetype i = m_selection.size() - 1; i >= 0; --i) {
        if (i >= m_selection.size())
            continue;
        MindMapElement *element = m_selection.at(i);
        if (!element->isVisible())
            toggleSelection(element, false);
    }
    endUpdate();
}

// Leaves the elements' flags as they are and does not call selectedElementChanged. The editor and
// the listener are told while the list is still filled.
void MindMap::dropSelection()
{
    if (m_modelessEditor)
        m_modelessEditor->dropSelection();
    if (m_hierarchyListener)
        m_hierarchyListener->dropSelection();
    m_selection.clear();
}

// This toggles, so an element already selected would be deselected; selectAll clears the selection
// first. A null composite is accepted, which lets callers pass a parent relation unchecked.
void MindMap::selectContainedElements(CompositeElement *composite, int elementType)
{
    if (!composite)
        return;
    // A copy: listeners told about the toggles must not disturb the walk.
    const auto elements = composite->containedElements();
    for (const auto &element : elements) {
        if (element->elementType() == elementType)
            toggleSelection(element.get(), false);
    }
}

void MindMap::selectAll(int elementType)
{
    beginUpdate();
    setSelectedElement(nullptr);
    // Copies, so that listeners reacting to a toggle can change the map's lists without disturbing
    // the loops; the shared pointers also keep the elements alive.
    const auto nodes = m_nodes;
    const auto crossLinks = m_crossLinks;
    switch (elementType) {
    case ElementTypeNode:
        for (const auto &node : nodes)
            toggleSelection(node.get(), false);
        break;
    case ElementTypeCrossLink:
        for (const auto &crossLink : crossLinks)
            toggleSelection(crossLink.get(), false);
        break;
    // Takes the cross-links as well, so this selects the lines of both kinds.
    case ElementTypeParentRelation:
        for (const auto &node : nodes) {
            if (node->parent())
                toggleSelection(node->parentRelation(), false);
        }
        for (const auto &crossLink : crossLinks)
            toggleSelection(crossLink.get(), false);
        break;
    case ElementTypeImage:
        for (const auto &node : nodes)
            selectContainedElements(node.get(), ElementTypeImage);
        break;
    case ElementTypeText:
        // Labels sit on topics, on the lines to their parents and on cross-links, so all three are
        // walked.
        for (const auto &node : nodes) {
            selectContainedElements(node.get(), ElementTypeText);
            selectContainedElements(node->parentRelation(), ElementTypeText);
        }
        for (const auto &crossLink : crossLinks)
            selectContainedElements(crossLink.get(), ElementTypeText);
        break;
    default:
        break;
    }
    endUpdate();
}

// Goes by the topics' match flag, not the match list: matching labels are left out, and the order
// is that of the map's topics.
void MindMap::selectSearchMatches()
{
    beginUpdate();
    setSelectedElement(nullptr);
    const auto nodes = m_nodes;
    for (const auto &node : nodes) {
        if (node->searchMatch())
            toggleSelection(node.get(), false);
    }
    endUpdate();
}

MindMapElement *MindMap::selectElementWithGuid(const QString &guid)
{
    MindMapElement *element = elementWithGuid(guid);
    // An unknown guid leaves the selection as it was.
    if (!element)
        return nullptr;
    beginUpdate();
    setSelectedElement(element);
    // A topic is made visible before the scroll that should bring it into view.
    if (element->elementType() == ElementTypeNode)
        forceNodeVisible(static_cast<MindMapNode *>(element));
    scrollSelectedElementVisible();
    endUpdate();
    return element;
}

void MindMap::setDropTarget(MindMapNode *node)
{
    if (node == m_dropTarget.get())
        return;
    if (m_dropTarget)
        m_dropTarget->setIsDropTarget(false);
    // Locking the weak pointer gives null for a topic that no shared pointer owns, where
    // shared_from_this would throw.
    m_dropTarget
        = node ? std::static_pointer_cast<MindMapNode>(node->weak_from_this().lock()) : nullptr;
    if (m_dropTarget)
        m_dropTarget->setIsDropTarget(true);
    elementInvalidated(node);
}
