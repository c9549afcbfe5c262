#pragma once

#include <QColor>
#include <QList>

#include <memory>
#include <vector>

class GrahamScan;
class MapHull;
class MindMap;
class MindMapNode;

// Computes the hull around every visible branch whose topic shows one. An enclosing hull takes
// the inner hull's outline as input, so it surrounds it with another padding.
class MapHullBuilder
{
public:
    MapHullBuilder();
    ~MapHullBuilder();

    // Inner hulls come before the hulls that enclose them; paint the list from last to first.
    QList<std::shared_ptr<MapHull>> buildHullsForMindMap(MindMap *mindMap);
    // The fill of a hull at the nesting level (1 outermost) over this builder's background.
    QColor calcHullColor(const QColor &color, qint64 level) const;
    QColor hullColor(const MindMapNode *node) const;

private:
    void buildHullsForBranch(MindMapNode *node, const QColor &currentColor);

    QList<std::shared_ptr<MapHull>> m_hullStack;
    std::vector<std::unique_ptr<GrahamScan>> m_scannerStack;
    GrahamScan *m_currentGrahamScan = nullptr;
    double m_backgroundLuminance = 1;
    QColor m_backgroundColor;
};
