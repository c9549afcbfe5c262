#pragma once

#include "core/layout/SubLayouter.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

class MindMapRelation;

// What tells the strict horizontal layout from the strict vertical one: the main axis along
// which children stand beyond their parent (x, or y), the numbers along and across it, and the
// few things only one of the two does. "Positive" is the side of growing coordinates.
struct StrictLayoutAxis
{
    bool horizontal;
    // Children of this mode (or of mode 0) belong to the branch; others are nested roots.
    LayoutMode mode;
    // Between a topic and its children's column (row), along the main axis.
    double gap;
    double bezierControl;
    double orthoElbow;
    // Where lines leave a centre-connected theme.
    double centreControl;
    // Between siblings at level 0, level 1 and deeper.
    double childMargins[3];
    // Extra room across the axis for a topic with two or more expanded children.
    double cellMargin;
    LayoutDirection positiveDirection;
    LayoutDirection negativeDirection;
    // Direction 1 splits the children like the automatic direction 0.
    bool clockwiseIsAutomatic;
    LayoutFlow positiveFlowBit;
    LayoutFlow negativeFlowBit;
    // The children's flow on the negative side; on the positive side it is 5.
    LayoutFlow negativeFlow;
    unsigned positivePathDirection;
    unsigned negativePathDirection;
    // A split sends the first children to the positive side (else to the negative one).
    bool firstGroupPositive;
    bool alignsText;
    // Lines leave a bordered central theme at its centre unless themes connect at the edges.
    bool centreConnectsThemes;
    // Borderless topics are underlined when the map connects at the baseline.
    bool underlinesBorderless;
    bool placesBranchesInParallel;
    // A tapered line moves its parent's lead-out only when the parent has a border.
    bool taperedFromBorderedParentsOnly;
    // The line to a nested layout root ends at its centre, without a lead-out.
    bool nestedLinesEndAtCentre;

    double main(const QPointF &point) const { return horizontal ? point.x() : point.y(); }
    double cross(const QPointF &point) const { return horizontal ? point.y() : point.x(); }
    double main(const QSizeF &size) const { return horizontal ? size.width() : size.height(); }
    double cross(const QSizeF &size) const { return horizontal ? size.height() : size.width(); }
    double &main(QPointF &point) const { return horizontal ? point.rx() : point.ry(); }
    double &cross(QPointF &point) const { return horizontal ? point.ry() : point.rx(); }
    QPointF point(double main, double cross) const
    {
        return horizontal ? QPointF(main, cross) : QPointF(cross, main);
    }
    QSizeF size(double main, double cross) const
    {
        return horizontal ? QSizeF(main, cross) : QSizeF(cross, main);
    }
};

// The strict layouts: children in a column (row) beyond their parent along the main axis,
// stacked across it, grandchildren in a further column. Central themes and "manual" roots split
// their children between the two sides of the axis.
class NestedStrictLayouter : public SubLayouter
{
public:
    static const StrictLayoutAxis horizontalAxis;
    static const StrictLayoutAxis verticalAxis;

    void measureBranch(MindMapNode *node, qint64 level) override;
    void layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                      qint64 level) override;

protected:
    explicit NestedStrictLayouter(const StrictLayoutAxis &axis)
        : m_axis(&axis)
    { }

    // Of the split measured for a root: where the second group of children starts and the
    // sizes of the two groups.
    qint64 secondGroupStart() const { return m_secondGroupStart; }
    QSizeF firstGroupSize() const { return m_firstGroupSize; }
    QSizeF secondGroupSize() const { return m_secondGroupSize; }

private:
    double childMarginAtLevel(qint64 level) const;
    double cellMargin(const MindMapNode *node) const;
    bool isNestedRoot(const MindMapNode *child) const;
    bool isAutomatic(LayoutDirection direction) const;
    bool underlines(const MindMapNode *node) const;
    void resolveAutoLayoutFlow();
    void layoutNode(MindMapNode *node, const QPointF &anchor, qint64 level);
    void layoutChildren(MindMapNode *node, const QPointF &anchor, qint64 level);
    // Places one child in the slot centred on `cross` of the column whose near edge is at `main`.
    void placeChild(MindMapNode *child, double main, double cross, qint64 level);
    // Places the root's children of one column, whose slots are centred on the given values
    // across the axis, on several threads when the axis and the driver allow it.
    void placeRootChildren(const QList<std::pair<MindMapNode *, double>> &slots, double main,
                           qint64 level);
    void buildRelationPathToNode(MindMapNode *node, double cellAnchor, bool continuePath);
    void calculateSplit();
    // Stacked extent across the axis of the root's first `count` children with the gaps.
    double stackedExtent(qint64 count) const;
    // Largest measured extent along the axis over the children [start, end), 0 when empty.
    double widestExtent(qint64 start, qint64 end) const;
    void prepareLayoutRootConnectionPoint();
    void splitLayoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                           qint64 level);
    double side() const { return m_positive ? 1.0 : -1.0; }
    qint32 alignment() const { return m_positive ? 2 : 3; }

    const StrictLayoutAxis *m_axis;
    bool m_rootIsCenterConnected = false;
    qint64 m_rootLevel = 0;
    bool m_positive = true;
    qint64 m_secondGroupStart = 0;
    QSizeF m_firstGroupSize;
    QSizeF m_secondGroupSize;
    // Running sums of (extent + gap) across the axis over the root's children: entry k covers
    // the first k.
    QList<double> m_stackedExtents;
    // Set on the copies that place branches on other threads: what they would change outside
    // their branches, or tell the map, is kept here for the layouter to apply once they are done.
    bool m_branchWorker = false;
    bool m_rootLeadOutAtLocation = false;
    QList<MindMapRelation *> m_pathsNoLongerCustom;
    QList<MindMapNode *> m_movedTopics;
};
