#include "core/layout/NestedNodeLayouter.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/ChangedTopicsLayouter.h"
#include "core/layout/MapHullBuilder.h"
#include "core/layout/MovedTopicsRouter.h"
#include "core/layout/NestedFreeFormLayouter.h"
#include "core/layout/NestedHorizontalLayouter.h"
#include "core/layout/NestedLinearLayouter.h"
#include "core/layout/NestedListLayouter.h"
#include "core/layout/NestedMatrixLayouter.h"
#include "core/layout/NestedRadialLayouter.h"
#include "core/layout/NestedTopDownLayouter.h"
#include "core/layout/NestedVerticalLayouter.h"
#include "core/layout/NodeLayouter.h"
#include "core/layout/RearrangeMarkerHitTester.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/MindMapStyle.h"
#include "platform/foundation/RectRules.h"

#include <QSet>

#include <sys/mman.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

namespace {

bool g_connectCTAtEgdes = false;

constexpr qreal StackedThemesGap = 60;

// The layouters recurse once or twice per level of a branch. Branches deeper than this are
// walked on a helper thread whose stack is sized for them; the caller waits, so the map is never
// touched by two threads at once.
constexpr qsizetype DeepBranchLevels = 400;
constexpr quint64 StackBytesPerLevel = 16 * 1024;
constexpr quint64 StackBaseBytes = 16 * 1024 * 1024;
constexpr quint64 StackMaxBytes = 3ull * 1024 * 1024 * 1024;

// Below this many topics, laying out branches on several threads costs more than it saves, above
// all when other programs keep the cores busy and a helper starts late.
constexpr qsizetype ParallelBranchesMinimum = 16384;

// Of the helper thread's stack, the part nearest its top stays mapped between runs; what a
// deeper walk touched below it is handed back to the system.
constexpr quint64 StackKeptBytes = 64ull * 1024 * 1024;

// Set while a layout runs on the calling thread's own stack, which shallow branches fit.
thread_local bool t_shallowRun = false;
// Set on the helper thread that walks deep branches.
thread_local bool t_onDeepStack = false;

// One helper thread for the walks of deep branches, kept from run to run with its stack: a fresh
// stack costs a page fault for every page the walk touches, which on a deep chain costs many
// times the walk itself. The stack grows when a deeper branch comes along.
class DeepStackThread
{
public:
    static DeepStackThread &instance()
    {
        static DeepStackThread thread;
        return thread;
    }

    ~DeepStackThread() { stop(); }

    // Runs the work there with at least that many bytes of stack; the caller waits for it.
    void run(quint64 bytes, const std::function<void()> &work)
    {
        const std::lock_guard<std::mutex> serial(m_runMutex);
        if (bytes > m_stackBytes) {
            // Grown by at least half, so that ever deeper maps restart it seldom.
            const quint64 grown = std::max(bytes, m_stackBytes + m_stackBytes / 2);
            stop();
            if (!start(std::min(StackMaxBytes, grown))) {
                work();
                return;
            }
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_work = &work;
        m_wake.notify_one();
        m_done.wait(lock, [this] { return m_work == nullptr; });
    }

private:
    DeepStackThread() = default;

    bool start(quint64 bytes)
    {
        const auto page = quint64(sysconf(_SC_PAGESIZE));
        bytes = (bytes + page - 1) / page * page;
        void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        // The lowest page is the guard: an overflow faults rather than writing past the stack.
        mprotect(memory, page, PROT_NONE);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstack(&attributes, memory, bytes);
        m_quit = false;
        const bool started = pthread_create(&m_thread, &attributes, &threadMain, this) == 0;
        pthread_attr_destroy(&attributes);
        if (!started) {
            munmap(memory, bytes);
            return false;
        }
        m_stack = memory;
        m_stackBytes = bytes;
        m_page = page;
        return true;
    }

    void stop()
    {
        if (!m_stack)
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            m_wake.notify_one();
        }
        pthread_join(m_thread, nullptr);
        munmap(m_stack, m_stackBytes);
        m_stack = nullptr;
        m_stackBytes = 0;
    }

    static void *threadMain(void *self)
    {
        t_onDeepStack = true;
        static_cast<DeepStackThread *>(self)->loop();
        return nullptr;
    }

    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_work != nullptr; });
            if (m_quit)
                return;
            lock.unlock();
            (*m_work)();
            releaseDeepPages();
            lock.lock();
            m_work = nullptr;
            m_done.notify_one();
        }
    }

    void releaseDeepPages()
    {
        if (m_stackBytes <= StackKeptBytes + m_page)
            return;
        madvise(static_cast<char *>(m_stack) + m_page, m_stackBytes - StackKeptBytes - m_page,
                MADV_DONTNEED);
    }

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void()> *m_work = nullptr;
    bool m_quit = false;
    pthread_t m_thread {};
    void *m_stack = nullptr;
    quint64 m_stackBytes = 0;
    quint64 m_page = 4096;
};

