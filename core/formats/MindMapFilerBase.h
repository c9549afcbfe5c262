#pragma once

#include <QList>
#include <QPointF>

class CrossLink;
class MindMap;
class MindMapNode;
class NodeGroup;

// Base of every reader, writer and importer that works on one map: keeps the map and forwards the
// loading steps to it.
class MindMapFilerBase
{
public:
    // Not owned: the map outlives the filer, which serves one operation on it.
    explicit MindMapFilerBase(MindMap *mindMap);
    virtual ~MindMapFilerBase();
    MindMapFilerBase(const MindMapFilerBase &) = delete;
    MindMapFilerBase &operator=(const MindMapFilerBase &) = delete;

    MindMap *mindMap() const { return m_mindMap; }

    // A new parentless topic in loading mode.
    MindMapNode *addNodeLoadingAtLocation(const QPointF &location);
    CrossLink *addCrossLinkFromSource(MindMapNode *source, MindMapNode *target);
    void nodesLoadedFromIndex(qsizetype index);

    // The top-level topics of an export: the central themes, or the roots of the selected
    // branches when only the selection is exported.
    static QList<MindMapNode *> paintSelectionRoots(MindMap *mindMap, bool selectionOnly);

protected:
    // What every outline import does once its topics exist: settle the central themes, finish
    // the topics, optionally restyle the map, wrap, lay out in strict-horizontal mode and give the
    // central themes the layout for imported maps.
    void completeOutlineImport(bool applyStyleSheet);

private:
    MindMap *m_mindMap = nullptr;
};

// Sets every central theme to strict-horizontal mode and lays the map out through the registered
// layout engine. Nothing for a map without central themes.
void layoutMindMapStrictHorizontal(MindMap *mindMap);
