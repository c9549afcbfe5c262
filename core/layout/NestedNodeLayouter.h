#pragma once

#include "core/model/interfaces/MindMapLayoutEngine.h"

#include <QHash>

#include <memory>
#include <vector>

class MindMap;
class MindMapNode;
class SubLayouter;

// Process-wide: lines of central themes start at their edges rather than their centres. The
// inverse of the user default "centerConnectedCentralThemes", which is on by default.
bool connectCTAtEgdes();
void setConnectCTAtEgdes(bool atEdges);

// The driver of one layout run: hands every layout root to the sub-layouter of its mode and keeps
// that object from the measure pass to the position pass.
class NestedNodeLayouter
{
public:
    explicit NestedNodeLayouter(MindMap *mindMap);
    ~NestedNodeLayouter();
    NestedNodeLayouter(const NestedNodeLayouter &) = delete;
    NestedNodeLayouter &operator=(const NestedNodeLayouter &) = delete;

    // Lays out every central theme; central themes themselves never move.
    static void layoutMindMap(MindMap *mindMap);
    // Re-routes the lines of the free-form layout roots only (while a drag holds the layout).
    static void updateRelationPaths(MindMap *mindMap);
    // Normalises the modes stored below the central themes.
    static void compressLayoutModes(MindMap *mindMap);
    // The same below each of `roots` and on the root itself, the rest being normalised already;
    // a root may lie below another.
    static void compressLayoutModesOfBranches(const QList<MindMapNode *> &roots);
    // Every central theme strict-horizontal, laid out, then stacked from y = 0 with gaps of 60.
    static void layoutMindMapStrictHorizontal(MindMap *mindMap);
    static bool isNodeAutoFlowLTR(const MindMapNode *node);
    static bool isNodeAutoFlowTopDown(const MindMapNode *node);

    // The sub-layouter made for the topic in this run, else a new one for its own mode.
    SubLayouter *layouterForLayoutNode(MindMapNode *node);
    bool baselineConnected() const { return m_baselineConnected; }
    MindMap *mindMap() const { return m_mindMap; }
    // Whether a layouter may place separate branches on several threads: the map is big, no
    // branch is deep enough to need a bigger stack, and no topic below a central theme has a
    // layouter of its own, so that placing only touches the branches' topics.
    bool branchesMayRunInParallel() const;

private:
    MindMap *m_mindMap;
    std::vector<std::unique_ptr<SubLayouter>> m_subLayouters;
    QHash<const MindMapNode *, SubLayouter *> m_layoutersByRoot;
    // Layouters made for topics below a central theme.
    qsizetype m_nestedLayouterCount = 0;
    bool m_baselineConnected = false;
};

// The engine the model calls; registered at start-up by registerCoreServices().
class NestedLayoutEngine final : public MindMapLayoutEngine
{
public:
    void layoutMindMap(MindMap *mindMap) override;
    void updateRelationPaths(MindMap *mindMap) override;
    bool updateRelationPathsOfTopics(MindMap *mindMap, const QList<MindMapNode *> &moved,
                                     QSet<MindMapNode *> &touched) override;
    bool layoutChangedTopics(MindMap *mindMap, const QList<MindMapNode *> &changed,
                             QSet<MindMapNode *> &touched) override;
    void compressLayoutModes(MindMap *mindMap) override;
    void compressLayoutModesOfBranches(MindMap *mindMap,
                                       const QList<MindMapNode *> &roots) override;
    void layoutMindMapStrictHorizontal(MindMap *mindMap) override;
    bool hitTestRearrangeMarker(MindMap *mindMap, MindMapNode *layoutRoot, MindMapNode *draggedNode,
                                const QList<MindMapNode *> &rootNodes,
                                const QPointF &point) override;
    void positionBranch(MindMapNode *node) override;
    void assignDefaultNodeLocation(MindMapNode *node) override;
    void assignDefaultSiblingLocation(MindMapNode *node) override;
    void assignBrainstormNodeLocation(MindMapNode *node) override;
    void avoidOverlap(MindMapNode *node) override;
    void layoutSubTree(MindMapNode *node, bool includeNode) override;
    QPointF newCentralThemeLocation(MindMap *mindMap) override;
};
