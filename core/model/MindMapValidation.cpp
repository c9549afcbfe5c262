// Element-state validation and layout coordination of MindMap: pending changes are worked off
// once, then the map is laid out and its relation paths routed.

#include "core/geometry/MapHull.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/RollUpNotes.h"
#include "core/model/TopicLayoutNotes.h"
#include "core/model/VisualAreaHold.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/interfaces/LayoutModePanelDelegate.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/support/Parallel.h"
#include "core/text/TextMeasureBatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/RectRules.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// From this many topics on, a validation measures their texts in one batch.
constexpr qsizetype BatchMeasuringMinimum = 256;
// Below this many texts to measure, building a window alongside gains too little.
constexpr qsizetype MeasuringAheadMinimum = 1024;

// The per-topic steps of a validation take well under a microsecond: below this many topics a
// piece costs more to hand to another thread, which on busy cores may start late, than it saves.
constexpr qsizetype TopicsPerThread = 8192;

// Tapers follow the line's style and the topic's level only: the lines of the topics and of their
// children get theirs again, and join `touched`.
void retaperLinesOfTopics(const QList<MindMapNode *> &topics, QSet<MindMapNode *> &touched)
{
    for (MindMapNode *node : topics) {
        touched.insert(node);
        for (MindMapNode *child : node->children())
            touched.insert(child);
    }
    for (MindMapNode *node : std::as_const(touched)) {
        if (node->isVisible())
            node->parentRelation()->updatePathTaper();
    }
}

// Keeps every topic where it is; the relation paths follow their ends when they are drawn.
class PositionKeepingLayoutEngine final : public MindMapLayoutEngine
{
public:
    void layoutMindMap(MindMap *) override { }
    void updateRelationPaths(MindMap *) override { }
    void compressLayoutModes(MindMap *) override { }
};

class LayoutModeDelegate final : public LayoutModePanelDelegate
{
public:
    explicit LayoutModeDelegate(MindMap *mindMap)
        : m_mindMap(mindMap)
    { }
    void layoutModeSelected(const NodeLayoutParams &params) override
    {
        m_mindMap->layoutModeSelected(params);
    }

private:
    MindMap *m_mindMap;
};

} // namespace

MindMapLayoutEngine &MindMapLayoutEngine::layoutEngine()
{
    static PositionKeepingLayoutEngine standIn;
    MindMapLayoutEngine *registered = ServiceRegistry<MindMapLayoutEngine>::registered();
    return registered ? *registered : standIn;
}

void MindMapLayoutEngine::layoutMindMapStrictHorizontal(MindMap *mindMap)
{
    const QList<std::shared_ptr<MindMapNode>> themes = mindMap->centralThemes();
    if (themes.isEmpty())
        return;
    mindMap->beginUpdate();
    for (const auto &theme : themes)
        theme->setDefaultLayoutMode(2);
    layoutMindMap(mindMap);
    mindMap->endUpdate();
}

void MindMap::validateElementStates()
{
    validateElementStates(true);
}

void MindMap::validateElementStatesWithoutLayout()
{
    validateElementStates(false);
}

