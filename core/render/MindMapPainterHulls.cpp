/*
 * Paints the coloured areas around topics: branch hulls, group outlines and matrices. Hull shapes
 * go to HullPainter and matrices to MatrixPainter, while simple group shapes are built as a path,
 * then filled and stroked here. The methods share the dimming flags for search and auto focus and
 * paint nothing for an element that suppressed() rules out. Hull colours left on topics carry over
 * into topic painting, where nodeFillColor falls back on them, so hulls and groups have to be
 * handled before the topics.
 */
#include "core/geometry/MapHull.h"
#include "core/geometry/PathShapes.h"
#include "core/layout/NestedMatrixLayouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/render/HullPainter.h"
#include "core/render/MatrixPainter.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/graphics/BezierPath.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double groupSelectionOutset = 8;

// The outline of a group border style drawn on the group's bounds.
void appendGroupShape(BezierPath &path, qint32 borderStyle, const QRectF &bounds)
{
    // The two hull styles do not reach this switch, because paintNodeGroups sends them to
    // HullPainter; a style without a case gets the rounded rectangle.
    switch (borderStyle) {
    case groupBorderRectangle:
        appendRoundedRect(path, bounds, 1);
        break;
    case groupBorderEllipse:
    case groupBorderCircle:
        path.appendBezierPathWithOvalInRect(bounds);
        break;
    case groupBorderDiamond:
        addDiamond(path, bounds);
        break;
    case groupBorderCloud:
        addCloud(path, bounds);
        break;
    default:
        appendRoundedRect(path, bounds, 7);
        break;
    }
}

} // namespace

void MindMapPainter::paintHulls()
{
    if (!m_mindMap)
        return;
    const bool dimmed = m_searching || m_autoFocus;
    if (suppressed(dimmed)) {
        // The builder's colours stay on the topics for later passes; this one paints without.
        QList<MindMapNode *> nodes;
        m_mindMap->collectHierarchicallyOrderedNodes(nodes);
        for (MindMapNode *node : nodes) {
            if (node->hullColor().isValid()) {
                // The old colour is recorded before it is cleared, as the topic keeps no other
                // trace of it. Without the clearing, topics with no fill of their own would still
                // be filled in the hull colour.
                m_clearedHullColors.append({node, node->hullColor()});
                node->setHullColor(QColor());
            }
        }
        return;
    }
    // Built by the layout run that validation just finished; inner hulls come first.
    const QList<std::shared_ptr<MapHull>> &hulls = m_mindMap->branchHulls();
    // Walking from the end paints outer hulls first, so with three hulls the order is 2, 1, 0 and
    // the inner ones stay visible on top.
    for (qsizetype i = hulls.size() - 1; i >= 0; --i) {
        const MapHull *hull = hulls.at(i).get();
        if (!hull)
            continue;
        HullPainter hullPainter(*this, dimmed);
        if (m_simplifyLines)
            hullPainter.paintHullSimplified(*hull);
        else
            hullPainter.paintHull(*hull);
    }
}

void MindMapPainter::paintNodeGroups()
{
    if (!m_mindMap)
        return;
    for (const std::shared_ptr<NodeGroup> &group : m_mindMap->nodeGroups()) {
        const NodeGroupStyle *style = group->style();
        if (!group->isVisible() || !style || style->isFullyTransparent())
            continue;
        // Groups cannot match a search, so all of them are dimmed while searching.
        const bool dimmed = m_searching || (m_autoFocus && !group->isAutoFocused());
        // Skipping here also skips the hull colour assignment below, so the members keep the
        // colour they had.
        if (suppressed(dimmed))
            continue;
        const qint32 borderStyle = style->borderStyle();
        const QRectF bounds = group->bounds();
        if (borderStyle == groupBorderHull || borderStyle == groupBorderCloudHull) {
            if (MapHull *hull = group->hull()) {
                // The style is pushed into the group's hull at every paint, so a changed group
                // style shows without rebuilding the hull.
                hull->setFillColor(style->fillColor());
                hull->setStrokeColor(style->strokeColor());
                hull->setStrokeWidth(style->borderWidth());
                hull->setStrokeStyle(style->strokeStyle());
                HullPainter hullPainter(*this, dimmed);
                // Simplified painting wins over the border style, so a cloud hull then goes the
                // same way as a plain one.
                if (m_simplifyLines)
                    hullPainter.paintHullSimplified(*hull);
                else if (borderStyle == groupBorderHull)
                    hullPainter.paintHull(*hull);
                else
                    hullPainter.paintCloudHull(*hull);
            }
        } else if (isFiniteRect(bounds)) {
            BezierPath path;
            appendGroupShape(path, borderStyle, bounds);
            // The fill comes first so that it cannot cover the inner half of the border stroke.
            if (style->isFilled())
                fillIfVisible(m_painter, path, getDimmedColor(style->fillColor(), dimmed));
            if (style->isBorderVisible()) {
                path.setLineWidth(style->borderWidth());
                applyBorderStrokeStyle(style->strokeStyle(), style->borderWidth(), path);
                strokeIfVisible(m_painter, path, getDimmedColor(style->strokeColor(), dimmed));
            }
        }
        // The colour is stored undimmed because nodeFillColor dims it when it is used. A topic in
        // several filled groups ends up with the colour of the last one painted.
        if (style->isFilled()) {
            for (const std::shared_ptr<MindMapNode> &node : group->nodes())
                node->setHullColor(style->fillColor());
        }
        if (m_designing && !m_presentationMode && !m_slideshow && group->isSelected()
            && isFiniteRect(bounds)) {
            BezierPath outline;
            // The frame stands 8 units clear on every side, so bounds of 100 by 50 give a frame of
            // 116 by 66.
            outline.appendBezierPathWithRect(
                bounds.adjusted(-groupSelectionOutset, -groupSelectionOutset, groupSelectionOutset,
                                groupSelectionOutset));
            outline.setLineWidth(1);
            outline.setLineDash({6, 3}, 0);
            strokeIfVisible(m_painter, outline,
                            m_darkBackground ? materialLightBlueA200() : materialBlue900());
        }
    }
}

void MindMapPainter::paintMatrix(MindMapNode *node)
{
    // Matrices cannot match a search or be focused on their own: all are dimmed alike.
    const bool dimmed = m_searching || m_autoFocus;
    // paintMindMapNode calls this before its own clip and visibility tests, so the matrix has to
    // make its own decision here.
    if (suppressed(dimmed))
        return;
    const QRectF matrixRect = calculateMatrixRect(node);
    if (!intersectsClip(matrixRect))
        return;
    MatrixPainter matrixPainter(*this, matrixRect, dimmed, node);
    matrixPainter.paintMatrix();
}
