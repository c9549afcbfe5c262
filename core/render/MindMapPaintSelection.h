#pragma once

#include <QList>
#include <QRectF>

class CrossLink;
class MindMap;
class MindMapNode;

// What a paint pass draws: the topics it descends from, the cross-links, and the area of the map
// the picture covers. Holds the map weakly: a selection lives for one paint pass or export.
class MindMapPaintSelection
{
public:
    explicit MindMapPaintSelection(MindMap *mindMap);

    // Filled by setToSelection() when selectionOnly is set, else by setToMindMap().
    static MindMapPaintSelection mindMapPaintSelection(MindMap *mindMap, bool selectionOnly);

    // The whole map without its visual area, for a view that paints into its own window and so
    // needs no picture bounds (finding them walks every topic).
    static MindMapPaintSelection wholeMapForView(MindMap *mindMap);

    // Each adds to the lists: call one of them once on a new selection.
    void setToMindMap();
    void setToSelection();
    // An empty list leaves the selection empty.
    void setToNodes(const QList<MindMapNode *> &nodes);

    MindMap *mindMap() const { return m_mindMap; }
    const QList<MindMapNode *> &roots() const { return m_roots; }
    const QList<CrossLink *> &crossLinks() const { return m_crossLinks; }
    QRectF visualArea() const { return m_visualArea; }

private:
    // Every central theme as a root and every visible cross-link.
    void addWholeMap();
    MindMap *m_mindMap = nullptr;
    QList<MindMapNode *> m_roots;
    QList<CrossLink *> m_crossLinks;
    QRectF m_visualArea;
};

// The visual area grown by 30 points on every side, the margin of image exports.
QRectF visualAreaToImageBounds(const QRectF &visualArea);
