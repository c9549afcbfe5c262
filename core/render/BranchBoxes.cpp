#include "core/render/BranchBoxes.h"

#include "core/geometry/RelationPath.h"
#include "core/model/MindMap.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintPrimitives.h"
#include "core/support/Parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr double largest = std::numeric_limits<float>::max();

// Below this many topics a piece costs more to hand to another thread than it saves.
constexpr qsizetype TopicsPerThread = 8192;

// Kept boxes of topics that are gone are dropped once they outnumber the live ones this much.
constexpr qsizetype StaleAllowance = 4096;

using Box = BranchBoxes::Box;

Box emptyBox()
{
    return {infinity, infinity, -infinity, -infinity, 1};
}

// The nearest single-precision numbers at or below and at or above the value.
float floatBelow(double value)
{
    if (value > largest)
        return float(largest);
    if (value < -largest)
        return -infinity;
    const float near = float(value);
    return double(near) > value ? std::nextafter(near, -infinity) : near;
}

float floatAbove(double value)
{
    if (value < -largest)
        return -float(largest);
    if (value > largest)
        return infinity;
    const float near = float(value);
    return double(near) < value ? std::nextafter(near, infinity) : near;
}

void include(Box &box, const QRectF &rect)
{
    // What the clip tests see as not finite never meets the clip rectangle.
    if (!isFiniteRect(rect))
        return;
    box.minX = std::min(box.minX, floatBelow(std::min(rect.left(), rect.right())));
    box.minY = std::min(box.minY, floatBelow(std::min(rect.top(), rect.bottom())));
    box.maxX = std::max(box.maxX, floatAbove(std::max(rect.left(), rect.right())));
    box.maxY = std::max(box.maxY, floatAbove(std::max(rect.top(), rect.bottom())));
}

void includeBranch(Box &box, const Box &branch)
{
    box.minX = std::min(box.minX, branch.minX);
    box.minY = std::min(box.minY, branch.minY);
    box.maxX = std::max(box.maxX, branch.maxX);
    box.maxY = std::max(box.maxY, branch.maxY);
    box.size += branch.size;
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

// The topic's own box; reads only the topic and its line. False when a shown line has no path
// yet: routing it writes, which the caller does on its own thread (routedBox).
bool ownBox(const MindMapNode *node, Box &box)
{
    box = emptyBox();
    if (paintedWithoutClipTest(node)) {
        box.minX = box.minY = -infinity;
        box.maxX = box.maxY = infinity;
        return true;
    }
    include(box, node->bounds());
    ParentRelation *relation = node->parent() ? node->parentRelation() : nullptr;
    // As the painting of a shown line does: an unset path becomes the straight line. A hidden
    // line is never tested.
    if (relation && !relation->currentPath().isNull())
        include(box, MindMapPainter::relationTestRect(relation, relation->currentPath()));
    else if (relation && relation->isVisible())
        return false;
    return true;
}

void routedBox(const MindMapNode *node, Box &box)
{
    ParentRelation *relation = node->parentRelation();
    relation->bounds();
    include(box, MindMapPainter::relationTestRect(relation, relation->currentPath()));
}

// Maps painted in turn on one thread (a window's tabs, a map and its thumbnails) keep their
// boxes each; the least recently painted goes first.
constexpr qsizetype KeptMaps = 4;

// Set when this thread's list is destroyed: a map destroyed later in the thread's (or the
// program's) end, such as a static cache's sample map, then has nothing to forget.
thread_local bool keptListGone = false;

struct KeptList
{
    QList<std::shared_ptr<BranchBoxes>> boxes; // the most recently painted map last
    ~KeptList() { keptListGone = true; }
};

// Null once the thread is ending.
QList<std::shared_ptr<BranchBoxes>> *keptOnThisThread()
{
    if (keptListGone)
        return nullptr;
    thread_local KeptList kept;
    return &kept.boxes;
}

} // namespace

std::shared_ptr<const BranchBoxes> BranchBoxes::upToDate(const MindMap *map,
                                                         const QList<MindMapNode *> &roots)
{
    QList<std::shared_ptr<BranchBoxes>> ending;
    QList<std::shared_ptr<BranchBoxes>> *keptList = keptOnThisThread();
    QList<std::shared_ptr<BranchBoxes>> &kept = keptList ? *keptList : ending;
    // Read first: whatever changes while the boxes are measured is measured again next time.
    const quint64 revision = GeometryRevision::current();
    qsizetype index = kept.size() - 1;
    while (index >= 0 && kept.at(index)->m_map != map)
        --index;
    std::shared_ptr<BranchBoxes> boxes;
    if (index >= 0) {
        boxes = kept.takeAt(index);
    } else {
        boxes = std::make_shared<BranchBoxes>();
        boxes->m_map = map;
        if (kept.size() >= KeptMaps)
            kept.removeFirst();
    }
    if (boxes->m_measured && boxes->m_revision == revision && boxes->m_roots == roots) {
        boxes->m_measuredCount = 0;
    } else {
        // A paint that still walks with these keeps them as they are.
        if (boxes.use_count() > 1)
            boxes = std::make_shared<BranchBoxes>(*boxes);
        boxes->update(roots, revision);
    }
    kept.append(boxes);
    return boxes;
}

