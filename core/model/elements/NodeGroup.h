#pragma once

#include "core/model/elements/MindMapElement.h"
#include "core/styles/ElementStyleListener.h"

#include <QHash>
#include <QList>

class ElementStyle;
class MapHull;
class MindMapNode;
class NodeGroupStyle;

// A border drawn around a set of topics that need not share a branch. It keeps its topics alive;
// the map tells it when one of them is deleted.
class NodeGroup final : public MindMapElement, public ElementStyleListener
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
    // Members found in `successors` are replaced in place by theirs.
    void replaceNodes(const QHash<const MindMapNode *, std::shared_ptr<MindMapNode>> &successors);
    // Drops every occurrence of the topic without a report.
    void nodeDeleted(const MindMapNode *node);

    // The outline of the last updateBounds(); zero before the first.
    QRectF bounds() const override { return m_bounds; }
    QPointF location() const override;
    // At least one member counted at the last updateBounds().
    bool isVisible() const override { return m_visible; }
    // Visible topics count, and hidden ones drawn at the end of an expanded parent's line.
    bool isNodeIncluded(const MindMapNode *node) const;
    bool hitTest(const QPointF &point) const override;
    // The group itself when the point lies inside its outline.
    MindMapElement *performHitTest(const QPointF &point);
    // Recomputes the outline from the members that count; run after layout.
    void updateBounds();
    void buildHull();
    // Fills with the colour and strokes with a darker shade of it.
    void setColor(const QColor &color) override;
    void styleChanged(ElementStyle *style) override;
    // Only group styles are taken, and then completely.
    void applyPreset(const ElementStyle *style);

    const QList<std::shared_ptr<MindMapNode>> &nodes() const { return m_nodes; }
    // The group's border; it has no parent style.
    NodeGroupStyle *style() const { return m_style.get(); }
    // The polygon of the hull border styles; none otherwise.
    MapHull *hull() const { return m_hull.get(); }

private:
    explicit NodeGroup(MindMap *mindMap);
    bool outlineContains(const QPointF &point) const;

    QList<std::shared_ptr<MindMapNode>> m_nodes;
    QRectF m_bounds;
    bool m_visible = false;
    std::shared_ptr<NodeGroupStyle> m_style;
    std::shared_ptr<MapHull> m_hull;
};
