#pragma once

#include <QList>

#include <memory>

class MindMapNode;

// The topics whose lists of children changed, each with the tree generation its change made
// (MindMapNode::treeGeneration()), so that an order of topics taken at one generation can be
// brought up to date by walking only below them. Only recent changes are kept, and a topic freed
// since is not named: it stands in no tree.
class TopicTreeChanges
{
public:
    // The children of `parent` were added, removed or reordered: a new tree generation.
    static void childrenChanged(const MindMapNode *parent);
    // The parents still alive whose children changed after `generation`, held while the caller
    // looks at them; false when some change after it named no parent (a load, a teardown) or is
    // no longer kept.
    static bool parentsChangedSince(quint64 generation,
                                    QList<std::shared_ptr<const MindMapNode>> &parents);
};
