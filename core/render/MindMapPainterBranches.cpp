// Passing over branches that lie wholly outside the clip rectangle: on a big map a repaint of a
// small part otherwise tests every topic and line of the map one by one.
#include "core/render/MindMapPainter.h"

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/ParentRelation.h"
#include "core/render/PaintPrimitives.h"
#include "core/styles/RelationStyle.h"
#include "core/support/Parallel.h"
#include "platform/foundation/RectRules.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Below this many topics a piece costs more to hand to another thread than it saves.
constexpr qsizetype TopicsPerThread = 8192;

std::atomic<bool> passOverOutsideBranches = true;

void include(double *box, const QRectF &rect)
{
    // What the clip tests see as not finite never meets the clip rectangle.
    if (!isFiniteRect(rect))
        return;
    box[0] = std::min(box[0], std::min(rect.left(), rect.right()));
    box[1] = std::min(box[1], std::min(rect.top(), rect.bottom()));
    box[2] = std::max(box[2], std::max(rect.left(), rect.right()));
    box[3] = std::max(box[3], std::max(rect.top(), rect.bottom()));
}

// The painter's own entry type is private to it.
template<class Entry> void setBox(Entry &entry, const double *box)
{
    entry.minX = box[0];
    entry.minY = box[1];
    entry.maxX = box[2];
    entry.maxY = box[3];
}

// What is painted for the topic in the walks without a test against the clip rectangle, or
// besides the walk's own drawing.
bool paintedWithoutClipTest(const MindMapNode *node)
{
    // Matrices and top-down combs are drawn on entering the topic; labels and pictures, the
    // lines that carry them and unhide markers are painted and tested apart from the walk.
    return node->layoutMode() == 8 || (node->layoutMode() == 5 && node->childCount() > 0)
        || node->hasContainedElements() || node->isHidden()
        || node->parentRelation()->hasContainedElements();
}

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
    m_cullBranches = false;
    if (!m_useClipRect || !passOverOutsideBranches.load(std::memory_order_relaxed))
        return;
    // The boxes of the last pass on this thread serve while nothing they come from changed.
    struct Kept
    {
        const MindMap *map = nullptr;
        QList<MindMapNode *> roots;
        quint64 revision = 0;
        std::shared_ptr<const std::vector<BranchBox>> boxes;
    };
    thread_local Kept kept;
    // Read first: whatever changes while the boxes are measured makes the next pass measure again.
    const quint64 revision = GeometryRevision::current();
    if (kept.boxes && kept.map == m_mindMap && kept.revision == revision
        && kept.roots == m_selection.roots()) {
        m_branchBoxes = kept.boxes;
        m_cullBranches = true;
        return;
    }

    // The boxes hold every rectangle the walks test a topic or line with: the topic's bounds
    // (its fill's area lies within them) and the test rectangle of the line that leads to it.
    // A branch whose box misses the clip rectangle fails every one of those tests.
    auto boxes = std::make_shared<std::vector<BranchBox>>();
    // The topics in the order the walks visit them, each with the index of its parent's entry.
    std::vector<qsizetype> parents;
    if (m_mindMap) {
        boxes->reserve(m_mindMap->nodes().size());
        parents.reserve(m_mindMap->nodes().size());
    }
    QList<std::pair<MindMapNode *, qsizetype>> pending;
    for (MindMapNode *root : m_selection.roots()) {
        if (!root)
            continue;
        pending.append({root, -1});
        while (!pending.isEmpty()) {
            const auto [node, parent] = pending.takeLast();
            const qsizetype index = qsizetype(boxes->size());
            boxes->push_back({node, infinity, infinity, -infinity, -infinity, 1});
            parents.push_back(parent);
            for (qsizetype i = node->childCount() - 1; i >= 0; --i)
                pending.append({node->childAtIndex(i), index});
        }
    }
    // Each topic's own box reads only its topic and line: worked out on several threads. A
    // shown line without a path gets one from its bounds, which writes: those come after.
    std::vector<char> unrouted(boxes->size(), 0);
    forRangesInParallel(
        qsizetype(boxes->size()), TopicsPerThread, [&](qsizetype begin, qsizetype end) {
            for (qsizetype index = begin; index < end; ++index) {
                BranchBox &entry = (*boxes)[index];
                const MindMapNode *node = entry.node;
                double box[4] = {infinity, infinity, -infinity, -infinity};
                if (paintedWithoutClipTest(node)) {
                    box[0] = box[1] = -infinity;
                    box[2] = box[3] = infinity;
                } else {
                    include(box, node->bounds());
                    ParentRelation *relation = node->parent() ? node->parentRelation() : nullptr;
                    // As the painting of a shown line does: an unset path becomes the straight
                    // line. A hidden line is never tested.
                    if (relation && !relation->currentPath().isNull())
                        include(box, relationTestRect(relation, relation->currentPath()));
                    else if (relation && relation->isVisible())
                        unrouted[size_t(index)] = 1;
                }
                setBox(entry, box);
            }
        });
    for (size_t index = 0; index < unrouted.size(); ++index) {
        if (!unrouted[index])
            continue;
        BranchBox &entry = (*boxes)[index];
        ParentRelation *relation = entry.node->parentRelation();
        relation->bounds();
        double box[4] = {entry.minX, entry.minY, entry.maxX, entry.maxY};
        include(box, relationTestRect(relation, relation->currentPath()));
        setBox(entry, box);
    }
    // Children come after their parents: from the last entry back, each branch is complete
    // when it is added to its parent's.
    for (qsizetype index = qsizetype(boxes->size()) - 1; index >= 0; --index) {
        const qsizetype parentIndex = parents[size_t(index)];
        if (parentIndex < 0)
            continue;
        const BranchBox &branch = (*boxes)[index];
        BranchBox &parent = (*boxes)[parentIndex];
        parent.minX = std::min(parent.minX, branch.minX);
        parent.minY = std::min(parent.minY, branch.minY);
        parent.maxX = std::max(parent.maxX, branch.maxX);
        parent.maxY = std::max(parent.maxY, branch.maxY);
        parent.size += branch.size;
    }
    kept = {m_mindMap, m_selection.roots(), revision, boxes};
    m_branchBoxes = std::move(boxes);
    m_cullBranches = true;
}

bool MindMapPainter::passOverBranch(const MindMapNode *node, qsizetype *branchEnd)
{
    if (!m_cullBranches)
        return false;
    const std::vector<BranchBox> &boxes = *m_branchBoxes;
    if (m_branchIndex < 0 || m_branchIndex >= qsizetype(boxes.size())
        || boxes[m_branchIndex].node != node) {
        // A walk that strays from the numbering paints everything from here on.
        Q_ASSERT_X(false, "MindMapPainter::passOverBranch", "walk out of step");
        m_cullBranches = false;
        return false;
    }
    const BranchBox &box = boxes[m_branchIndex];
    const QRectF &clip = m_clipRect;
    // Touching counts as meeting: the clip tests never find less.
    const bool misses = box.maxX < std::min(clip.left(), clip.right())
        || box.minX > std::max(clip.left(), clip.right())
        || box.maxY < std::min(clip.top(), clip.bottom())
        || box.minY > std::max(clip.top(), clip.bottom());
    if (misses) {
        m_branchIndex += box.size;
        return true;
    }
    if (branchEnd)
        *branchEnd = m_branchIndex + box.size;
    ++m_branchIndex;
    return false;
}
