#pragma once

#include "core/layout/NestedListLayouter.h"

#include <QList>

// Layout mode 6: the children strung along a horizontal axis through the root, each on a stem
// above or below it, with its descendants as a list growing away from the axis.
class NestedLinearLayouter final : public NestedBaseListLayouter
{
public:
    void initInRoot(NestedNodeLayouter *nestedLayouter, MindMapNode *layoutRoot) override;
    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;

    double topRowHeight() const { return m_topRowHeight; }
    const QList<double> &childAnchors() const { return m_childAnchors; }

private:
    // Offsets along the axis of each child's cell from the first one's, for the interlocking
    // ("alternating-compact") direction.
    void calculateCompactChildAnchors();
    bool isAbove(qsizetype index) const;

    double m_topRowHeight = 0;
    QList<double> m_childAnchors;
    // The root's own direction; the automatic one resolved for the lists does not pick sides.
    LayoutDirection m_stemDirection = 0;
};