void MindMap::validateElementStates(bool layOut)
{
    // Lays out the topics noted since the last layout and what depends on them, when that can
    // be bounded; false leaves the layout to the whole map's.
    const auto layOutChangedTopicsOnly = [this]() -> bool {
        if (m_autoLayoutLock > 0 || m_autoLayoutBusy)
            return false;
        QList<MindMapNode *> changed;
        if (!topicsToLayOut(this, changed))
            return false;
        m_autoLayoutBusy = true;
        // As the whole map's layout does for every topic; the others are as it left them.
        for (MindMapNode *node : std::as_const(changed)) {
            node->resetStretching();
            node->deferAutoAlignment();
            node->setAutoAlignment(1);
        }
        QSet<MindMapNode *> touched;
        const bool laidOut
            = MindMapLayoutEngine::layoutEngine().layoutChangedTopics(this, changed, touched);
        for (MindMapNode *node : std::as_const(changed))
            node->applyDeferredAutoAlignment();
        if (!laidOut) {
            m_autoLayoutBusy = false;
            return false;
        }
        retaperLinesOfTopics(changed, touched);
        for (const auto &crossLink : std::as_const(m_crossLinks))
            crossLink->updatePathTaper();
        m_autoLayoutBusy = false;
        updateCrossLinkPaths();
        updateNodeGroups();
        recordChanges(cSelectionChanged | cElementToolsChanged);
        m_needsLayout = false;
        allTopicsLaidOut(this);
        return true;
    };
    beginUpdate();
    completeTextsMeasuredAhead();
    if (m_progressDirty)
        updateRollUpProgress();
    // With nothing stale the walk is skipped; what goes stale during it is walked next time.
    if (m_elementStatesPending) {
        m_elementStatesPending = false;
        const bool nested = m_validatingElements;
        m_validatingElements = true;
        const quint32 pass = ++m_validationPass;
        // Validation may add or drop nothing, but a topic's own steps may report back; hold them.
        QList<std::shared_ptr<MindMapNode>> nodes;
        if (m_validateAllTopics) {
            m_validateAllTopics = false;
            for (const auto &listed : std::as_const(m_pendingTopics)) {
                if (const std::shared_ptr<MindMapNode> node = listed.lock())
                    node->m_pendingListed = false;
            }
            m_pendingTopics.clear();
            nodes = m_nodes;
        } else {
            nodes = takePendingTopics(pass);
        }
        // Topic texts that no earlier load measured are measured together on several threads.
        std::unique_ptr<TextMeasureBatch> batch;
        if (nodes.size() >= BatchMeasuringMinimum)
            batch = std::make_unique<TextMeasureBatch>();
        const auto validate = [pass](MindMapNode *node) {
            node->m_validationPass = pass;
            // Most topics hold nothing; asking first spares copying their empty lists.
            if (node->hasContainedElements())
                node->validateContainedElements();
            node->validateNodeState();
            if (ParentRelation *relation = node->parentRelation(); relation->hasContainedElements())
                relation->validateContainedElements();
        };
        for (const auto &node : std::as_const(nodes))
            validate(node.get());
        // Topics that went stale during the pass and had not had their turn yet are worked off
        // with it, as a walk over the whole map reaches them; the others wait for the next one.
        for (qsizetype taken = nodes.size();;) {
            QList<std::shared_ptr<MindMapNode>> more = takePendingTopics(pass);
            if (more.isEmpty())
                break;
            nodes.append(std::move(more));
            for (; taken < nodes.size(); ++taken)
                validate(nodes.at(taken).get());
        }
        if (batch && m_measureTextsAhead && layOut && !nested
            && batch->deferredCount() >= MeasuringAheadMinimum) {
            // The rest of this validation waits for the next one.
            m_measureTextsAhead = false;
            batch->finishInBackground();
            m_textsMeasuredAhead = std::move(batch);
            m_topicsMeasuredAhead = nodes;
            m_validatingElements = nested;
            endUpdate();
            return;
        }
        if (batch)
            batch->finish();
        const QList<std::shared_ptr<CrossLink>> crossLinks = m_crossLinks;
        for (const auto &crossLink : crossLinks)
            crossLink->validateContainedElements();
        m_validatingElements = nested;
    }
    if (layOut && m_needsLayout && !routeMovedTopicsOnly() && !layOutChangedTopicsOnly()) {
        updatePathTapers();
        performAutoLayout();
        updateCrossLinkPaths();
        updateNodeGroups();
    }
    endUpdate();
}

QList<std::shared_ptr<MindMapNode>> MindMap::takePendingTopics(quint32 pass)
{
    QList<std::shared_ptr<MindMapNode>> nodes;
    const QList<std::weak_ptr<MindMapNode>> listed = std::exchange(m_pendingTopics, {});
    nodes.reserve(listed.size());
    QList<std::shared_ptr<MindMapNode>> waiting;
    // Whether the top of a branch is one of the map's topics: a central theme, or a topic taken
    // from its parent that no removal holds, which is looked for once.
    QHash<const MindMapNode *, bool> listedTops;
    const auto isListedTop = [this, &listedTops](const MindMapNode *top) {
        if (m_removedNodes.contains(top) || top == m_nodeBeingDeleted)
            return false;
        if (std::any_of(m_centralThemes.cbegin(), m_centralThemes.cend(),
                        [top](const auto &theme) { return theme.get() == top; }))
            return true;
        const auto known = listedTops.constFind(top);
        if (known != listedTops.cend())
            return known.value();
        const bool listed = std::any_of(m_nodes.cbegin(), m_nodes.cend(),
                                        [top](const auto &node) { return node.get() == top; });
        listedTops.insert(top, listed);
        return listed;
    };
    for (const auto &entry : listed) {
        std::shared_ptr<MindMapNode> node = entry.lock();
        if (!node)
            continue;
        node->m_pendingListed = false;
        // Worked off in this pass already, or not (or no longer) one of this map's topics: it
        // waits for the next validation, which finds it listed.
        bool inMap = node->mindMap() == this && node->m_validationPass != pass;
        if (inMap)
            inMap = isListedTop(node->getRootNode());
        if (inMap)
            nodes.append(std::move(node));
        else if (node->mindMap() == this
                 && (node->m_validationPass == pass || node->m_updateState != 0
                     || node->hasContainedElements()
                     || node->parentRelation()->hasContainedElements()))
            waiting.append(std::move(node));
    }
    for (const auto &node : std::as_const(waiting)) {
        node->m_pendingListed = true;
        m_pendingTopics.append(node);
    }
    return nodes;
}

