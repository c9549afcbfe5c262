#include "core/layout/ChangedTopicsLayouter.h"

#include "core/geometry/GeometryUtils.h"
#include "core/geometry/RelationPath.h"
#include "core/layout/MovedTopicsRouter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "platform/foundation/RectRules.h"

#include <QHash>

#include <algorithm>

namespace {

// As the free-form layouter's measure pass boxes an invisible topic.
constexpr qreal InvisibleHalfWidth = 16;
constexpr qreal InvisibleHalfHeight = 8;

// Whose box the whole map's measure pass sets: a theme, and a child of a measured topic that
// shows its children.
bool isMeasured(const MindMapNode *node)
{
    for (const MindMapNode *up = node->parent(); up; up = up->parent()) {
        if (!up->isVisible() || up->collapsed())
            return false;
    }
    return true;
}

// The free-form measure of one topic from its children's boxes. A child with a layouter of its
// own counts with the box its last run left, as in the whole map's measure pass.
void measureTopic(MindMapNode *node)
{
    QRectF box;
    if (node->isVisible()) {
        box = node->bounds();
        if (!node->collapsed()) {
            for (const MindMapNode *child : node->children()) {
                box = rectUnion(box,
                                QRectF(diffVector(child->location(), child->layoutOffset()),
                                       child->measuredSize()));
            }
        }
    } else {
        box = rectInset(QRectF(node->location(), QSizeF(0, 0)), -InvisibleHalfWidth,
                        -InvisibleHalfHeight);
    }
    node->setMeasuredSize(box.size());
    node->setLayoutOffset(diffVector(node->location(), box.topLeft()));
}

} // namespace

bool ChangedTopicsLayouter::layoutChangedTopics(MindMap *mindMap,
                                                const QList<MindMapNode *> &changed,
                                                QSet<MindMapNode *> &touched, bool *hullsStale)
{
    // The topics to measure again, with their depth: the changed ones and those above them.
    QHash<MindMapNode *, qsizetype> depths;
    bool underHull = false;
    for (MindMapNode *node : changed) {
        QList<MindMapNode *> chain;
        for (MindMapNode *up = node; up; up = up->parent()) {
            // Only free-form branches, from the theme down.
            if (up->layoutMode() > 1)
                return false;
            underHull = underHull || up->showHull();
            if (depths.contains(up))
                break;
            chain.append(up);
        }
        if (chain.isEmpty())
            continue;
        qsizetype depth
            = chain.constLast()->parent() ? depths.value(chain.constLast()->parent()) + 1 : 0;
        for (qsizetype i = chain.size() - 1; i >= 0; --i, ++depth)
            depths.insert(chain.at(i), depth);
    }
    QList<std::pair<qsizetype, MindMapNode *>> order;
    order.reserve(depths.size());
    for (auto it = depths.cbegin(); it != depths.cend(); ++it) {
        if (isMeasured(it.key()))
            order.append({it.value(), it.key()});
    }
    // Children before their parents.
    std::sort(order.begin(), order.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[depth, node] : std::as_const(order))
        measureTopic(node);
    for (MindMapNode *node : changed) {
        if (!node->parent())
            node->parentRelation()->relationPath().pathDirection = 0;
        node->setAutoLayoutFlow(0);
    }
    const MovedTopicsRouter::Result result
        = MovedTopicsRouter::updateRelationPaths(mindMap, changed, touched);
    if (result == MovedTopicsRouter::Unbounded)
        return false;
    *hullsStale = underHull || result == MovedTopicsRouter::RoutedHullsStale;
    return true;
}
