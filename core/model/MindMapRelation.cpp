/*
 * Gives lines between topics their shared base: without an override both ends are null, so
 * isValid() is false.
 */
#include "core/model/MindMapRelation.h"

#include "core/layout/RelationPath.h"
#include "core/model/MindMap.h"

MindMapRelation::MindMapRelation(MindMap *mindMap)
    : CompositeElement(mindMap)
    , m_relationPath(std::make_shared<RelationPath>())
{ }

MindMapRelation::~MindMapRelation() = default;

MindMapNode *MindMapRelation::sourceNode() const
{
    return nullptr;
}

MindMapNode *MindMapRelation::targetNode() const
{
    return nullptr;
}

void MindMapRelation::setHasCustomPath(bool hasCustomPath)
{
    if (hasCustomPath == m_hasCustomPath)
        return;
    m_hasCustomPath = hasCustomPath;
    // Reached only on a real change, and after the new value is stored.
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}
