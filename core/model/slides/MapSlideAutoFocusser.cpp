/*
 * Recomputes the auto-focus flags of a whole map from one list of topics. Topics and their parent
 * relations are handled first, because the cross-link pass reads the topic flags written there.
 * Groups are tested against the list itself, so one listed member is enough to focus a group.
 */
#include "core/model/slides/MapSlideAutoFocusser.h"

#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"

#include <QSet>

void MapSlideAutoFocusser::updateMindMap(MindMap *mindMap, const QList<MindMapNode *> &nodes)
{
    MapSlideAutoFocusser focusser;
    focusser.doUpdateMindMap(mindMap, nodes);
}

void MapSlideAutoFocusser::doUpdateMindMap(MindMap *mindMap, const QList<MindMapNode *> &nodes)
{
    if (!mindMap)
        return;
    const QSet<const MindMapNode *> focused(nodes.cbegin(), nodes.cend());
    for (const auto &node : mindMap->nodes()) {
        focusCompositeElement(node.get(), focused.contains(node.get()));
        const MindMapNode *parent = node->parent();
        // The parent is looked up in the set and not by its own flag, which may still be the old
        // one when the child is visited first.
        focusCompositeElement(node->parentRelation(),
                              node->isAutoFocused() && parent && focused.contains(parent));
    }
    for (const auto &link : mindMap->crossLinks()) {
        // A cross link is focused only when both of its ends are.
        const MindMapNode *source = link->sourceNode();
        const MindMapNode *target = link->targetNode();
        focusCompositeElement(
            link.get(), source && target && source->isAutoFocused() && target->isAutoFocused());
    }
    for (const auto &group : mindMap->nodeGroups())
        group->setIsAutoFocused(group->containsAnyOfNodes(nodes));
}

void MapSlideAutoFocusser::focusCompositeElement(CompositeElement *element, bool autoFocused)
{
    if (!element)
        return;
    element->setIsAutoFocused(autoFocused);
    for (const auto &contained : element->containedElements())
        contained->setIsAutoFocused(autoFocused);
}