void MindMap::setNodeEditor(MindMapNodeEditor *editor)
{
    // Validated before the editor hears of it, as a load does.
    if (editor && measuringTextsAhead())
        validateElementStates();
    m_nodeEditor = editor;
}

void MindMap::completeTextsMeasuredAhead()
{
    if (!m_textsMeasuredAhead)
        return;
    const std::unique_ptr<TextMeasureBatch> batch = std::move(m_textsMeasuredAhead);
    // Held until their sizes are in, as the validation that started the measuring held them.
    const QList<std::shared_ptr<MindMapNode>> nodes = std::exchange(m_topicsMeasuredAhead, {});
    const bool nested = m_validatingElements;
    m_validatingElements = true;
    batch->join();
    const QList<std::shared_ptr<CrossLink>> crossLinks = m_crossLinks;
    for (const auto &crossLink : crossLinks)
        crossLink->validateContainedElements();
    m_validatingElements = nested;
}

void MindMap::requestLayout()
{
    m_needsLayout = true;
    invalidateRelationRouting();
    layOutAllTopics(this);
}

void MindMap::invalidateRelationRouting()
{
    m_routeAllRelations = true;
    m_topicsMovedWhileLocked.clear();
}

void MindMap::lockAutoLayout()
{
    // What moved before the drag was never noted: its first step re-routes every line. The drop
    // lays out the whole map, as it always did.
    if (m_autoLayoutLock++ == 0) {
        invalidateRelationRouting();
        layOutAllTopics(this);
    }
}

void MindMap::noteBoundsChanged(MindMapElement *element)
{
    // The routing's own changes, and changes that every line is re-routed for anyway.
    if (m_autoLayoutLock <= 0 || m_autoLayoutBusy || m_routeAllRelations)
        return;
    if (!element || element->elementType() != ElementTypeNode) {
        invalidateRelationRouting();
        return;
    }
    auto *node = static_cast<MindMapNode *>(element);
    if (!m_topicsMovedWhileLocked.contains(node))
        m_topicsMovedWhileLocked.insert(node, node->weak_from_this());
    // Beyond this share of the map, routing the lines one by one saves nothing.
    if (m_topicsMovedWhileLocked.size() > m_nodes.size() / 8 + 16)
        invalidateRelationRouting();
}

bool MindMap::routeMovedTopicsOnly()
{
    if (m_autoLayoutLock <= 0 || m_autoLayoutBusy || m_routeAllRelations)
        return false;
    QList<MindMapNode *> moved;
    moved.reserve(m_topicsMovedWhileLocked.size());
    for (auto it = m_topicsMovedWhileLocked.cbegin(); it != m_topicsMovedWhileLocked.cend(); ++it) {
        // A topic that went away without a structural change being reported.
        if (it.value().expired())
            return false;
        moved.append(it.key());
    }
    QSet<MindMapNode *> touched;
    retaperLinesOfTopics(moved, touched);
    m_autoLayoutBusy = true;
    const bool routed
        = MindMapLayoutEngine::layoutEngine().updateRelationPathsOfTopics(this, moved, touched);
    m_autoLayoutBusy = false;
    if (!routed)
        return false;
    m_topicsMovedWhileLocked.clear();
    const auto touches = [&touched](const MindMapNode *node) {
        return node && touched.contains(const_cast<MindMapNode *>(node));
    };
    for (const auto &crossLink : std::as_const(m_crossLinks)) {
        if (touches(crossLink->sourceNode()) || touches(crossLink->targetNode())) {
            crossLink->updatePathTaper();
            crossLink->updatePath();
        }
    }
    for (const auto &group : std::as_const(m_nodeGroups)) {
        const QList<std::shared_ptr<MindMapNode>> &members = group->nodes();
        if (std::any_of(members.cbegin(), members.cend(),
                        [&touches](const auto &member) { return touches(member.get()); }))
            group->updateBounds();
    }
    return true;
}

