#include "core/model/TopicRelease.h"

#include "core/model/elements/MindMapNode.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<bool> g_processEnding = false;

// Topics let go of while the process ends. Never destroyed: taking them apart at exit is the work
// this list saves, and they stay reachable, as they are handed back, not lost.
QList<std::shared_ptr<MindMapNode>> &topicsLeftToProcessEnd()
{
    static auto *topics = new QList<std::shared_ptr<MindMapNode>>();
    return *topics;
}

} // namespace

void setProcessEnding(bool ending)
{
    g_processEnding = ending;
}

bool isProcessEnding()
{
    return g_processEnding;
}

bool leaveTopicsToProcessEnd(QList<std::shared_ptr<MindMapNode>> &nodes)
{
    if (!g_processEnding)
        return false;
    topicsLeftToProcessEnd().append(std::exchange(nodes, {}));
    return true;
}