qsizetype deepestLevel(const MindMap *mindMap)
{
    struct Entry
    {
        const MindMapNode *node;
        qsizetype level;
    };
    QList<Entry> pending;
    for (const auto &theme : mindMap->centralThemes())
        pending.append({theme.get(), 0});
    qsizetype deepest = 0;
    while (!pending.isEmpty()) {
        const Entry entry = pending.takeLast();
        deepest = std::max(deepest, entry.level);
        for (const MindMapNode *child : entry.node->children())
            pending.append({child, entry.level + 1});
    }
    return deepest;
}

void runWithStackFor(MindMap *mindMap, const std::function<void()> &work)
{
    // A walk that is already on the deep stack stays there.
    if (t_onDeepStack) {
        work();
        return;
    }
    const qsizetype levels = deepestLevel(mindMap);
    if (levels < DeepBranchLevels) {
        const bool outer = std::exchange(t_shallowRun, true);
        work();
        t_shallowRun = outer;
        return;
    }
    // The outer bracket keeps change notification on the calling thread.
    mindMap->beginUpdate();
    const quint64 bytes
        = std::min(StackMaxBytes, StackBaseBytes + quint64(levels) * StackBytesPerLevel);
    DeepStackThread::instance().run(bytes, work);
    mindMap->endUpdate();
}

std::unique_ptr<SubLayouter> makeLayouter(LayoutMode mode)
{
    switch (mode) {
    case 2:
        return std::make_unique<NestedHorizontalLayouter>();
    case 3:
        return std::make_unique<NestedVerticalLayouter>();
    case 4:
        return std::make_unique<NestedListLayouter>();
    case 5:
        return std::make_unique<NestedTopDownLayouter>();
    case 6:
        return std::make_unique<NestedLinearLayouter>();
    case 7:
        return std::make_unique<NestedRadialLayouter>();
    case 8:
        return std::make_unique<NestedMatrixLayouter>();
    default:
        // Free form, and out-of-range modes from damaged files: the branch keeps its shape and
        // moves as a whole.
        return std::make_unique<NestedFreeFormLayouter>();
    }
}

// Hulls follow the topics, so they are built once per run rather than on every paint.
void rebuildBranchHulls(MindMap *mindMap)
{
    mindMap->setBranchHulls(MapHullBuilder().buildHullsForMindMap(mindMap));
}

} // namespace

bool connectCTAtEgdes()
{
    return g_connectCTAtEgdes;
}

void setConnectCTAtEgdes(bool atEdges)
{
    g_connectCTAtEgdes = atEdges;
}

NestedNodeLayouter::NestedNodeLayouter(MindMap *mindMap)
    : m_mindMap(mindMap)
{
    const auto &style = mindMap->style();
    m_baselineConnected = style && style->connectionStyle() == 1;
}

NestedNodeLayouter::~NestedNodeLayouter() = default;

bool NestedNodeLayouter::branchesMayRunInParallel() const
{
    return t_shallowRun && m_nestedLayouterCount == 0
        && m_mindMap->nodes().size() >= ParallelBranchesMinimum;
}

SubLayouter *NestedNodeLayouter::layouterForLayoutNode(MindMapNode *node)
{
    if (SubLayouter *layouter = m_layoutersByRoot.value(node))
        return layouter;
    LayoutMode mode = node->layoutMode();
    if (mode == 0)
        mode = cDefaultRootLayoutMode;
    std::unique_ptr<SubLayouter> layouter = makeLayouter(mode);
    layouter->initInRoot(this, node);
    SubLayouter *result = layouter.get();
    m_subLayouters.push_back(std::move(layouter));
    if (node->parent())
        ++m_nestedLayouterCount;
    m_layoutersByRoot.insert(node, result);
    return result;
}

void NestedNodeLayouter::layoutMindMap(MindMap *mindMap)
{
    mindMap->beginUpdate();
    {
        NestedNodeLayouter driver(mindMap);
        // Every run starts from what a load leaves, so that a map laid out after edits is the
        // map its file opens as: some layouters read a field that they or others write only in
        // some modes.
        for (const auto &node : mindMap->nodes()) {
            node->setLayoutOffset(QPointF(0, 0));
            node->setConnectionPoint(QPointF(0, 0));
            node->setAutoLayoutFlow(0);
            node->parentRelation()->relationPath().pathDirection = 0;
        }
        const QList<std::shared_ptr<MindMapNode>> themes = mindMap->centralThemes();
        for (const auto &theme : themes) {
            theme->setAutoLayoutFlow(0);
            SubLayouter *layouter = driver.layouterForLayoutNode(theme.get());
            layouter->measureBranch(theme.get(), 0);
            layouter->layoutBranch(theme.get(), false, QPointF(0, 0), 0);
        }
    }
    rebuildBranchHulls(mindMap);
    mindMap->endUpdate();
}

