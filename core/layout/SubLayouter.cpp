/*
 * Takes over the layout root's settings for one run and gives the later steps empty defaults, so a
 * layouter overrides just the steps it needs.
 */
#include "core/layout/SubLayouter.h"

#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"

// Both pointers are dereferenced at once and must not be null.
void SubLayouter::initInRoot(NestedNodeLayouter *nestedLayouter, MindMapNode *layoutRoot)
{
    m_nestedLayouter = nestedLayouter;
    m_layoutRoot = layoutRoot;
    m_layoutMode = layoutRoot->layoutMode();
    m_layoutDirection = layoutRoot->layoutDirection();
    m_layoutFlow = layoutRoot->layoutFlow();
    m_baselineConnected = nestedLayouter->baselineConnected();
}

void SubLayouter::measureBranch(MindMapNode *, qint64) { }

void SubLayouter::layoutBranch(MindMapNode *, bool, const QPointF &, qint64) { }

void SubLayouter::updateRelationPaths(MindMapNode *) { }
