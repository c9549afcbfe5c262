/*
 * Makes the line between a topic and its parent. The source end is read from the topic on each
 * call, so a topic given another parent needs no update here.
 */
#include "core/model/elements/ParentRelation.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

ParentRelation::ParentRelation(CreateKey, MindMapNode *node)
    : MindMapRelation(node ? node->mindMap() : nullptr)
    , m_node(node)
{ }

std::shared_ptr<ParentRelation> ParentRelation::create(MindMapNode *node)
{
    // Without a topic the relation has no map, and then no map style is set.
    auto relation = std::make_shared<ParentRelation>(CreateKey(), node);
    if (MindMap *map = relation->mindMap())
        relation->setMapStyle(map->style());
    return relation;
}

ParentRelation::~ParentRelation() = default;

bool ParentRelation::isVisible() const
{
    const MindMapNode *parent = sourceNode();
    return parent && parent->isVisible() && !parent->collapsed() && m_node;
}

MindMapNode *ParentRelation::sourceNode() const
{
    return m_node ? m_node->parent() : nullptr;
}
