/*
 * Collects, per map, what the next layout has to take in: single topics, or the whole map when a
 * change cannot be pinned to one. noteLayoutChange traces a changed element to its topic and drops
 * reports made while the layout itself is busy. A layout asks topicsToLayOut, and allTopicsLaidOut
 * clears the record after a full pass.
 */
#include "core/model/TopicLayoutNotes.h"

#include "core/model/MindMap.h"
#include "core/model/NotedTopics.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"

namespace {

NotedTopics &layoutNotes()
{
    static NotedTopics notes;
    return notes;
}

} // namespace

void noteTopicToLayOut(MindMap *mindMap, MindMapNode *node)
{
    layoutNotes().note(mindMap, node);
}

void noteLayoutChange(MindMap *mindMap, MindMapElement *element)
{
    // The layout's own changes are not news to it.
    if (!mindMap || mindMap->autoLayoutBusy())
        return;
    // A label on a parent line resolves to that line, and so to the line's target topic. A null
    // element, or a label without a container, leaves no owner and ends in the default branch: the
    // whole map.
    MindMapElement *owner = element;
    if (owner
        && (owner->elementType() == ElementTypeImage || owner->elementType() == ElementTypeText))
        owner = static_cast<ContainedElement *>(owner)->container();
    switch (owner ? owner->elementType() : ElementTypeNone) {
    case ElementTypeNode:
        noteTopicToLayOut(mindMap, static_cast<MindMapNode *>(owner));
        break;
    case ElementTypeParentRelation:
        noteTopicToLayOut(mindMap, static_cast<MindMapRelation *>(owner)->targetNode());
        break;
    case ElementTypeCrossLink:
    case ElementTypeNodeGroup:
        // Every cross-link and group follows any layout.
        break;
    default:
        layOutAllTopics(mindMap);
        break;
    }
}

void layOutAllTopics(MindMap *mindMap)
{
    layoutNotes().noteAll(mindMap);
}

void allTopicsLaidOut(MindMap *mindMap)
{
    layoutNotes().clear(mindMap);
}

bool topicsToLayOut(MindMap *mindMap, QList<MindMapNode *> &topics)
{
    return layoutNotes().liveTopics(mindMap, topics);
}

void forgetTopicsToLayOut(const MindMap *mindMap)
{
    layoutNotes().forget(mindMap);
}
