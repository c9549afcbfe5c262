/*
 * Keeps a group's topics as shared pointers looked up from the raw ones callers pass in. Single
 * inclusions and exclusions test membership, change the list and then tell the map that the bounds
 * moved, while bulk adds and deletions touch only the list. Membership goes by address, not by
 * content.
 */
#include "core/model/NodeGroup.h"

#include "core/model/MindMap.h"
#include "core/model/MindMapNode.h"
#include "core/styles/NodeGroupStyle.h"

#include <algorithm>

namespace {

std::shared_ptr<MindMapNode> retained(MindMapNode *node)
{
    // Gives null for a topic that no shared pointer owns, so callers must test the result.
    return node ? std::static_pointer_cast<MindMapNode>(node->weak_from_this().lock()) : nullptr;
}

} // namespace

NodeGroup::NodeGroup(MindMap *mindMap)
    : MindMapElement(mindMap)
    , m_style(std::make_shared<NodeGroupStyle>())
{ }

std::shared_ptr<NodeGroup> NodeGroup::create(MindMap *mindMap)
{
    // std::make_shared could not reach the private constructor.
    return std::shared_ptr<NodeGroup>(new NodeGroup(mindMap));
}

NodeGroup::~NodeGroup() = default;

bool NodeGroup::containsAnyOfNodes(const QList<MindMapNode *> &nodes) const
{
    return std::any_of(nodes.cbegin(), nodes.cend(),
                       [this](const MindMapNode *node) { return containsNode(node); });
}

bool NodeGroup::containsNode(const MindMapNode *node) const
{
    return node && std::any_of(m_nodes.cbegin(), m_nodes.cend(), [node](const auto &member) {
               return member.get() == node;
           });
}

void NodeGroup::includeNode(MindMapNode *node)
{
    if (!node || containsNode(node))
        return;
    std::shared_ptr<MindMapNode> member = retained(node);
    if (!member)
        return;
    m_nodes.append(std::move(member));
    // Reported after the append, so the map sees the new membership.
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

void NodeGroup::excludeNode(MindMapNode *node)
{
    if (!containsNode(node))
        return;
    // This may release the last reference, so node must not be used afterwards.
    nodeDeleted(node);
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

void NodeGroup::addNodes(const QList<MindMapNode *> &nodes)
{
    for (MindMapNode *node : nodes) {
        // Null or unowned entries are skipped.
        if (std::shared_ptr<MindMapNode> member = retained(node))
            m_nodes.append(std::move(member));
    }
}

void NodeGroup::nodeDeleted(const MindMapNode *node)
{
    m_nodes.removeIf([node](const auto &member) { return member.get() == node; });
}