void NestedNodeLayouter::updateRelationPaths(MindMap *mindMap)
{
    mindMap->beginUpdate();
    {
        NestedNodeLayouter driver(mindMap);
        const QList<std::shared_ptr<MindMapNode>> nodes = mindMap->nodes();
        for (const auto &node : nodes) {
            const LayoutMode mode = node->layoutMode();
            if (mode == 1 || (!node->parent() && mode == 0))
                driver.layouterForLayoutNode(node.get())->updateRelationPaths(node.get());
        }
    }
    rebuildBranchHulls(mindMap);
    mindMap->endUpdate();
}

namespace {

struct CompressEntry
{
    MindMapNode *node;
    LayoutMode inherited;
};

// The mode a topic keeps under the mode it inherits: none where it repeats it or is not allowed.
LayoutMode compressedLayoutMode(LayoutMode mode, LayoutMode inherited)
{
    LayoutMode compressed = mode;
    if (inherited == 7 || inherited == 8 || mode == inherited)
        compressed = 0;
    if (inherited != 1 && compressed == 7)
        compressed = 0;
    return compressed;
}

// With `roots`, the rest of the map is normalised already: a topic that keeps a mode of its own
// passes on what it passed before, so the walk stops there unless a root lies further down.
void compressBelow(QList<CompressEntry> &pending, const QSet<const MindMapNode *> *roots = nullptr,
                   QSet<const MindMapNode *> *walked = nullptr)
{
    // Each child's new mode depends only on its parent's, so the order of the walk is free.
    while (!pending.isEmpty()) {
        const CompressEntry entry = pending.takeLast();
        const LayoutMode inherited = entry.inherited;
        for (MindMapNode *child : entry.node->children()) {
            const LayoutMode mode = child->layoutMode();
            const LayoutMode compressed = compressedLayoutMode(mode, inherited);
            if (compressed != mode)
                child->setDefaultLayoutMode(compressed);
            if (roots && compressed != 0 && compressed == mode && !roots->contains(child))
                continue;
            if (walked)
                walked->insert(child);
            pending.append({child, compressed != 0 ? compressed : inherited});
        }
    }
}

LayoutMode themeLayoutMode(const MindMapNode *theme)
{
    const LayoutMode own = theme->layoutMode();
    return own == 0 ? cDefaultRootLayoutMode : own;
}

} // namespace

void NestedNodeLayouter::compressLayoutModes(MindMap *mindMap)
{
    QList<CompressEntry> pending;
    for (const auto &theme : mindMap->centralThemes())
        pending.append({theme.get(), themeLayoutMode(theme.get())});
    compressBelow(pending);
}

void NestedNodeLayouter::compressLayoutModesOfBranches(const QList<MindMapNode *> &roots)
{
    const QSet<const MindMapNode *> rootSet(roots.cbegin(), roots.cend());
    QSet<const MindMapNode *> walked;
    QList<CompressEntry> pending;
    for (MindMapNode *root : roots) {
        if (walked.contains(root))
            continue;
        walked.insert(root);
        // A theme's own mode stays; below it the walk is that of the whole map.
        if (!root->parent()) {
            pending.append({root, themeLayoutMode(root)});
        } else {
            // The modes above are normalised, so the nearest stored one is what the root inherits.
            const LayoutMode inherited = root->effectiveLayoutMode();
            const LayoutMode mode = root->layoutMode();
            const LayoutMode compressed = compressedLayoutMode(mode, inherited);
            if (compressed != mode)
                root->setDefaultLayoutMode(compressed);
            pending.append({root, compressed != 0 ? compressed : inherited});
        }
        compressBelow(pending, &rootSet, &walked);
    }
}

void NestedNodeLayouter::layoutMindMapStrictHorizontal(MindMap *mindMap)
{
    const QList<std::shared_ptr<MindMapNode>> themes = mindMap->centralThemes();
    if (themes.isEmpty())
        return;
    mindMap->beginUpdate();
    for (const auto &theme : themes)
        theme->setDefaultLayoutMode(2);
    layoutMindMap(mindMap);
    qreal y = 0;
    for (const auto &theme : themes) {
        QList<MindMapNode *> branch;
        theme->collectNodeAndChildrenInArray(branch);
        const QRectF bounds = MindMapNode::boundsOfMindMapNodes(branch, true, true);
        MindMapNode::translateMindMapNodes(branch, 0, y - rectMinY(bounds));
        y += bounds.height() + StackedThemesGap;
    }
    rebuildBranchHulls(mindMap);
    mindMap->endUpdate();
}

