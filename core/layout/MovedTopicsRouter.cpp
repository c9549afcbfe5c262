#include "core/layout/MovedTopicsRouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedFreeFormLayouter.h"
#include "core/layout/ParentRelationPathsBuilder.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/MindMapStyle.h"
#include "core/support/ValueForms.h"

#include <QHash>

#include <map>
#include <memory>

namespace {

// The topics whose free-form walk the drag's re-route runs, as the full re-route picks them.
bool isFreeFormRoot(const MindMapNode *node)
{
    const LayoutMode mode = node->layoutMode();
    return mode == 1 || (!node->parent() && mode == 0);
}

// A walk routes no line below such a topic.
bool stopsWalk(const MindMapNode *node)
{
    return node->collapsed() || node->layoutMode() > 1;
}

// The walk that routes the line into a topic.
struct Owner
{
    MindMapNode *root = nullptr;
    // More than one walk reaches the line (or the topic is itself a root some walk reaches):
    // which one wins depends on the order of the full re-route.
    bool ambiguous = false;
};

// The owner of the lines below a topic, from the owner of the line into it.
Owner ownerBelow(MindMapNode *topic, const Owner &ownerOfTopic)
{
    if (stopsWalk(topic))
        return {};
    if (isFreeFormRoot(topic))
        return {topic, ownerOfTopic.root != nullptr || ownerOfTopic.ambiguous};
    return ownerOfTopic;
}

class Router
{
public:
    Router(MindMap *mindMap, const QList<MindMapNode *> &moved, QSet<MindMapNode *> &touched)
        : m_moved(moved.cbegin(), moved.cend())
        , m_touched(touched)
    {
        const auto &style = mindMap->style();
        m_connectionStyle = style ? style->connectionStyle() : connectionStyleCentered;
    }

    MovedTopicsRouter::Result run(const QList<MindMapNode *> &moved)
    {
        if (m_connectionStyle != connectionStyleCentered
            && m_connectionStyle != connectionStyleBaseline
            && m_connectionStyle != connectionStyleLeftRight)
            return MovedTopicsRouter::Unbounded;
        for (MindMapNode *topic : moved) {
            if (!addNeighbourLines(topic))
                return MovedTopicsRouter::Unbounded;
        }
        // Parents first: a line reads only what the lines above it wrote.
        while (!m_pending.empty()) {
            const auto level = m_pending.begin();
            const qsizetype depth = level->first;
            const QList<MindMapNode *> lines = std::move(level->second);
            m_pending.erase(level);
            for (MindMapNode *topic : lines) {
                if (!routeLine(topic, depth))
                    return MovedTopicsRouter::Unbounded;
            }
        }
        return hullsMayHaveChanged() ? MovedTopicsRouter::RoutedHullsStale
                                     : MovedTopicsRouter::Routed;
    }

private:
    bool sidesConnected() const { return m_connectionStyle != connectionStyleCentered; }

    // The line into the topic, the lines to its children and, where lines meet the topics'
    // sides, the lines into the topics above, whose side depends on the branches below them.
    bool addNeighbourLines(MindMapNode *topic)
    {
        const Place place = placeOf(topic);
        if (m_unbounded || (place.depth > 0 && !addLine(topic, place.depth, place.owner)))
            return false;
        const qsizetype depth = place.depth + 1;
        const Owner below = ownerBelow(topic, place.owner);
        if (!addChildLines(topic, depth, below))
            return false;
        // The lines of a branch start from its root's connection point, which follows the root
        // and its parent.
        if (isFreeFormRoot(topic) && !refreshRoot(topic, depth, below))
            return false;
        for (MindMapNode *child : topic->children()) {
            if (isFreeFormRoot(child) && !refreshRoot(child, depth + 1, ownerBelow(child, below)))
                return false;
        }
        return true;
    }

    // The depth of a topic and the owner of the line into it. Each topic above is worked out
    // once, so that many moved topics in one deep branch cost no more than the branch.
    struct Place
    {
        Owner owner;
        qsizetype depth = -1;
    };
    Place placeOf(MindMapNode *topic)
    {
        QList<MindMapNode *> unplaced;
        Place place;
        for (MindMapNode *up = topic; up; up = up->parent()) {
            if (const auto known = m_places.constFind(up); known != m_places.cend()) {
                place = *known;
                break;
            }
            unplaced.append(up);
        }
        for (qsizetype i = unplaced.size() - 1; i >= 0; --i) {
            MindMapNode *node = unplaced.at(i);
            place = place.depth < 0
                ? Place {{}, 0}
                : Place {ownerBelow(node->parent(), place.owner), place.depth + 1};
            m_places.insert(node, place);
            if (i > 0 && sidesConnected() && place.depth > 0
                && !addLine(node, place.depth, place.owner))
                m_unbounded = true;
        }
        return place;
    }