void MindMap::updateRollUpProgress()
{
    // A roll-up follows its children only: the topics whose task states or children changed
    // and the topics above them are recomputed, children first.
    QList<MindMapNode *> changed;
    if (topicsToRollUp(this, changed) && topicsToLayOut(this, changed)) {
        QHash<MindMapNode *, qsizetype> depths;
        for (MindMapNode *node : std::as_const(changed)) {
            QList<MindMapNode *> chain;
            for (MindMapNode *up = node; up && !depths.contains(up); up = up->parent())
                chain.append(up);
            if (chain.isEmpty())
                continue;
            const MindMapNode *top = chain.constLast()->parent();
            qsizetype depth = top ? depths.value(const_cast<MindMapNode *>(top)) + 1 : 0;
            for (qsizetype i = chain.size() - 1; i >= 0; --i, ++depth)
                depths.insert(chain.at(i), depth);
        }
        QList<std::pair<qsizetype, MindMapNode *>> order;
        order.reserve(depths.size());
        for (auto it = depths.cbegin(); it != depths.cend(); ++it)
            order.append({it.value(), it.key()});
        std::sort(order.begin(), order.end(),
                  [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[depth, node] : std::as_const(order))
            updateTopicRollUp(node, m_autoRollUpDetection);
    } else {
        const QList<std::shared_ptr<MindMapNode>> themes = m_centralThemes;
        for (const auto &theme : themes)
            theme->updateRollUpProgress(m_autoRollUpDetection);
    }
    // The roll-up's own changes are no news to the next one.
    allTopicsRolledUp(this);
    m_progressDirty = false;
}

void MindMap::updatePathTapers()
{
    // Hidden lines are not drawn; they get their taper with the layout that shows them.
    // A taper may ask for its topic's level, and asking fills the level caches of the topics
    // above: they are filled first, so that the lines can be worked out on several threads.
    for (const auto &node : std::as_const(m_nodes)) {
        if (node->isVisible() && !node->isLevelKnown())
            node->nodeLevel();
    }
    forRangesInParallel(m_nodes.size(), TopicsPerThread, [this](qsizetype begin, qsizetype end) {
        for (qsizetype index = begin; index < end; ++index) {
            MindMapNode *node = m_nodes.at(index).get();
            if (node->isVisible())
                node->parentRelation()->updatePathTaper();
        }
    });
    for (const auto &crossLink : std::as_const(m_crossLinks))
        crossLink->updatePathTaper();
}

void MindMap::updateCrossLinkPaths()
{
    for (const auto &crossLink : std::as_const(m_crossLinks))
        crossLink->updatePath();
}

void MindMap::updateNodeGroups()
{
    for (const auto &group : std::as_const(m_nodeGroups))
        group->updateBounds();
}

void MindMap::performAutoLayout()
{
    if (m_autoLayoutBusy)
        return;
    m_autoLayoutBusy = true;
    MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
    if (m_autoLayoutLock > 0) {
        // The full layout waits until the drag that holds the lock ends.
        engine.updateRelationPaths(this);
        m_routeAllRelations = false;
        m_topicsMovedWhileLocked.clear();
    } else {
        // Each topic changes only itself and its nested labels here. The text alignment, which
        // asks the topic's style, follows the automatic alignment after the layout has set it.
        const auto eachTopic = [this](const std::function<void(MindMapNode *)> &step) {
            forRangesInParallel(m_nodes.size(), TopicsPerThread,
                                [this, &step](qsizetype begin, qsizetype end) {
                                    for (qsizetype index = begin; index < end; ++index)
                                        step(m_nodes.at(index).get());
                                });
        };
        eachTopic([](MindMapNode *node) {
            node->resetStretching();
            node->deferAutoAlignment();
            node->setAutoAlignment(1);
        });
        engine.layoutMindMap(this);
        eachTopic([](MindMapNode *node) { node->applyDeferredAutoAlignment(); });
        recordChanges(cSelectionChanged | cElementToolsChanged);
        m_needsLayout = false;
        allTopicsLaidOut(this);
    }
    m_autoLayoutBusy = false;
}

void MindMap::setAutoNumberStyle(qint32 style)
{
    if (style == m_autoNumberStyle)
        return;
    m_autoNumberStyle = style;
    if (m_loadingState != 0)
        return;
    invalidateAutoNumberPaths();
    markModified();
}

void MindMap::setAutoRollUpDetection(bool detection)
{
    if (detection == m_autoRollUpDetection)
        return;
    m_autoRollUpDetection = detection;
    if (m_loadingState != 0)
        return;
    beginUpdate();
    m_progressDirty = true;
    rollUpAllTopics(this);
    recordChanges(cHierarchyChanged | cMindMapChanged);
    endUpdate();
    markModified();
}

void MindMap::changeLayoutMode()
{
    cancelEditorModes();
    MindMapNode *node = selectedNode();
    ModelDialogs *dialogs = ServiceRegistry<ModelDialogs>::registered();
    if (!node || !dialogs)
        return;
    if (!m_layoutModeDelegate)
        m_layoutModeDelegate = std::make_shared<LayoutModeDelegate>(this);
    LayoutModeContext context;
    context.effectiveMode = node->effectiveLayoutMode();
    context.viewMode = hasMultipleSelection() ? 1 : 0;
    dialogs->selectLayoutModeWithDelegate(m_layoutModeDelegate.get(),
                                          NodeLayoutParams::createWithNode(*node), context);
}

void MindMap::layoutModeSelected(const NodeLayoutParams &params)
{
    cancelEditorModes();
    const QList<MindMapElement *> topics = selection(ElementTypeNode);
    if (topics.isEmpty())
        return;
    beginUpdate();
    prepareUndoableOperation(localized("action_layout"));
    for (MindMapElement *element : topics)
        static_cast<MindMapNode *>(element)->setLayout(params);
    hierarchyChanged();
    endUpdate();
}

namespace {

// The parts of the picture that are not topics: hulls, cross-links and groups.
void addOtherParts(const MindMap *map, bool includeHidden, AreaEdges &area)
{
    if (!includeHidden) {
        // The hulls reach out to hidden topics' lines and markers: they belong to the picture.
        for (const auto &hull : map->branchHulls()) {
            const QList<QPointF> &points = hull->points();
            if (points.isEmpty())
                continue;
            QPointF low = points.constFirst();
            QPointF high = low;
            for (const QPointF &point : points) {
                low = QPointF(std::min(low.x(), point.x()), std::min(low.y(), point.y()));
                high = QPointF(std::max(high.x(), point.x()), std::max(high.y(), point.y()));
            }
            const double stroke = hull->strokeWidth();
            area.add(rectInset(QRectF(low, high), -stroke, -stroke));
        }
    }
    for (const auto &crossLink : map->crossLinks()) {
        if (!includeHidden && !crossLink->isVisible())
            continue;
        area.add(crossLink->unionContainedElementBounds(QRectF()));
        area.add(crossLink->unionCustomRelationPath(QRectF()));
    }
    for (const auto &group : map->nodeGroups()) {
        if (includeHidden || group->isVisible())
            area.add(group->bounds());
    }
}

// A hidden topic still shows its line and the marker that brings it back, wherever it lies.
AreaEdges topicsPart(const BranchArea &topics, bool includeHidden)
{
    if (includeHidden)
        return topics.all;
    AreaEdges area = topics.shown;
    area.add(topics.hiddenMarks);
    return area;
}

struct KeptVisualArea
{
    const MindMap *map = nullptr;
    bool includeHidden = false;
    quint64 revision = 0;
    std::array<qsizetype, 4> counts {};
    QRectF area;
};

thread_local int visualAreaHolds = 0;
thread_local QList<KeptVisualArea> keptVisualAreas;

} // namespace

VisualAreaHold::VisualAreaHold()
{
    ++visualAreaHolds;
}

VisualAreaHold::~VisualAreaHold()
{
    if (--visualAreaHolds == 0)
        keptVisualAreas.clear();
}

QRectF MindMap::measureVisualArea(bool includeHidden) const
{
    BranchArea topics;
    for (const auto &node : m_nodes) {
        topics.add(node->topicArea());
    }
    AreaEdges area = topicsPart(topics, includeHidden);
    addOtherParts(this, includeHidden, area);
    return area.rect();
}

BranchArea MindMap::branchAreaOf(MindMapNode *root) const
{
    const std::lock_guard lock(m_keptAreaMutex);
    return root->branchArea();
}

bool MindMap::topicsNear(const QRectF &rect, QList<MindMapNode *> &found) const
{
    const std::lock_guard lock(m_keptAreaMutex);
    const auto reaches = [&rect](const BranchArea &area) {
        return !area.boundsKnown || !area.bounds.isBeside(rect);
    };
    qsizetype topics = 0;
    QList<MindMapNode *> pending;
    for (const auto &theme : m_centralThemes) {
        const BranchArea area = theme->branchArea();
        topics += area.topics;
        if (reaches(area))
            pending.append(theme.get());
    }
    if (topics != m_nodes.size())
        return false;
    // The themes' areas are brought up to date above, so every branch below keeps its own.
    while (!pending.isEmpty()) {
        MindMapNode *node = pending.takeLast();
        found.append(node);
        for (MindMapNode *child : node->children()) {
            if (child->children().isEmpty())
                found.append(child);
            else if (reaches(child->branchArea()))
                pending.append(child);
        }
    }
    return true;
}

QRectF MindMap::keptVisualArea(bool includeHidden) const
{
    AreaEdges area;
    {
        const std::lock_guard lock(m_keptAreaMutex);
        BranchArea topics;
        for (const auto &theme : m_centralThemes) {
            topics.add(theme->branchArea());
        }
        // Topics outside the themes' branches, as while a branch is being removed or a map read.
        if (topics.topics != m_nodes.size())
            return measureVisualArea(includeHidden);
        area = topicsPart(topics, includeHidden);
    }
    addOtherParts(this, includeHidden, area);
    return area.rect();
}

QRectF MindMap::getVisualArea(bool includeHidden) const
{
    if (visualAreaHolds == 0)
        return keptVisualArea(includeHidden);
    const quint64 revision = GeometryRevision::current();
    const std::array<qsizetype, 4> counts {m_nodes.size(), m_crossLinks.size(), m_nodeGroups.size(),
                                           m_branchHulls.size()};
    for (const KeptVisualArea &kept : std::as_const(keptVisualAreas)) {
        if (kept.map == this && kept.includeHidden == includeHidden && kept.revision == revision
            && kept.counts == counts)
            return kept.area;
    }
    const QRectF area = keptVisualArea(includeHidden);
    keptVisualAreas.removeIf([this, includeHidden](const KeptVisualArea &kept) {
        return kept.map == this && kept.includeHidden == includeHidden;
    });
    keptVisualAreas.append({this, includeHidden, revision, counts, area});
    return area;
}

QSizeF MindMap::imageExportSize() const
{
    const QRectF area = getVisualArea(false);
    return {area.width() + 60, area.height() + 60};
}

MindMapElement *MindMap::hitTestNodes(const QPointF &point, const CompositeElement *excluded,
                                      bool includeContainedElements) const
{
    // Later central themes are drawn over earlier ones.
    for (qsizetype i = m_centralThemes.size() - 1; i >= 0; --i) {
        if (MindMapElement *hit
            = m_centralThemes.at(i)->performHitTest(point, excluded, includeContainedElements))
            return hit;
    }
    return nullptr;
}

MindMapNode *MindMap::hitTestNodes(const QPointF &point, const CompositeElement *excluded) const
{
    MindMapElement *hit = hitTestNodes(point, excluded, false);
    return hit && hit->elementType() == ElementTypeNode ? static_cast<MindMapNode *>(hit) : nullptr;
}

MindMapElement *MindMap::hitTestRelations(const QPointF &point) const
{
    for (const auto &crossLink : m_crossLinks) {
        if (MindMapElement *hit = crossLink->performHitTest(point))
            return hit;
    }
    for (const auto &node : m_nodes) {
        if (MindMapElement *hit = node->parentRelation()->performHitTest(point))
            return hit;
    }
    return nullptr;
}

MindMapNode *MindMap::hitTestMarkerTools(const QPointF &point) const
{
    for (qsizetype i = m_centralThemes.size() - 1; i >= 0; --i) {
        if (MindMapNode *hit = m_centralThemes.at(i)->performMarkerHitTest(point))
            return hit;
    }
    return nullptr;
}

MindMapElement *MindMap::hitTestNodeGroups(const QPointF &point) const
{
    for (qsizetype i = m_nodeGroups.size() - 1; i >= 0; --i) {
        if (MindMapElement *hit = m_nodeGroups.at(i)->performHitTest(point))
            return hit;
    }
    return nullptr;
}
