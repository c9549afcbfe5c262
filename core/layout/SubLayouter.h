#pragma once

#include "core/geometry/LayoutModes.h"

#include <QPointF>

class MindMapNode;
class NestedNodeLayouter;

// Base of the layouters. One object arranges the branch of one layout root for one run of the
// driver; it lives from the measure pass to the position pass, so values measured for the root
// are at hand when the root is positioned.
class SubLayouter
{
public:
    virtual ~SubLayouter() = default;

    // Copies the root's own mode, direction and flow and the driver's connection setting.
    virtual void initInRoot(NestedNodeLayouter *nestedLayouter, MindMapNode *layoutRoot);
    // Leaves measuredSize set on the topic (level 0 is a central theme).
    virtual void measureBranch(MindMapNode *node, qint64 level);
    // With positionNode the branch box is centred on `center`; without, the topic keeps its
    // location and the branch is arranged around it.
    virtual void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                              qint64 level);
    virtual void updateRelationPaths(MindMapNode *node);

protected:
    NestedNodeLayouter *m_nestedLayouter = nullptr;
    MindMapNode *m_layoutRoot = nullptr;
    LayoutMode m_layoutMode = 0;
    bool m_baselineConnected = false;
    LayoutDirection m_layoutDirection = 0;
    LayoutFlow m_layoutFlow = 0;
    LayoutFlow m_currentFlow = 0;
};
