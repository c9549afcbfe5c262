/*
 * Pairs a topic with its guid, read once at construction.
 */
#include "core/model/NodeReference.h"

#include "core/model/MindMapNode.h"

NodeReference::NodeReference(MindMapNode *node)
    : m_node(node)
{
    if (node)
        m_guid = node->guid();
}
