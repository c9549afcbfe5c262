#pragma once

#include "core/model/elements/MindMapRelation.h"

// A free connection between two topics. It keeps both topics alive until the map removes it.
class CrossLink final : public MindMapRelation
{
public:
    static std::shared_ptr<CrossLink> create(MindMap *mindMap);
    ~CrossLink() override;

    int elementType() const override { return ElementTypeCrossLink; }
    // Both ends exist and are visible.
    bool isVisible() const override;
    // The two topics are its ends, in either order.
    bool connects(const MindMapNode *first, const MindMapNode *second) const;

    // Drawn like a parent relation.
    bool asHierarchy() const { return m_asHierarchy; }
    void setAsHierarchy(bool asHierarchy);
    // The source when drawn as hierarchy, else the target.
    MindMapNode *styleReferenceNode() const override;
    // Routes the line afresh between the ends; only the custom shape survives.
    void updatePath();

    MindMapNode *sourceNode() const override { return m_sourceNode.get(); }
    void setSourceNode(MindMapNode *node);
    MindMapNode *targetNode() const override { return m_targetNode.get(); }
    void setTargetNode(MindMapNode *node);

protected:
    bool usesCrossLinkStyle() const override { return !m_asHierarchy; }

private:
    explicit CrossLink(MindMap *mindMap);
    // Moves an end of a topic without outline onto the underline its parent line leads out of.
    bool adjustedEnd(const MindMapNode *node, const QPointF &location, bool source,
                     QPointF &end) const;

    bool m_asHierarchy = false;
    std::shared_ptr<MindMapNode> m_sourceNode;
    std::shared_ptr<MindMapNode> m_targetNode;
};
