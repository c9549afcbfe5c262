#pragma once

#include <QList>
#include <QtGlobal>

#include <vector>

class MindMap;
class MindMapNode;

// The order in which the native format writes a map's topics, which every place and parent id
// of a document or undo snapshot counts in: the themes in order, each followed by its branch in
// pre-order. A topic's parent is the one whose children list it, unless the topic names another
// (then, as written, wherever that one stands; -1 when it stands nowhere).
class OvmxTopicOrder
{
public:
    // The map's topics in that order and each one's parent's place (-1 for a theme). With
    // `marks`, each topic's change mark is taken on the way, as the walk reads every topic
    // anyway. A big map's branches are walked on several threads.
    static void collect(const MindMap *map, QList<MindMapNode *> &nodes, QList<qint64> &parents,
                        std::vector<char> *marks = nullptr);
    // The same, brought up from an earlier order of the map (`earlierNodes`, `earlierParents`)
    // when only the topics in `changed` may have other children since: branches that hold none
    // of them are taken over as they stood, only the others are walked. False where that cannot
    // be done (other themes, a topic listed where it names another parent): collect() then.
    static bool update(const MindMap *map, const QList<MindMapNode *> &earlierNodes,
                       const QList<qint64> &earlierParents,
                       const QList<const MindMapNode *> &changed, QList<MindMapNode *> &nodes,
                       QList<qint64> &parents);
};
