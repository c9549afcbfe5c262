#pragma once

#include <QList>
#include <QPointF>
#include <QSet>

#include "platform/foundation/ServiceRegistry.h"

class MindMap;
class MindMapNode;

// What the map needs of the layout engine. The engine registers itself; until one does, a layout
// that keeps every topic where it is stands in, so that validation still works off the rest.
class MindMapLayoutEngine
{
public:
    virtual ~MindMapLayoutEngine() = default;

    // Positions every branch from its central theme inside one batch of the map.
    virtual void layoutMindMap(MindMap *mindMap) = 0;
    // Re-routes relation paths only; used while a drag holds the layout lock.
    virtual void updateRelationPaths(MindMap *mindMap) = 0;
    // The same for the lines that depend on `moved`, topics moved or resized since the last
    // re-route, the rest being as that re-route left them; adds to `touched` the topics whose
    // lines it re-routed. False where that cannot be bounded: the caller re-routes every line.
    virtual bool updateRelationPathsOfTopics(MindMap *mindMap, const QList<MindMapNode *> &moved,
                                             QSet<MindMapNode *> &touched)
    {
        Q_UNUSED(mindMap)
        Q_UNUSED(moved)
        Q_UNUSED(touched)
        return false;
    }
    // Lays out only what depends on `changed`, topics resized, moved, added or that lost or
    // gained children since the last layout, the rest being as that layout left it, with the
    // result a layout of the whole map gives; adds to `touched` the topics whose lines it
    // re-routed. False where that cannot be bounded: the caller lays out the whole map.
    virtual bool layoutChangedTopics(MindMap *mindMap, const QList<MindMapNode *> &changed,
                                     QSet<MindMapNode *> &touched)
    {
        Q_UNUSED(mindMap)
        Q_UNUSED(changed)
        Q_UNUSED(touched)
        return false;
    }
    virtual void compressLayoutModes(MindMap *mindMap) = 0;
    // The same for the branches of `roots` only, the rest of the map being normalised already. A
    // root may lie below another.
    virtual void compressLayoutModesOfBranches(MindMap *mindMap, const QList<MindMapNode *> &roots)
    {
        Q_UNUSED(roots)
        compressLayoutModes(mindMap);
    }
    // Imported maps: every central theme strict-horizontal, laid out, the branches stacked. The
    // stand-in sets the modes and lays out, leaving the themes where they are.
    virtual void layoutMindMapStrictHorizontal(MindMap *mindMap);

    // Places the map's rearrange marker for topics dragged near the branch of `layoutRoot`;
    // false when the point is not near it. The stand-in never places it.
    virtual bool hitTestRearrangeMarker(MindMap *mindMap, MindMapNode *layoutRoot,
                                        MindMapNode *draggedNode,
                                        const QList<MindMapNode *> &rootNodes, const QPointF &point)
    {
        Q_UNUSED(mindMap)
        Q_UNUSED(layoutRoot)
        Q_UNUSED(draggedNode)
        Q_UNUSED(rootNodes)
        Q_UNUSED(point)
        return false;
    }
    // Free-form placement of a dropped branch together with its children.
    virtual void positionBranch(MindMapNode *node) { Q_UNUSED(node) }

    // Placement of single new topics. The stand-in leaves each topic where it was created.
    // Default place of a topic that is not laid out automatically, relative to its parent.
    virtual void assignDefaultNodeLocation(MindMapNode *) { }
    // The same for a new sibling.
    virtual void assignDefaultSiblingLocation(MindMapNode *) { }
    // A free-floating brainstorm topic among the others.
    virtual void assignBrainstormNodeLocation(MindMapNode *) { }
    // Moves a freely placed topic off the topics it overlaps.
    virtual void avoidOverlap(MindMapNode *) { }
    // Places the free-form branch below the topic, the topic too when asked.
    virtual void layoutSubTree(MindMapNode *, bool /*includeNode*/) { }
    // A free place for a new central theme; changes nothing. The stand-in answers the map's
    // centre.
    virtual QPointF newCentralThemeLocation(MindMap *mindMap);

    // The engine registered in ServiceRegistry<MindMapLayoutEngine>, or the position-keeping
    // stand-in.
    static MindMapLayoutEngine &layoutEngine();
};