    bool refreshRoot(MindMapNode *root, qsizetype depthBelow, const Owner &ownerOfChildren)
    {
        const QPointF point = NestedFreeFormLayouter::rootConnectionPoint(
            root, m_connectionStyle == connectionStyleBaseline);
        if (point == root->connectionPoint())
            return true;
        root->setConnectionPoint(point);
        return addChildLines(root, depthBelow, ownerOfChildren);
    }

    bool addChildLines(MindMapNode *topic, qsizetype depth, const Owner &owner)
    {
        for (MindMapNode *child : topic->children()) {
            if (!addLine(child, depth, owner))
                return false;
        }
        return true;
    }

    // False when the line cannot be routed on its own.
    bool addLine(MindMapNode *topic, qsizetype depth, const Owner &owner)
    {
        if (owner.ambiguous || (owner.root && isFreeFormRoot(topic)))
            return false;
        if (!owner.root || m_owners.contains(topic))
            return true;
        m_owners.insert(topic, owner);
        m_pending[depth].append(topic);
        return true;
    }

    bool routeLine(MindMapNode *topic, qsizetype depth)
    {
        const Owner owner = m_owners.value(topic);
        MindMapNode *parent = topic->parent();
        const RelationPath &path = topic->parentRelation()->currentPath();
        const unsigned directionBefore = path.pathDirection;
        const QPointF connectionBefore = topic->connectionPoint();
        const bool atRoot = parent == owner.root;
        switch (m_connectionStyle) {
        case connectionStyleCentered:
            ParentRelationPathsBuilder::routeCenterConnectedLine(
                parent, topic,
                atRoot ? QPointF(0, 0)
                       : ParentRelationPathsBuilder::centerConnectedOffsetInto(parent));
            break;
        case connectionStyleBaseline:
            ParentRelationPathsBuilder::routeBaselineConnectedLine(
                parent, topic,
                atRoot ? 0 : ParentRelationPathsBuilder::sideConnectedOffsetInto(parent),
                isRightOf(owner.root, topic, parent->connectionPoint().x()));
            break;
        default:
            ParentRelationPathsBuilder::routeLeftRightConnectedLine(
                parent, topic,
                atRoot ? 0 : ParentRelationPathsBuilder::sideConnectedOffsetInto(parent),
                isRightOf(owner.root, topic, parent->connectionPoint().x()));
            break;
        }
        m_touched.insert(topic);
        // What the lines below read of this one: its direction, the offset it hands down (from
        // the two topics' places) and the connection point.
        const bool handsDownTheSame = path.pathDirection == directionBefore
            && topic->connectionPoint() == connectionBefore && !m_moved.contains(topic)
            && !m_moved.contains(parent);
        return handsDownTheSame || addChildLines(topic, depth + 1, ownerBelow(topic, owner));
    }

    bool isRightOf(MindMapNode *root, const MindMapNode *topic, double x0)
    {
        auto &balances = m_balances[root];
        if (!balances)
            balances = std::make_unique<ParentRelationPathsBuilder::BranchBalances>(root);
        return balances->isRightOf(topic, x0);
    }

    // A hull takes in the topics, lines and labels of the branch it is drawn around.
    bool hullsMayHaveChanged() const
    {
        QHash<const MindMapNode *, bool> underHull;
        const auto check = [&underHull](const MindMapNode *topic) {
            QList<const MindMapNode *> walked;
            bool found = false;
            for (const MindMapNode *up = topic; up; up = up->parent()) {
                if (const auto known = underHull.constFind(up); known != underHull.cend()) {
                    found = *known;
                    break;
                }
                walked.append(up);
                if (up->showHull()) {
                    found = true;
                    break;
                }
            }
            for (const MindMapNode *node : std::as_const(walked))
                underHull.insert(node, found);
            return found;
        };
        for (const MindMapNode *topic : std::as_const(m_touched)) {
            if (check(topic))
                return true;
        }
        return false;
    }

    const QSet<MindMapNode *> m_moved;
    QSet<MindMapNode *> &m_touched;
    qint32 m_connectionStyle = connectionStyleCentered;
    QHash<const MindMapNode *, Owner> m_owners;
    QHash<const MindMapNode *, Place> m_places;
    bool m_unbounded = false;
    std::map<qsizetype, QList<MindMapNode *>> m_pending;
    std::map<const MindMapNode *, std::unique_ptr<ParentRelationPathsBuilder::BranchBalances>>
        m_balances;
};

} // namespace

MovedTopicsRouter::Result MovedTopicsRouter::updateRelationPaths(MindMap *mindMap,
                                                                 const QList<MindMapNode *> &moved,
                                                                 QSet<MindMapNode *> &touched)
{
    return Router(mindMap, moved, touched).run(moved);
}
