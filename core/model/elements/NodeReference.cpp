/*
 * Records a topic together with its GUID; without a topic the GUID stays empty.
 */
#include "core/model/elements/NodeReference.h"

#include "core/model/elements/MindMapNode.h"

NodeReference::NodeReference(MindMapNode *node)
    : m_node(node)
{
    if (node)
        m_guid = node->guid();
}
