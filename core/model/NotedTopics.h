#pragma once

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

class MindMap;
class MindMapElement;
class MindMapNode;

// Per map, the topics noted as changed since the map was last brought up to date as a whole, or
// that the whole map is to be taken in. Maps of the extension programs and of previews are worked
// on other threads, hence the lock.
class NotedTopics
{
public:
    // Notes the topic unless the whole map is noted already; beyond a share of the map the whole
    // map is noted instead, as topic by topic would save nothing.
    void note(MindMap *mindMap, MindMapNode *node);
    void noteAll(const MindMap *mindMap);
    // After the whole map or the noted topics were taken in.
    void clear(const MindMap *mindMap);
    // The live noted topics of the map's branches, or false when the whole map is to be taken in.
    bool liveTopics(const MindMap *mindMap, QList<MindMapNode *> &topics) const;
    void forget(const MindMap *mindMap);

private:
    struct Notes
    {
        QHash<MindMapNode *, std::weak_ptr<MindMapElement>> topics;
        // A new map is taken in as a whole first.
        bool all = true;
    };
    QHash<const MindMap *, Notes> m_notes;
    mutable std::mutex m_mutex;
};
