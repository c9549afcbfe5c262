#pragma once

#include <QHash>
#include <QPointF>

class MindMapNode;

// Lines from every topic of a freely placed branch (free form, radial) to its children, by the
// map's connection style and each line's path style. Stateless. The walks keep their own stack,
// so branches of any depth are safe.
class ParentRelationPathsBuilder
{
public:
    // Lines meet the topics' centres.
    static void updateCenterConnectedPaths(MindMapNode *node, bool freeFormOnly);
    static void updateCenterConnectedPaths(MindMapNode *node, const QPointF &controlOffset,
                                           bool freeFormOnly);
    // Lines end on the baseline of borderless topics, at the centre of the others.
    static void updateBaselineConnectedPaths(MindMapNode *node);
    static void updateBaselineConnectedPaths(MindMapNode *node, double minControlOffset);
    // Lines meet the side of each topic that faces its parent.
    static void updateLeftRightConnectedPaths(MindMapNode *node);
    static void updateLeftRightConnectedPaths(MindMapNode *node, double minControlOffset);

    // One line of those walks, from a topic to one of its children: `offset`/`minOffset` is what
    // the walk carries into the topic (zero at the walk's root); answers what it carries on into
    // the child. `right` comes from the balances of the walk's root.
    static QPointF routeCenterConnectedLine(MindMapNode *topic, MindMapNode *child,
                                            const QPointF &offset);
    static double routeBaselineConnectedLine(MindMapNode *topic, MindMapNode *child,
                                             double minOffset, bool right);
    static double routeLeftRightConnectedLine(MindMapNode *topic, MindMapNode *child,
                                              double minOffset, bool right);
    // What the walk carried into a topic below its root, read back from the topic's line.
    static QPointF centerConnectedOffsetInto(const MindMapNode *topic);
    static double sideConnectedOffsetInto(const MindMapNode *topic);

    // Sum of x and number of topics of every branch below a topic, hidden and collapsed parts
    // included. A branch's balance about x0 is sum - count * x0; summing once keeps the walk
    // linear however deep the branch is.
    class BranchBalances
    {
    public:
        explicit BranchBalances(MindMapNode *root);
        // The branch hangs on the right of x0.
        bool isRightOf(const MindMapNode *node, double x0) const;

    private:
        struct Entry
        {
            double sum = 0;
            qint64 count = 0;
        };
        QHash<const MindMapNode *, Entry> m_entries;
    };

private:
    // The baseline and side walks differ only in how one line is routed.
    using SideRoute = double (*)(MindMapNode *, MindMapNode *, double, bool);
    static void updateSideConnectedPaths(MindMapNode *node, double minControlOffset,
                                         SideRoute route);
};
