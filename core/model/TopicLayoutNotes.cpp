#include "core/model/TopicLayoutNotes.h"

#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <mutex>

namespace {

struct Notes
{
    QHash<MindMapNode *, std::weak_ptr<MindMapElement>> topics;
    // A new map is laid out as a whole first.
    bool all = true;
};

QHash<const MindMap *, Notes> &notesOfMaps()
{
    static QHash<const MindMap *, Notes> notes;
    return notes;
}

// Maps of the extension programs and of previews may be laid out on other threads.
std::recursive_mutex &notesMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

void noteTopicToLayOut(MindMap *mindMap, MindMapNode *node)
{
    if (!mindMap || !node)
        return;
    const std::lock_guard<std::recursive_mutex> lock(notesMutex());
    Notes &notes = notesOfMaps()[mindMap];
    if (notes.all)
        return;
    if (!notes.topics.contains(node))
        notes.topics.insert(node, node->weak_from_this());
    // Beyond this share of the map, laying out topic by topic saves nothing.
    if (notes.topics.size() > mindMap->nodes().size() / 8 + 16)
        layOutAllTopics(mindMap);
}

void noteLayoutChange(MindMap *mindMap, MindMapElement *element)
{
    // The layout's own changes are not news to it.
    if (!mindMap || mindMap->autoLayoutBusy())
        return;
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
    if (!mindMap)
        return;
    const std::lock_guard<std::recursive_mutex> lock(notesMutex());
    Notes &notes = notesOfMaps()[mindMap];
    notes.all = true;
    notes.topics.clear();
}

void allTopicsLaidOut(MindMap *mindMap)
{
    const std::lock_guard<std::recursive_mutex> lock(notesMutex());
    Notes &notes = notesOfMaps()[mindMap];
    notes.all = false;
    notes.topics.clear();
}

bool topicsToLayOut(MindMap *mindMap, QList<MindMapNode *> &topics)
{
    const std::lock_guard<std::recursive_mutex> lock(notesMutex());
    const auto found = notesOfMaps().constFind(mindMap);
    if (found == notesOfMaps().cend() || found->all)
        return false;
    QSet<const MindMapNode *> themes;
    for (const auto &theme : mindMap->centralThemes())
        themes.insert(theme.get());
    topics.reserve(found->topics.size());
    for (auto it = found->topics.cbegin(); it != found->topics.cend(); ++it) {
        // A removed topic, alive or not: its parent was noted when it lost it.
        if (it.value().expired())
            continue;
        const MindMapNode *root = it.key();
        while (root->parent())
            root = root->parent();
        if (themes.contains(root))
            topics.append(it.key());
    }
    return true;
}

void forgetTopicsToLayOut(const MindMap *mindMap)
{
    const std::lock_guard<std::recursive_mutex> lock(notesMutex());
    notesOfMaps().remove(mindMap);
}
