#pragma once

#include "core/model/elements/MindMapNode.h"

#include <QList>

#include <algorithm>

// Visits a branch in document order without recursion, however deep it is. `visit(topic, into)`
// handles one topic placed into what its parent's visit answered (`into` for the root) and
// answers what the topic's children go into. Returns the number of levels of the branch.
template<typename Into, typename Visit>
qsizetype walkBranch(MindMapNode *root, Into into, Visit visit)
{
    struct Level
    {
        MindMapNode *node;
        Into into;
        qsizetype nextChild;
    };
    QList<Level> pending {{root, visit(root, into), 0}};
    qsizetype depth = 1;
    while (!pending.isEmpty()) {
        Level &level = pending.last();
        if (level.nextChild >= level.node->childCount()) {
            pending.removeLast();
            continue;
        }
        MindMapNode *child = level.node->childAtIndex(level.nextChild++);
        const Into childInto = visit(child, level.into);
        pending.append({child, childInto, 0});
        depth = std::max(depth, pending.size());
    }
    return depth;
}