void BranchBoxes::forgetKept()
{
    if (QList<std::shared_ptr<BranchBoxes>> *kept = keptOnThisThread())
        kept->clear();
}

void BranchBoxes::forgetMap(const MindMap *map)
{
    QList<std::shared_ptr<BranchBoxes>> *kept = keptOnThisThread();
    if (!kept)
        return;
    kept->removeIf(
        [map](const std::shared_ptr<BranchBoxes> &boxes) { return boxes->m_map == map; });
}

std::optional<BranchBoxes::Box> BranchBoxes::boxOf(const MindMapNode *node) const
{
    if (node->childCount() == 0) {
        Box box;
        return ownBox(node, box) ? std::optional<Box>(box) : std::nullopt;
    }
    const auto found = m_boxes.constFind(node);
    return found == m_boxes.cend() ? std::nullopt : std::optional<Box>(found.value());
}

BranchBoxes::Walk BranchBoxes::changedTopics(const QList<MindMapNode *> &roots) const
{
    // Parents before their children, each with its parent's place in the order: the topics that
    // marked a change since the last update, with their ancestors, and those never measured;
    // leaves keep no box and are measured with their parent. Any other branch is as it was
    // measured, its whole tree included, and is added to its parent's box.
    Walk walk;
    QList<std::pair<const MindMapNode *, qint32>> pending;
    for (qsizetype i = roots.size() - 1; i >= 0; --i) {
        if (roots.at(i))
            pending.append({roots.at(i), -1});
    }
    while (!pending.isEmpty()) {
        const auto [node, parent] = pending.takeLast();
        if (m_measured && node->childCount() > 0 && node->branchGeometryRevision() <= m_revision
            && m_boxes.contains(node)) {
            if (parent >= 0)
                walk.keptChildren.push_back({parent, node});
            continue;
        }
        const qint32 index = qint32(walk.order.size());
        walk.order.push_back(node);
        walk.parents.push_back(parent);
        for (qsizetype i = node->childCount() - 1; i >= 0; --i)
            pending.append({node->childAtIndex(i), index});
    }
    return walk;
}

std::vector<BranchBoxes::Box> BranchBoxes::branchBoxes(const Walk &walk) const
{
    const std::vector<const MindMapNode *> &order = walk.order;
    std::vector<Box> boxes(order.size());
    std::vector<char> unrouted(order.size(), 0);
    forRangesInParallel(qsizetype(order.size()), TopicsPerThread,
                        [&](qsizetype begin, qsizetype end) {
                            for (qsizetype index = begin; index < end; ++index) {
                                if (!ownBox(order[size_t(index)], boxes[size_t(index)]))
                                    unrouted[size_t(index)] = 1;
                            }
                        });
    for (size_t index = 0; index < order.size(); ++index) {
        if (unrouted[index])
            routedBox(order[index], boxes[index]);
    }
    for (const auto &[parent, child] : walk.keptChildren)
        includeBranch(boxes[size_t(parent)], m_boxes.value(child));
    // From the last back, each topic's descendants come before it.
    for (size_t index = order.size(); index-- > 1;) {
        if (walk.parents[index] >= 0)
            includeBranch(boxes[size_t(walk.parents[index])], boxes[index]);
    }
    return boxes;
}

void BranchBoxes::update(const QList<MindMapNode *> &roots, quint64 revision)
{
    const Walk walk = changedTopics(roots);
    const std::vector<const MindMapNode *> &order = walk.order;
    const std::vector<Box> boxes = branchBoxes(walk);
    const bool hadBoxes = !m_boxes.isEmpty();
    for (size_t index = 0; index < order.size(); ++index) {
        const MindMapNode *node = order[index];
        if (node->childCount() > 0)
            m_boxes.insert(node, boxes[index]);
        else if (hadBoxes)
            m_boxes.remove(node); // it had children before
    }
    m_measuredCount = qsizetype(order.size());
    m_revision = revision;
    m_roots = roots;
    m_measured = true;

    qsizetype live = 0;
    for (const MindMapNode *root : roots) {
        if (const std::optional<Box> box = root ? boxOf(root) : std::nullopt)
            live += box->size;
    }
    if (m_boxes.size() > 2 * live + StaleAllowance) {
        // Boxes of deleted topics: measured afresh rather than searched for.
        m_boxes.clear();
        m_measured = false;
        update(roots, revision);
    }
}

BranchBoxes::Box BranchBoxes::measureBranch(const MindMapNode *node)
{
    // Walked with lists of its own: an imported outline can be deeper than the stack allows.
    std::vector<const MindMapNode *> order {node};
    std::vector<size_t> parents {0};
    for (size_t index = 0; index < order.size(); ++index) {
        for (qsizetype i = 0; i < order[index]->childCount(); ++i) {
            order.push_back(order[index]->childAtIndex(i));
            parents.push_back(index);
        }
    }
    std::vector<Box> boxes(order.size());
    for (size_t index = 0; index < order.size(); ++index) {
        if (!ownBox(order[index], boxes[index]))
            routedBox(order[index], boxes[index]);
    }
    // Children come after their parents.
    for (size_t index = order.size(); index-- > 1;)
        includeBranch(boxes[parents[index]], boxes[index]);
    return boxes.front();
}
