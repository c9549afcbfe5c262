#pragma once

#include "core/model/MindMapElement.h"

#include <QList>

class MindMapNode;
class NodeGroupStyle;

// A border drawn around a set of topics that need not share a branch. It keeps its topics alive;
// the map tells it when one of them is deleted.
class NodeGroup final : public MindMapElement
{
public:
    static std::shared_ptr<NodeGroup> create(MindMap *mindMap);
    ~NodeGroup() override;

    int elementType() const override { return ElementTypeNodeGroup; }
    bool containsAnyOfNodes(const QList<MindMapNode *> &nodes) const;
    bool containsNode(const MindMapNode *node) const;
    // Both report to the map only when membership changes.
    void includeNode(MindMapNode *node);
    void excludeNode(MindMapNode *node);
    // Appends as given, without a duplicate check or report: only for building a new group.
    void addNodes(const QList<MindMapNode *> &nodes);
    // Drops every occurrence of the topic without a report.
    void nodeDeleted(const MindMapNode *node);

    const QList<std::shared_ptr<MindMapNode>> &nodes() const { return m_nodes; }
    // The group's border; it has no parent style.
    NodeGroupStyle *style() const { return m_style.get(); }

private:
    explicit NodeGroup(MindMap *mindMap);

    QList<std::shared_ptr<MindMapNode>> m_nodes;
    std::shared_ptr<NodeGroupStyle> m_style;
};
