/*
 * Joins two topics by shared ownership, so a link keeps its end topics alive until an end is
 * replaced or the link goes. Visibility and matching depend on both ends being set.
 */
#include "core/model/CrossLink.h"

#include "core/model/MindMap.h"
#include "core/model/MindMapNode.h"

namespace {

// Topics are always made by their factory, so a live one can always be shared.
std::shared_ptr<MindMapNode> retained(MindMapNode *node)
{
    // The lock yields null for a node no shared_ptr owns, which leaves that end unset.
    return node ? std::static_pointer_cast<MindMapNode>(node->weak_from_this().lock()) : nullptr;
}

} // namespace

CrossLink::CrossLink(MindMap *mindMap)
    : MindMapRelation(mindMap)
{ }

std::shared_ptr<CrossLink> CrossLink::create(MindMap *mindMap)
{
    return std::shared_ptr<CrossLink>(new CrossLink(mindMap));
}

CrossLink::~CrossLink() = default;

bool CrossLink::isVisible() const
{
    return m_sourceNode && m_targetNode && m_sourceNode->isVisible() && m_targetNode->isVisible();
}

// Direction does not matter: a link from A to B also connects B and A.
bool CrossLink::connects(const MindMapNode *first, const MindMapNode *second) const
{
    const MindMapNode *source = m_sourceNode.get();
    const MindMapNode *target = m_targetNode.get();
    return (source == first && target == second) || (source == second && target == first);
}

void CrossLink::setAsHierarchy(bool asHierarchy)
{
    if (asHierarchy == m_asHierarchy)
        return;
    // Stored before the map is told, so anything reading the flag during the notification sees the
    // new value.
    m_asHierarchy = asHierarchy;
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

void CrossLink::setSourceNode(MindMapNode *node)
{
    m_sourceNode = retained(node);
}

void CrossLink::setTargetNode(MindMapNode *node)
{
    m_targetNode = retained(node);
}
