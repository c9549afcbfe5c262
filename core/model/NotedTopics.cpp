/*
 * Collects changed topics per map until a consumer reads them with liveTopics and then calls
 * clear. Every operation holds the one mutex while it touches the notes. Once a map is noted as a
 * whole, single notes are ignored until clear starts a new round.
 */
#include "core/model/NotedTopics.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"

#include <QSet>

void NotedTopics::note(MindMap *mindMap, MindMapNode *node)
{
    if (!mindMap || !node)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    Notes &notes = m_notes[mindMap];
    if (notes.all)
        return;
    if (!notes.topics.contains(node))
        notes.topics.insert(node, node->weak_from_this());
    // With 80 topics the limit is 80 / 8 + 16 = 26, so the 27th distinct note switches to the
    // whole map.
    if (notes.topics.size() > mindMap->nodes().size() / 8 + 16) {
        notes.all = true;
        notes.topics.clear();
    }
}

void NotedTopics::noteAll(const MindMap *mindMap)
{
    if (!mindMap)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    Notes &notes = m_notes[mindMap];
    notes.all = true;
    notes.topics.clear();
}

void NotedTopics::clear(const MindMap *mindMap)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Notes &notes = m_notes[mindMap];
    notes.all = false;
    notes.topics.clear();
}

bool NotedTopics::liveTopics(const MindMap *mindMap, QList<MindMapNode *> &topics) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_notes.constFind(mindMap);
    // A map without an entry counts as wholly changed, and topics is left untouched.
    if (found == m_notes.cend() || found->all)
        return false;
    QSet<const MindMapNode *> themes;
    for (const auto &theme : mindMap->centralThemes())
        themes.insert(theme.get());
    topics.reserve(topics.size() + found->topics.size());
    for (auto it = found->topics.cbegin(); it != found->topics.cend(); ++it) {
        // A removed topic, alive or not: its parent was noted when it lost it.
        if (it.value().expired())
            continue;
        // The key is a raw pointer, followed only after the expiry test. A topic kept alive
        // outside the map ends at a root that is not a central theme and is left out.
        const MindMapNode *root = it.key();
        while (root->parent())
            root = root->parent();
        if (themes.contains(root))
            topics.append(it.key());
    }
    return true;
}

void NotedTopics::forget(const MindMap *mindMap)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_notes.remove(mindMap);
}
