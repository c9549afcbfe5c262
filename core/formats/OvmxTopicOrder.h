#pragma once

#include <QList>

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
};
