#include "core/model/RollUpNotes.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeCheckBox.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <mutex>

namespace {

struct Notes
{
    QHash<MindMapNode *, std::weak_ptr<MindMapElement>> topics;
    // A new map is rolled up as a whole first.
    bool all = true;
};

QHash<const MindMap *, Notes> &notesOfMaps()
{
    static QHash<const MindMap *, Notes> notes;
    return notes;
}

// Maps of the extension programs may be read on other threads.
std::mutex &notesMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void noteRollUpChange(MindMap *mindMap, MindMapNode *node)
{
    if (!mindMap || !node)
        return;
    const std::lock_guard<std::mutex> lock(notesMutex());
    Notes &notes = notesOfMaps()[mindMap];
    if (notes.all)
        return;
    if (!notes.topics.contains(node))
        notes.topics.insert(node, node->weak_from_this());
    // Beyond this share of the map, the walk of the whole map costs no more.
    if (notes.topics.size() > mindMap->nodes().size() / 8 + 16) {
        notes.all = true;
        notes.topics.clear();
    }
}

void rollUpAllTopics(MindMap *mindMap)
{
    if (!mindMap)
        return;
    const std::lock_guard<std::mutex> lock(notesMutex());
    Notes &notes = notesOfMaps()[mindMap];
    notes.all = true;
    notes.topics.clear();
}

void allTopicsRolledUp(MindMap *mindMap)
{
    const std::lock_guard<std::mutex> lock(notesMutex());
    Notes &notes = notesOfMaps()[mindMap];
    notes.all = false;
    notes.topics.clear();
}

bool topicsToRollUp(MindMap *mindMap, QList<MindMapNode *> &topics)
{
    const std::lock_guard<std::mutex> lock(notesMutex());
    const auto found = notesOfMaps().constFind(mindMap);
    if (found == notesOfMaps().cend() || found->all)
        return false;
    QSet<const MindMapNode *> themes;
    for (const auto &theme : mindMap->centralThemes())
        themes.insert(theme.get());
    for (auto it = found->topics.cbegin(); it != found->topics.cend(); ++it) {
        // A removed topic: its parent was noted for the layout when it lost it.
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

void forgetRollUpNotes(const MindMap *mindMap)
{
    const std::lock_guard<std::mutex> lock(notesMutex());
    notesOfMaps().remove(mindMap);
}

void updateTopicRollUp(MindMapNode *node, bool autoDetect)
{
    qint64 shown = 0;
    qint64 sum = 0;
    for (const MindMapNode *child : node->children()) {
        if (child->showCheckbox()) {
            ++shown;
            sum += child->progress();
        }
    }
    if (autoDetect && node->checkboxMode() != NodeCheckBox::ModeRollUp && shown >= 2)
        node->setCheckboxMode(NodeCheckBox::ModeRollUp);
    if (node->checkboxMode() == NodeCheckBox::ModeRollUp)
        node->setProgress(shown > 0 ? sum / shown : 0);
}
