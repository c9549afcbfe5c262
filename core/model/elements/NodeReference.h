#pragma once

#include <QString>

class MindMapNode;

// A topic found again by GUID after its map was reloaded; the topic pointer is weak and the
// holder stores the topic found again with setNode().
class NodeReference
{
public:
    // Keeps the topic and its GUID, giving a topic without one a new GUID.
    explicit NodeReference(MindMapNode *node);

    QString guid() const { return m_guid; }
    MindMapNode *node() const { return m_node; }
    void setNode(MindMapNode *node) { m_node = node; }

private:
    QString m_guid;
    MindMapNode *m_node = nullptr;
};
