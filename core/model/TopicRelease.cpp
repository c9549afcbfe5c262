#include "core/model/TopicRelease.h"

#include "core/model/elements/MindMapNode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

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

std::atomic<bool> g_releaseInSlices = false;

// Below this many topics a release is quick enough to happen at once.
constexpr qsizetype SlicedReleaseMinimum = 10'000;
// Each slice stops after this long, checked every few hundred topics.
constexpr qint64 SliceBudgetNs = 4'000'000;

struct ReleaseBatch
{
    QList<std::shared_ptr<MindMapNode>> topics;
    qsizetype next = 0;
    std::function<void()> afterwards;
};

// Only touched on the main thread.
QList<ReleaseBatch> &waitingBatches()
{
    static QList<ReleaseBatch> batches;
    return batches;
}

void releaseSlice()
{
    QList<ReleaseBatch> &batches = waitingBatches();
    QElapsedTimer clock;
    clock.start();
    qsizetype released = 0;
    while (!batches.isEmpty()) {
        // Fetched anew each time: a topic's destructor must not find the list moved under it.
        while (batches.first().next < batches.first().topics.size()) {
            ReleaseBatch &batch = batches.first();
            std::shared_ptr<MindMapNode> topic = std::move(batch.topics[batch.next++]);
            topic.reset();
            if (++released % 256 == 0 && clock.nsecsElapsed() > SliceBudgetNs) {
                QTimer::singleShot(0, QCoreApplication::instance(), releaseSlice);
                return;
            }
        }
        std::function<void()> afterwards = std::move(batches.first().afterwards);
        batches.removeFirst();
        if (afterwards)
            afterwards();
    }
}

} // namespace

void setReleaseTopicsInSlices(bool enabled)
{
    g_releaseInSlices = enabled;
}

bool hasTopicsWaitingForRelease()
{
    return !waitingBatches().isEmpty();
}

void releaseTopics(QList<std::shared_ptr<MindMapNode>> &nodes, std::function<void()> afterwards)
{
    QCoreApplication *application = QCoreApplication::instance();
    const bool sliced = g_releaseInSlices && nodes.size() >= SlicedReleaseMinimum && application
        && QThread::currentThread() == application->thread();
    if (!sliced) {
        nodes.clear();
        if (afterwards)
            afterwards();
        return;
    }
    if (waitingBatches().isEmpty())
        QTimer::singleShot(0, application, releaseSlice);
    waitingBatches().append({std::exchange(nodes, {}), 0, std::move(afterwards)});
}

void setProcessEnding(bool ending)
{
    g_processEnding = ending;
}

bool leaveTopicsToProcessEnd(QList<std::shared_ptr<MindMapNode>> &nodes)
{
    if (!g_processEnding)
        return false;
    topicsLeftToProcessEnd().append(std::exchange(nodes, {}));
    return true;
}
