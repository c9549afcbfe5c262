/*
 * Passes every layout call on to a real NestedLayoutEngine and counts the calls to layoutMindMap
 * on the way. ChangedTopicsLayouterTest registers it as the layout service and compares the count
 * before and after a validation, expecting either no whole layout or exactly one.
 */
#pragma once

// The real engine, counting the layouts of the whole map: a command or an undo that changes a
// few topics should lay out only what depends on them.

#include "core/layout/NestedNodeLayouter.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"

class CountingLayoutEngine final : public MindMapLayoutEngine
{
public:
    void layoutMindMap(MindMap *mindMap) override
    {
        // Counts only calls that arrive through this object: a whole layout that m_engine started
        // on itself would not be seen.
        ++wholeMapLayouts;
        m_engine.layoutMindMap(mindMap);
    }
    void updateRelationPaths(MindMap *mindMap) override { m_engine.updateRelationPaths(mindMap); }
    bool updateRelationPathsOfTopics(MindMap *mindMap, const QList<MindMapNode *> &moved,
                                     QSet<MindMapNode *> &touched) override
    {
        return m_engine.updateRelationPathsOfTopics(mindMap, moved, touched);
    }
    bool layoutChangedTopics(MindMap *mindMap, const QList<MindMapNode *> &changed,
                             QSet<MindMapNode *> &touched) override
    {
        return m_engine.layoutChangedTopics(mindMap, changed, touched);
    }
    void compressLayoutModes(MindMap *mindMap) override { m_engine.compressLayoutModes(mindMap); }
    void compressLayoutModesOfBranches(MindMap *mindMap, const QList<MindMapNode *> &roots) override
    {
        m_engine.compressLayoutModesOfBranches(mindMap, roots);
    }
    void assignDefaultNodeLocation(MindMapNode *node) override
    {
        m_engine.assignDefaultNodeLocation(node);
    }
    void assignDefaultSiblingLocation(MindMapNode *node) override
    {
        m_engine.assignDefaultSiblingLocation(node);
    }
    void avoidOverlap(MindMapNode *node) override { m_engine.avoidOverlap(node); }

    // Runs on from construction without a reset, so a reader takes the difference around the step
    // it measures.
    int wholeMapLayouts = 0;

private:
    NestedLayoutEngine m_engine;
};
