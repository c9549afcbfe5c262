// Passing over branches that lie wholly outside the clip rectangle: on a big map a repaint of a
// small part otherwise tests every topic and line of the map one by one.
#include "core/render/MindMapPainter.h"

#include "core/geometry/RelationPath.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/render/BranchBoxes.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/RelationStyle.h"
#include "platform/foundation/RectRules.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<bool> passOverOutsideBranches = true;

// True when the cubic may come into the area: a part of it whose control points' box misses the
// area lies outside, as the curve lies within its control points' hull.
bool cubicMeets(const QRectF &area, const QPointF &p0, const QPointF &p1, const QPointF &p2,
                const QPointF &p3, int depth)
{
    const double minX = std::min({p0.x(), p1.x(), p2.x(), p3.x()});
    const double maxX = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
    const double minY = std::min({p0.y(), p1.y(), p2.y(), p3.y()});
    const double maxY = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
    if (!boxMeetsArea(minX, minY, maxX, maxY, area))
        return false;
    if (depth == 0 || area.contains(p0) || area.contains(p3)
        || (minX >= area.left() && maxX <= area.right() && minY >= area.top()
            && maxY <= area.bottom()))
        return true;
    const CubicHalves halves = splitCubic(p0, p1, p2, p3);
    const QPointF *a = halves.first;
    const QPointF *b = halves.second;
    return cubicMeets(area, a[0], a[1], a[2], a[3], depth - 1)
        || cubicMeets(area, b[0], b[1], b[2], b[3], depth - 1);
}

bool segmentMeets(const QRectF &area, const QPointF &a, const QPointF &b)
{
    return cubicMeets(area, a, a, b, b, 12);
}

} // namespace

void MindMapPainter::setPassOverOutsideBranches(bool passOver)
{
    passOverOutsideBranches = passOver;
}

bool MindMapPainter::relationCurveMeetsClip(const MindMapRelation *relation,
                                            const RelationPath &relationPath) const
{
    const RelationPath &path = relationPath;
    const int kind = path.bezierStyle();
    // Orthogonal and custom paths, and rounded lead-ins, keep to their test rectangle alone.
    if (!passOverOutsideBranches.load(std::memory_order_relaxed)
        || (kind != RelationPath::BezierStyleCubic && kind != RelationPath::BezierStyleStraight)
        || (path.hasLeadIn() && !(path.leadInRadius < 1.0)))
        return true;
    // How far anything drawn for the line may reach beyond its middle: half its width or more
    // (the widest style, a lead-out's width, a selection halo), a taper's half-width, and arrow
    // heads, which grow with the width.
    const RelationStyle *style = relation->style();
    const double width = std::max({style ? style->lineWidth() : 0.0, path.leadOutWidth, 8.0});
    const double taper = std::abs(double(path.taperWidth));
    const double reach = 40 + 4 * width + taper;
    if (!std::isfinite(reach))
        return true;
    const QRectF clip = m_clipRect.normalized();
    const QRectF area = clip.adjusted(-reach, -reach, reach, reach);
    if (path.hasLeadIn() && segmentMeets(area, path.leadInPoint, path.p0))
        return true;
    if (path.hasLeadOut && segmentMeets(area, path.p3, path.leadOutPoint))
        return true;
    if (kind == RelationPath::BezierStyleStraight)
        return segmentMeets(area, path.p0, path.p3);
    // A cubic drawn straight lies on the chord, within the control points' hull.
    return cubicMeets(area, path.p0, path.p1, path.p2, path.p3, 12);
}

void MindMapPainter::measureBranches()
{
    m_branchBoxes.reset();
    // At a small enough scale, the branches that cover no pixel are passed over too, in pictures
    // that show no selection (a selected topic is drawn as such whatever its size).
    const bool unseenBranches
        = m_levelOfDetail && !m_designing && m_deviceScale < branchPassOverScale;
    if ((!m_useClipRect && !unseenBranches)
        || !passOverOutsideBranches.load(std::memory_order_relaxed))
        return;
    m_branchBoxes = BranchBoxes::upToDate(m_mindMap, m_selection.roots());
}

bool MindMapPainter::passOverBranch(const MindMapNode *node) const
{
    if (!m_branchBoxes)
        return false;
    const std::optional<BranchBoxes::Box> box = m_branchBoxes->boxOf(node);
    if (!box)
        return false;
    if (!m_designing
        && coversNoPixel(QRectF(QPointF(box->minX, box->minY), QPointF(box->maxX, box->maxY))
                             .adjusted(-unseenMargin, -unseenMargin, unseenMargin, unseenMargin)))
        return true;
    if (!m_useClipRect)
        return false;
    const QRectF &clip = m_clipRect;
    // Touching counts as meeting: the clip tests never find less.
    return box->maxX < std::min(clip.left(), clip.right())
        || box->minX > std::max(clip.left(), clip.right())
        || box->maxY < std::min(clip.top(), clip.bottom())
        || box->minY > std::max(clip.top(), clip.bottom());
}
