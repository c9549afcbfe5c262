#pragma once

#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/styles/ElementStyleListener.h"

class ElementStyle;
class MindMapNode;
class MindMapStyle;
class RelationPath;
class RelationStyle;

// A line between two topics that can carry labels and pictures: a cross-link or the line from a
// topic to its parent.
class MindMapRelation : public CompositeElement, public ElementStyleListener
{
public:
    ~MindMapRelation() override;

    void styleChanged(ElementStyle *style) override;
    void clearStyleCustomization() override;
    void clearStyleCustomizationAspects(quint64 aspects) override;
    // Copies the own layer; a line without own colour hands on the colour it is drawn with.
    void assignToStyle(RelationStyle *style) const;
    // Own colour, else the reference topic's scheme stroke colour, else gray.
    QColor strokeColor() const;
    // Only relation styles are merged; anything else is ignored.
    void applyPreset(const ElementStyle *style);
    // An invalid colour does nothing.
    void setColor(const QColor &color) override;

    virtual MindMapNode *sourceNode() const;
    virtual MindMapNode *targetNode() const;
    // The topic whose scheme colour a line without own colour takes.
    virtual MindMapNode *styleReferenceNode() const;
    // Both ends exist.
    bool isValid() const { return sourceNode() && targetNode(); }

    // Treats the line as lying one point lower than performHitTest() does.
    bool hitTest(const QPointF &point) const override;
    // The topmost label or picture under the point, else the line itself, else none.
    MindMapElement *performHitTest(const QPointF &point);
    // With both ends, an unset path first becomes the straight line between their locations.
    QRectF bounds() const override;
    QPointF location() const override;

    bool allowsCustomPath() const;
    void setHasCustomPath(bool hasCustomPath);
    // Sets the flag without telling the map; true when it changed, and the caller tells the map.
    bool storeHasCustomPath(bool hasCustomPath);
    // A straight line turns orthogonal so that the point can shape it.
    void moveCustomPoint(const QPointF &point);
    QRectF unionCustomRelationPath(const QRectF &rect) const;

    // Writes the path's taper and lead-out widths from the style.
    void updatePathTaper();
    bool isTapered() const;

    RelationStyle *style() const { return m_style.get(); }
    // For changing the path: notes that lines may have changed.
    RelationPath &relationPath() const
    {
        pathChanged();
        return *m_relationPath;
    }
    // Notes a change of the path; a topic's line counts with the topic's branch.
    void pathChanged() const;
    // The path as it stands, for drawing it and reading it.
    RelationPath &currentPath() const { return *m_relationPath; }
    bool hasCustomPath() const { return m_hasCustomPath; }

    // The map's style supplies the parent of the own style and the connection style. Until it is
    // bound the own style has no parent. Only the line's own map's style, or none, is bound: the
    // line asks its map for it rather than holding it.
    void setMapStyle(const std::shared_ptr<MindMapStyle> &mapStyle);
    // Centred (0) without a map style.
    qint32 connectionStyle() const;

protected:
    explicit MindMapRelation(MindMap *mindMap);
    // Re-parents the own style on the map style's parent-relation or cross-link style.
    void updateStyleParent();
    virtual bool usesCrossLinkStyle() const { return false; }
    // The unset path becomes the straight line between the ends.
    void ensurePath() const;
    // The bound map style; none without a map.
    MindMapStyle *mapStyle() const;

private:
    std::shared_ptr<RelationPath> m_relationPath;
    std::shared_ptr<RelationStyle> m_style;
    bool m_hasCustomPath = false;
    bool m_boundToMapStyle = false;
};
