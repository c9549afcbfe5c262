/*
 * Gathers the branch roots, cross-links and map area for a paint pass. A selection of branches
 * narrows both the lists and the area, while a list of nodes keeps the whole map in the lists and
 * narrows just the area. In both cases the area starts from the topics and then grows by the
 * relations that join them, so lines bulging outside the topics still fit the picture.
 */
#include "core/render/MindMapPaintSelection.h"

#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "platform/foundation/RectRules.h"

#include <QSet>

namespace {

// The result of the first union feeds the second, so the area returned takes in both the contained
// elements and the custom path.
QRectF growByRelation(const QRectF &area, const MindMapRelation *relation)
{
    return relation->unionCustomRelationPath(relation->unionContainedElementBounds(area));
}

} // namespace

MindMapPaintSelection::MindMapPaintSelection(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

MindMapPaintSelection MindMapPaintSelection::mindMapPaintSelection(MindMap *mindMap,
                                                                   bool selectionOnly)
{
    MindMapPaintSelection selection(mindMap);
    if (selectionOnly)
        selection.setToSelection();
    else
        selection.setToMindMap();
    return selection;
}

MindMapPaintSelection MindMapPaintSelection::wholeMapForView(MindMap *mindMap)
{
    MindMapPaintSelection selection(mindMap);
    if (mindMap)
        selection.addWholeMap();
    return selection;
}

void MindMapPaintSelection::addWholeMap()
{
    // The lists hold bare pointers while the map keeps ownership, so removing a theme or link
    // during the pass would leave them dangling.
    for (const auto &theme : m_mindMap->centralThemes())
        m_roots.append(theme.get());
    for (const auto &link : m_mindMap->crossLinks()) {
        if (link->isVisible())
            m_crossLinks.append(link.get());
    }
}

void MindMapPaintSelection::setToMindMap()
{
    if (!m_mindMap)
        return;
    addWholeMap();
    m_visualArea = m_mindMap->getVisualArea(false);
}

void MindMapPaintSelection::setToSelection()
{
    if (!m_mindMap)
        return;
    m_roots = m_mindMap->getSelectedRootNodes();
    // The shown topics of the selected branches, as each branch keeps them.
    AreaEdges shown;
    for (MindMapNode *root : std::as_const(m_roots))
        shown.add(m_mindMap->branchAreaOf(root).shown);
    m_visualArea = shown.rect();
    // With no links or groups to test, the area is already final and the walk that collects the
    // topics of the branches is spared.
    if (m_mindMap->crossLinks().isEmpty() && m_mindMap->nodeGroups().isEmpty())
        return;
    QList<MindMapNode *> nodes;
    for (MindMapNode *root : std::as_const(m_roots))
        root->collectNodeAndChildrenInArray(nodes);

    // A hash set, because both ends of a link are looked up; searching the list instead would walk
    // the topics again for every link.
    const QSet<const MindMapNode *> members(nodes.cbegin(), nodes.cend());
    for (const auto &link : m_mindMap->crossLinks()) {
        if (!link->isVisible() || !members.contains(link->sourceNode())
            || !members.contains(link->targetNode()))
            continue;
        m_crossLinks.append(link.get());
        m_visualArea = growByRelation(m_visualArea, link.get());
    }
    for (const auto &group : m_mindMap->nodeGroups()) {
        // One member inside the selection is enough for a group to widen the area, whereas a link
        // needs both its ends there.
        if (group->isVisible() && group->containsAnyOfNodes(nodes))
            m_visualArea = rectUnion(m_visualArea, group->bounds());
    }
}

void MindMapPaintSelection::setToNodes(const QList<MindMapNode *> &nodes)
{
    if (!m_mindMap || nodes.isEmpty())
        return;
    addWholeMap();

    const QSet<const MindMapNode *> members(nodes.cbegin(), nodes.cend());
    // Seeding with a real topic keeps the default rectangle at the origin out of the union.
    m_visualArea = nodes.first()->bounds();
    for (const MindMapNode *node : nodes)
        m_visualArea = rectUnion(m_visualArea, node->boundsIncludingContainedElements());
    for (const MindMapNode *node : nodes) {
        // A parent line counts only when both its ends are listed; otherwise the picture would
        // stretch towards a topic nobody asked for. growByRelation() dereferences the relation, so
        // a topic with a listed parent must have one.
        if (node->parent() && members.contains(node->parent()))
            m_visualArea = growByRelation(m_visualArea, node->parentRelation());
    }
    for (const CrossLink *link : std::as_const(m_crossLinks)) {
        if (members.contains(link->sourceNode()) && members.contains(link->targetNode()))
            m_visualArea = growByRelation(m_visualArea, link);
    }
}

QRectF visualAreaToImageBounds(const QRectF &visualArea)
{
    // Negative insets grow the rectangle: 100 by 50 at (0, 0) becomes 160 by 110 at (-30, -30).
    return rectInset(visualArea, -30, -30);
}