bool NestedNodeLayouter::isNodeAutoFlowLTR(const MindMapNode *node)
{
    return !(node->autoLayoutFlow() & 2);
}

bool NestedNodeLayouter::isNodeAutoFlowTopDown(const MindMapNode *node)
{
    return !(node->autoLayoutFlow() & 8);
}

void NestedLayoutEngine::layoutMindMap(MindMap *mindMap)
{
    runWithStackFor(mindMap, [mindMap] { NestedNodeLayouter::layoutMindMap(mindMap); });
}

void NestedLayoutEngine::updateRelationPaths(MindMap *mindMap)
{
    runWithStackFor(mindMap, [mindMap] { NestedNodeLayouter::updateRelationPaths(mindMap); });
}

bool NestedLayoutEngine::updateRelationPathsOfTopics(MindMap *mindMap,
                                                     const QList<MindMapNode *> &moved,
                                                     QSet<MindMapNode *> &touched)
{
    mindMap->beginUpdate();
    const MovedTopicsRouter::Result result
        = MovedTopicsRouter::updateRelationPaths(mindMap, moved, touched);
    if (result == MovedTopicsRouter::RoutedHullsStale)
        runWithStackFor(mindMap, [mindMap] { rebuildBranchHulls(mindMap); });
    mindMap->endUpdate();
    return result != MovedTopicsRouter::Unbounded;
}

bool NestedLayoutEngine::layoutChangedTopics(MindMap *mindMap, const QList<MindMapNode *> &changed,
                                             QSet<MindMapNode *> &touched)
{
    mindMap->beginUpdate();
    bool hullsStale = false;
    const bool laidOut
        = ChangedTopicsLayouter::layoutChangedTopics(mindMap, changed, touched, &hullsStale);
    if (laidOut && hullsStale)
        runWithStackFor(mindMap, [mindMap] { rebuildBranchHulls(mindMap); });
    mindMap->endUpdate();
    return laidOut;
}

bool NestedLayoutEngine::hitTestRearrangeMarker(MindMap *mindMap, MindMapNode *layoutRoot,
                                                MindMapNode *draggedNode,
                                                const QList<MindMapNode *> &rootNodes,
                                                const QPointF &point)
{
    bool settled = RearrangeMarkerHitTester::hitTestRearrangeMarker(mindMap, layoutRoot,
                                                                    draggedNode, rootNodes, point);
    if (!RearrangeMarkerHitTester::lastSearchReachedDepthLimit())
        return settled;
    // A deep branch: search again where the stack fits it, as the layouters do.
    runWithStackFor(mindMap, [&] {
        RearrangeMarkerHitTester::setDepthLimit(0);
        settled = RearrangeMarkerHitTester::hitTestRearrangeMarker(mindMap, layoutRoot, draggedNode,
                                                                   rootNodes, point);
        RearrangeMarkerHitTester::setDepthLimit(DeepBranchLevels);
    });
    return settled;
}

void NestedLayoutEngine::compressLayoutModes(MindMap *mindMap)
{
    NestedNodeLayouter::compressLayoutModes(mindMap);
}

void NestedLayoutEngine::compressLayoutModesOfBranches(MindMap *mindMap,
                                                       const QList<MindMapNode *> &roots)
{
    Q_UNUSED(mindMap)
    NestedNodeLayouter::compressLayoutModesOfBranches(roots);
}

void NestedLayoutEngine::layoutMindMapStrictHorizontal(MindMap *mindMap)
{
    runWithStackFor(mindMap,
                    [mindMap] { NestedNodeLayouter::layoutMindMapStrictHorizontal(mindMap); });
}

void NestedLayoutEngine::positionBranch(MindMapNode *node)
{
    NodeLayouter::positionBranch(node);
}

void NestedLayoutEngine::assignDefaultNodeLocation(MindMapNode *node)
{
    NodeLayouter::assignDefaultNodeLocation(node);
}

void NestedLayoutEngine::assignDefaultSiblingLocation(MindMapNode *node)
{
    NodeLayouter::assignDefaultSiblingLocation(node);
}

void NestedLayoutEngine::assignBrainstormNodeLocation(MindMapNode *node)
{
    NodeLayouter::assignBrainstormNodeLocation(node);
}

void NestedLayoutEngine::avoidOverlap(MindMapNode *node)
{
    NodeLayouter::avoidOverlap(node);
}

void NestedLayoutEngine::layoutSubTree(MindMapNode *node, bool includeNode)
{
    NodeLayouter::layoutSubTree(node, includeNode);
}

QPointF NestedLayoutEngine::newCentralThemeLocation(MindMap *mindMap)
{
    return NodeLayouter::newCentralThemeLocation(mindMap);
}
