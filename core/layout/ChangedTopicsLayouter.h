#pragma once

#include <QList>
#include <QSet>

class MindMap;
class MindMapNode;

// After an edit of a few topics in free-form branches: measures again the changed topics and the
// topics above them, and re-routes the lines that depend on them, with the results a layout of
// the whole map gives. A topic's branch box depends on its own box and its children's; the lines
// are the moved topics' router's.
class ChangedTopicsLayouter
{
public:
    // False, before changing anything, where a changed topic lies in a branch of an automatic
    // layout; false too where the lines cannot be routed one by one, when the whole map's layout
    // that follows overwrites what this changed.
    static bool layoutChangedTopics(MindMap *mindMap, const QList<MindMapNode *> &changed,
                                    QSet<MindMapNode *> &touched, bool *hullsStale);
};
