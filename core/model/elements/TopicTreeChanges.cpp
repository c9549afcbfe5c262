#include "core/model/elements/TopicTreeChanges.h"

#include "core/model/elements/MindMapNode.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Topics are freed on helper threads too; a freed one is held only weakly.
std::mutex changesMutex;
std::vector<std::pair<quint64, std::weak_ptr<const MindMapElement>>> changes;
// A command changes a few lists; more than this many since an order was taken cost a walk.
constexpr std::size_t ChangesKept = 4096;

} // namespace

void TopicTreeChanges::childrenChanged(const MindMapNode *parent)
{
    std::weak_ptr<const MindMapElement> held
        = parent ? parent->weak_from_this() : std::weak_ptr<const MindMapElement>();
    const std::lock_guard lock(changesMutex);
    MindMapNode::treeChanged();
    if (changes.size() >= ChangesKept)
        changes.erase(changes.begin(), changes.begin() + ChangesKept / 2);
    changes.emplace_back(MindMapNode::treeGeneration(), std::move(held));
}

bool TopicTreeChanges::parentsChangedSince(quint64 generation,
                                           QList<std::shared_ptr<const MindMapNode>> &parents)
{
    parents.clear();
    const std::lock_guard lock(changesMutex);
    const quint64 now = MindMapNode::treeGeneration();
    if (now < generation)
        return false;
    // Every generation since then is one listed change: a gap is a change that named no parent.
    quint64 listed = 0;
    for (auto it = changes.crbegin(); it != changes.crend() && it->first > generation; ++it) {
        ++listed;
        // A topic being freed is no longer held: it leaves its tree, which names its parent.
        if (auto parent = it->second.lock())
            parents.append(std::static_pointer_cast<const MindMapNode>(std::move(parent)));
    }
    return listed == now - generation;
}
