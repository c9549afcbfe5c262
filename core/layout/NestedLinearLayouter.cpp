/*
 * Strings a root's children along a horizontal axis through the root and leaves each subtree to
 * the inherited list code, or to the child's own layouter when its mode differs. Calls must run
 * initInRoot, measureBranch, layoutBranch on the same instance, because measuring leaves the
 * height above the axis and the compact anchors in members that placement reads. Sizes are
 * gathered from the children up, then positions are assigned from the root outward, and each
 * child's connector is finally replaced by a stem.
 */
#include "core/layout/NestedLinearLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>

namespace {

constexpr double ChildGap = 20;
constexpr double Stem = 24;
constexpr double CompactSpacing = 40;
constexpr QSizeF InvisibleSize(32, 16);

} // namespace

void NestedLinearLayouter::initInRoot(NestedNodeLayouter *nestedLayouter, MindMapNode *layoutRoot)
{
    NestedBaseListLayouter::initInRoot(nestedLayouter, layoutRoot);
    // Saved before resolveAutoLayoutFlow can turn an automatic 0 into 4 or 5, which would make
    // isAbove put all children on one side.
    m_stemDirection = m_layoutDirection;
    m_childAnchors.fill(0, layoutRoot->childCount());
}

bool NestedLinearLayouter::isAbove(qsizetype index) const
{
    if (m_stemDirection == 4)
        return true;
    if (m_stemDirection == 5)
        return false;
    return index % 2 == 0;
}

void NestedLinearLayouter::measureBranch(MindMapNode *node, qint64 level)
{
    m_rootLevel = level;
    m_topRowHeight = 0;
    if (!node->isVisible()) {
        node->setMeasuredSize(InvisibleSize);
        return;
    }
    double width = 0;
    double below = 0;
    const qsizetype n = node->childCount();
    if (!node->collapsed() && n > 0) {
        for (qsizetype i = 0; i < n; ++i) {
            MindMapNode *child = node->childAtIndex(i);
            measureChild(child, level + 1);
            width += child->measuredSize().width();
            double &side = isAbove(i) ? m_topRowHeight : below;
            side = std::max(side, child->measuredSize().height());
        }
        if (below > 0)
            below += Stem;
        if (m_topRowHeight > 0)
            m_topRowHeight += Stem;
        // Compact cells on opposite sides may overlap horizontally, so the width comes from the
        // last anchor instead of the sum of the cells.
        if (m_stemDirection == 8) {
            calculateCompactChildAnchors();
            width = m_childAnchors.at(n - 1) + ChildGap
                + node->childAtIndex(n - 1)->measuredSize().width();
        } else {
            width += ChildGap * double(n);
        }
    }
    // The root straddles the axis, so each side needs at least half its height. A root 40 high
    // with one child 50 high above it needs 50 + 24 = 74 above and 20 below, 94 in total.
    const double halfHeight = node->size().height() * 0.5;
    node->setMeasuredSize(
        QSizeF(width + node->boundsIncludingContainedElements().width() + cellVMargin(node),
               std::max(m_topRowHeight, halfHeight) + std::max(below, halfHeight)));
}

void NestedLinearLayouter::calculateCompactChildAnchors()
{
    MindMapNode *root = m_layoutRoot;
    const qsizetype n = root->childCount();
    m_childAnchors.fill(0, n);
    if (n < 2)
        return;
    auto w = [root](qsizetype i) {
        return root->childAtIndex(i)->size().width();
    };
    auto m = [root](qsizetype i) {
        return root->childAtIndex(i)->measuredSize().width();
    };
    m_childAnchors[1] = std::max(0.0, (w(0) - w(1)) * 0.5 + CompactSpacing);
    // A cell must clear the previous one on its own side (i) by its full measured width, but only
    // the stem of its neighbour on the other side (i + 1). With every width 100 the anchors are 0,
    // 40, 140 and 230.
    for (qsizetype i = 0; i + 2 < n; ++i)
        m_childAnchors[i + 2]
            = std::max(m_childAnchors.at(i) + m(i) + CompactSpacing,
                       m_childAnchors.at(i + 1) + w(i + 1) * 0.5 + CompactSpacing);
}

void NestedLinearLayouter::layoutBranch(MindMapNode *node, bool positionNode, const QPointF &center,
                                        qint64 level)
{
    resolveAutoLayoutFlow();
    const bool hidden = node->isHidden();
    const QRectF bounds = node->boundsIncludingContainedElements();
    const QSizeF measured = node->measuredSize();
    const double bw = hidden ? measured.width() : bounds.width();
    const double dx = hidden ? 0 : rectCenter(bounds).x() - node->location().x();
    const double above = std::max(m_topRowHeight, node->size().height() * 0.5);
    // The given center is that of the whole measured box. The root goes to the box's starting edge
    // and its axis lies "above" below the top: with height 94 and above 74, the root's y is center
    // + 27.
    if (positionNode) {
        if (hidden)
            node->setLocation(center);
        else
            node->setLocation(QPointF(center.x() - sx() * (measured.width() - bw) * 0.5 - dx,
                                      center.y() + above - measured.height() * 0.5));
    }
    node->setLayoutOffset(
        QPointF((m_leftToRight ? bw * 0.5 : measured.width() - bw * 0.5) - dx, above));
    if (!node->isVisible() || node->collapsed())
        return;
    const QPointF location = node->location();
    const double axisY = location.y();
    const double x0 = location.x() + dx + sx() * (bw * 0.5 + ChildGap);
    double x = x0;
    double prevX = location.x();
    const qsizetype n = node->childCount();
    for (qsizetype i = 0; i < n; ++i) {
        MindMapNode *child = node->childAtIndex(i);
        const bool childAbove = isAbove(i);
        if (m_stemDirection == 8 && i < m_childAnchors.size())
            x = x0 + sx() * m_childAnchors.at(i);
        // Set per child before its subtree is placed, since the list code takes its growth
        // direction from these members. A child above the axis in a rightward layout gets flow 8 +
        // 1 = 9.
        m_topToBottom = !childAbove;
        m_currentFlow = (childAbove ? 8 : 4) + (m_leftToRight ? 1 : 2);
        child->setAutoLayoutFlow(m_currentFlow);
        const double cellY = axisY + Stem * sy();
        const QSizeF childMeasured = child->measuredSize();
        if (belongsToList(child)) {
            layoutNode(child, level + 1, QPointF(x, cellY), axisY);
        } else {
            m_nestedLayouter->layouterForLayoutNode(child)->layoutBranch(
                child, true,
                QPointF(x + sx() * childMeasured.width() * 0.5,
                        cellY + sy() * childMeasured.height() * 0.5),
                level + 1);
            buildRelationPathToNode(child, x, axisY, child->size());
        }
        // Replaces the list-style connector built during placement, so this must come after it.
        // The stem runs vertically from the axis to the child, and its lead-in starts at the
        // previous child's stem, or at the root for the first child.
        RelationPath &path = child->parentRelation()->relationPath();
        const QPointF childLocation = child->location();
        path.setStraightLine(QPointF(childLocation.x(), axisY), childLocation);
        path.leadInPoint = QPointF(prevX - sx() * path.leadInRadius, axisY);
        path.setHasLeadIn(true);
        path.hasLeadOut = false;
        prevX = childLocation.x();
        x += sx() * (childMeasured.width() + ChildGap);
    }
}
