// Undo and redo put the map back to a snapshot. Changes to some topics' own elements read only
// those topics again; every other topic, with its measured size and style, stays as it is.
// Anything more falls back to the full reload of the snapshot. Both, and every load, end through
// the one completion of the model (MindMapLoading.cpp).

#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/OvmxTopicOrder.h"
#include "core/formats/OvmxUndoState.h"
#include "core/formats/OvmxUndoStateDiff.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapEditorScrollState.h"
#include "core/model/RollUpNotes.h"
#include "core/model/TopicLayoutNotes.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/styles/StyleSheet.h"
#include "core/support/Parallel.h"
#include "platform/foundation/UndoManager.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Topics a thread numbers at least at a time.
constexpr qsizetype TopicsPerNumbering = 4096;

// Ids as a full load leaves them, from `begin` to `end`: each topic's place, and its parent's
// place as written. A big map's topics are numbered on several threads.
template<class Places>
void numberTopicsIn(const QList<MindMapNode *> &ordered, const Places &parents, qsizetype begin,
                    qsizetype end)
{
    forRangesInParallel(end - begin, TopicsPerNumbering, [&](qsizetype first, qsizetype last) {
        for (qsizetype index = begin + first; index < begin + last; ++index) {
            ordered.at(index)->setId(index);
            ordered.at(index)->setParentId(parents.at(index));
        }
    });
}

using TopicList = QList<std::shared_ptr<MindMapNode>>;

// How the list of topics becomes `ordered` when they differ by a few topics only: per place in
// `ordered`, the topics to pass over in the list before it (or -1, to put the topic in), for
// the places that differ; false when too many do.
bool planPatchInOrder(const TopicList &nodes, const QList<MindMapNode *> &ordered,
                      std::vector<std::pair<qsizetype, qsizetype>> &edits)
{
    constexpr qsizetype Window = 8;
    constexpr std::size_t MostEdits = 8;
    qsizetype at = 0;
    for (qsizetype index = 0; index < ordered.size(); ++index, ++at) {
        MindMapNode *node = ordered.at(index);
        if (at < nodes.size() && nodes.at(at).get() == node)
            continue;
        qsizetype passed = -1;
        for (qsizetype k = at + 1; k < nodes.size() && k <= at + Window && passed < 0; ++k) {
            if (nodes.at(k).get() == node)
                passed = k - at;
        }
        if (edits.size() == MostEdits)
            return false;
        edits.emplace_back(index, passed);
        at = passed < 0 ? at - 1 : at + passed;
    }
    return true;
}

// The list of topics put in that order in place, topic by topic: no topic's count changes but
// those that come or go. What is passed over is held in `passed` until the caller is done.
bool patchInOrder(TopicList &nodes, const QList<MindMapNode *> &ordered, TopicList &passed)
{
    std::vector<std::pair<qsizetype, qsizetype>> edits;
    if (!planPatchInOrder(nodes, ordered, edits))
        return false;
    for (const auto &[index, count] : edits) {
        if (count < 0) {
            nodes.insert(
                index,
                std::static_pointer_cast<MindMapNode>(ordered.at(index)->shared_from_this()));
            continue;
        }
        for (qsizetype k = 0; k < count; ++k)
            passed.append(std::move(nodes[index + k]));
        nodes.remove(index, count);
    }
    for (qsizetype k = ordered.size(); k < nodes.size(); ++k)
        passed.append(std::move(nodes[k]));
    nodes.resize(ordered.size());
    return true;
}

} // namespace

// The phases of one reload, in the order reloadChangedTopics runs them; each reads what the
// earlier ones left.
struct MindMap::TopicReload final : MindMap::PartialLoad
{
    TopicReload(MindMap &map, const OvmxUndoStateDiff &diff)
        : map(map)
        , diff(diff)
        , reader(&map)
    { }

    // Whether the snapshots allow a reload of topics alone; the map is not touched yet.
    // `current` is the state of the map as it stands.
    bool parse(const MindMapUndoState &current);
    // Reads the changed topics and puts them in the tree, in the place of their predecessors or
    // where the target's tree holds them.
    void placeFreshTopics();
    // The topics read again were put in the tree past the marks a change leaves: their new
    // ancestors learn of them as of a topic added, or a repaint that measures only the marked
    // branches would keep no box for them, or a stale one of a topic that had the address.
    void markFreshInTree();
    // In a changed tree: the map's themes as the target lists them.
    void placeThemes();
    void readRelations();
    // Kept topics whose location the layout starts from take the one a load reads from their
    // unchanged pieces.
    void loadKeptLocations();
    void moveTopics();
    void numberTopics();
    // Kept topics whose place among their siblings, or whose theme's, changed take new numbers.
    void renumberTopics() override;
    // Each new topic is completed like a loaded one: visibility, style and inherited colours.
    void completeFreshTopics() override;
    // Visibility of the branch below, as MindMapNode::updateChildrenVisibility() sets it, noting
    // a kept topic that shows or hides.
    void updateVisibilityBelow(MindMapNode *node, const QSet<const MindMapNode *> &read);
    // Lays out only what changed, when the rest of the map stands as it was laid out.
    void layOutWhatChanged() override;
    bool compressLayoutModes() override;
    // Whether a topic read again arranges its branch otherwise than its predecessor did: the
    // kept topics below it take another place, flow and alignment.
    bool layoutModesChanged() const;
    // The topic that a topic read again replaces, to compare with: its predecessor in the same
    // tree, or in a changed tree the one that stood in its place with the same kept children.
    const MindMapNode *predecessor(qsizetype freshIndex) const;
    // The place in the current snapshot of the target's topic at `index`, kept or replaced;
    // -1 for a topic new to the tree.
    qsizetype earlierIndex(qsizetype index) const;

    MindMap &map;
    const OvmxUndoStateDiff &diff;
    OvmxMindMapReader reader;
    // The topics in writing order: as the current snapshot holds them, and after placing, as the
    // target does.
    QList<MindMapNode *> ordered;
    // Where each topic hung and whether it showed, by its place in the current snapshot.
    QList<MindMapNode *> earlierTopics;
    // Kept topics below topics read again, with the parents they had: only these may stand
    // below another parent or start their lines elsewhere. Kept topics below kept parents stay
    // with them (OvmxUndoStateDiff follows no other move).
    struct KeptChild
    {
        MindMapNode *node;
        // In a changed tree, its place in the target.
        qsizetype index;
        const MindMapNode *earlierParent;
    };
    QList<KeptChild> keptBelowFresh;
    // A kept topic shows or hides: only branches below topics read again may.
    bool keptVisibilityChanged = false;
    QList<MindMapNode *> fresh;
    QList<std::shared_ptr<MindMapNode>> released;
    // The state of the map as it stood before the reload.
    const OvmxUndoState *currentState = nullptr;
    // Kept topics whose location changed to the one a load reads.
    QList<MindMapNode *> relocated;
    // In a changed tree, per topic read again: the one it replaces (see predecessor()).
    std::vector<const MindMapNode *> replaced;
    // Kept topics whose children changed.
    QList<MindMapNode *> renumbered;
    bool themesChanged = false;
    // A layout still owed for earlier changes is not bounded by this one's.
    bool laidOut = false;

    // The relinking of MindMap::relinkChangedBranches, step by step.
    struct BranchRelink;
};

void MindMap::reloadFromUndoState(const MindMapUndoState &state, const MindMapUndoState &current)
{
    if (!current.isNull() && reloadChangedTopics(state, current))
        return;
    // The whole document, made from the state's pieces only now.
    const QByteArray document = state.bytes();
    beginLoading(ReloadingUndoState);
    OvmxMindMapReader::loadMindMap(this, document);
    loadingCompleted();
}

bool MindMap::reloadChangedTopics(const MindMapUndoState &state, const MindMapUndoState &current)
{
    const std::optional<OvmxUndoStateDiff> diff = OvmxUndoStateDiff::compare(state, current);
    if (!diff)
        return false;
    TopicReload reload(*this, *diff);
    if (!reload.parse(current))
        return false;
    // From here on the map changes, inside the cycle a full load opens and closes.
    beginLoadCycle(ReloadingUndoState);
    dropTransientState();
    reload.reader.readTopicReloadFrame();
    reload.placeFreshTopics();
    reload.markFreshInTree();
    reload.readRelations();
    reload.loadKeptLocations();
    reload.moveTopics();
    reload.numberTopics();
    reload.reader.restoreSelection();
    completeLoading(&reload);
    // The next snapshot starts from the state's own pieces and order.
    OvmxMindMapWriter::keepReloadedOrder(this, state, reload.ordered);
    return true;
}

bool MindMap::TopicReload::parse(const MindMapUndoState &current)
{
    // The current state was written from this very order, which its writer keeps while the
    // tree stays as it was. Each topic takes its place as its id, as a full load numbers it; in
    // a changed tree numberTopics() numbers the places from the first change on.
    QList<qint64> parents;
    if (!OvmxMindMapWriter::keptUndoOrder(&map, current, ordered, parents))
        OvmxTopicOrder::collect(&map, ordered, parents);
    currentState = dynamic_cast<const OvmxUndoState *>(current.data());
    if (!currentState || ordered.size() != diff.currentTopicCount()
        || ordered.size() != map.m_nodes.size() || parents.size() != ordered.size())
        return false;
    numberTopicsIn(ordered, parents, 0,
                   diff.structureChanged() ? std::min(diff.leadingSame(), ordered.size())
                                           : ordered.size());
    if (!reader.parseTopicReload(diff.head(), diff.changedElements(), diff.changedTopics().size(),
                                 diff.movedElements(), diff.movedTopics().size(), diff.tail()))
        return false;
    laidOut = !map.m_needsLayout;
    return true;
}

void MindMap::TopicReload::placeFreshTopics()
{
    fresh = reader.readTopicReloadNodes();
    // A kept topic that shows or hides, or a kept branch that moves, takes the whole map's
    // layout.
    earlierTopics = ordered;
    if (!diff.structureChanged()) {
        map.replaceTopicsInPlace(ordered, fresh, diff, released);
        // Each new topic took its predecessor's children.
        const QSet<const MindMapNode *> read(fresh.cbegin(), fresh.cend());
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            for (MindMapNode *child : fresh.at(i)->children()) {
                if (!read.contains(child))
                    keptBelowFresh.append({child, -1, released.at(i).get()});
            }
        }
        for (const auto &old : std::as_const(released))
            old->detachForTeardown();
        return;
    }
    // The target's kept topics below topics read again; those before the first change stand
    // below kept ones.
    const QList<qsizetype> &keptFrom = diff.keptFrom();
    const QList<qsizetype> &targetParents = diff.targetParents();
    for (qsizetype index = diff.leadingSame(); index < keptFrom.size(); ++index) {
        const qsizetype from = keptFrom.at(index);
        const qsizetype parent = targetParents.at(index);
        if (from >= 0 && parent >= 0 && keptFrom.at(parent) < 0) {
            MindMapNode *node = earlierTopics.at(from);
            keptBelowFresh.append({node, index, node->parent()});
        }
    }
    // Read again where another stood: that one's children, to tell whether the kept ones stay.
    std::vector<QList<MindMapNode *>> replacedChildren(size_t(fresh.size()));
    for (qsizetype i = 0; i < fresh.size() && i < diff.replacedFrom().size(); ++i) {
        if (const qsizetype from = diff.replacedFrom().at(i); from >= 0)
            replacedChildren[size_t(i)] = earlierTopics.at(from)->children();
    }
    ordered = map.placeTopicsInTree(ordered, fresh, diff, released, renumbered);
    const QSet<const MindMapNode *> read(fresh.cbegin(), fresh.cend());
    replaced.assign(size_t(fresh.size()), nullptr);
    for (qsizetype i = 0; i < fresh.size() && i < diff.replacedFrom().size(); ++i) {
        const qsizetype from = diff.replacedFrom().at(i);
        if (from < 0)
            continue;
        const QList<MindMapNode *> &earlier = replacedChildren[size_t(i)];
        const auto &children = fresh.at(i)->children();
        if (std::all_of(children.cbegin(), children.cend(), [&](const MindMapNode *child) {
                return read.contains(child) || earlier.contains(child);
            }))
            replaced[size_t(i)] = earlierTopics.at(from);
    }
    // Their children were relinked in place, past the marks of a topic's own changes.
    for (MindMapNode *node : std::as_const(renumbered))
        node->geometryChanged();
    for (const auto &old : std::as_const(released))
        old->detachForTeardown();
    placeThemes();
}

void MindMap::TopicReload::markFreshInTree()
{
    for (MindMapNode *node : std::as_const(fresh)) {
        // A mark stops at an ancestor that carries it already: the parent first, then the topic,
        // which may carry the revision from being read.
        if (MindMapNode *parent = node->parent())
            parent->geometryChanged();
        node->geometryChanged();
    }
}

void MindMap::TopicReload::placeThemes()
{
    // The themes in writing order: whether they stayed, or only some were read again in their
    // places, which leaves the others' numbers as they were.
    QList<qsizetype> themes;
    for (qsizetype index = 0; index < ordered.size(); ++index) {
        if (diff.targetParents().at(index) < 0)
            themes.append(index);
    }
    bool sameThemes = themes.size() == map.m_centralThemes.size();
    bool replacedThemes = sameThemes;
    for (qsizetype i = 0; i < themes.size() && replacedThemes; ++i) {
        const MindMapNode *theme = ordered.at(themes.at(i));
        const MindMapNode *earlier = map.m_centralThemes.at(i).get();
        if (theme == earlier)
            continue;
        sameThemes = false;
        const qsizetype from = earlierIndex(themes.at(i));
        replacedThemes = from >= 0 && earlierTopics.at(from) == earlier;
    }
    if (sameThemes)
        return;
    if (replacedThemes) {
        for (qsizetype i = 0; i < themes.size(); ++i)
            map.m_centralThemes[i] = std::static_pointer_cast<MindMapNode>(
                ordered.at(themes.at(i))->shared_from_this());
        return;
    }
    map.rethinkCentralThemes();
    themesChanged = true;
}

const MindMapNode *MindMap::TopicReload::predecessor(qsizetype freshIndex) const
{
    if (!diff.structureChanged())
        return released.at(freshIndex).get();
    return freshIndex < qsizetype(replaced.size()) ? replaced[size_t(freshIndex)] : nullptr;
}

qsizetype MindMap::TopicReload::earlierIndex(qsizetype index) const
{
    if (const qsizetype from = diff.keptFrom().at(index); from >= 0)
        return from;
    const auto &changed = diff.changedTopics();
    const auto found = std::lower_bound(changed.cbegin(), changed.cend(), index);
    if (found == changed.cend() || *found != index)
        return -1;
    const qsizetype freshIndex = found - changed.cbegin();
    return predecessor(freshIndex) ? diff.replacedFrom().at(freshIndex) : -1;
}

void MindMap::TopicReload::renumberTopics()
{
    // A theme's number depends on the other themes.
    if (themesChanged) {
        map.invalidateAutoNumberPaths();
        return;
    }
    // While the themes stay, only the branches whose place among their siblings may have changed
    // take new numbers, as after the edit itself: the children of kept topics whose children
    // changed, and of topics read again, below which kept topics may stand elsewhere.
    for (const QList<MindMapNode *> *topics : {&renumbered, &fresh}) {
        for (MindMapNode *node : *topics) {
            if (!node->children().isEmpty())
                node->childrenRenumbered(0, node->children().size() - 1);
        }
    }
}

void MindMap::TopicReload::readRelations()
{
    // A map without relations and groups writes none, so the target has none either: nothing
    // names the topics that moved in the list.
    const bool noRelations
        = diff.sameRelationBytes() && map.m_crossLinks.isEmpty() && map.m_nodeGroups.isEmpty();
    if (!diff.relationsChanged() || noRelations) {
        // The groups stay, but for those left without members: no snapshot holds them.
        map.m_nodeGroups.removeIf([](const auto &group) { return group->nodes().isEmpty(); });
        return;
    }
    map.unhookCrossLinks();
    reader.readTopicReloadRelations(ordered);
    map.checkCrossLinksIntegrity();
}

void MindMap::TopicReload::loadKeptLocations()
{
    // A location between two hundredths is written rounded: a load of the same piece starts
    // from the rounded one, and so does a topic kept with it. Only the pieces written from such
    // locations are looked at.
    QList<MindMapNode *> candidates;
    qsizetype base = 0;
    for (const auto &run : currentState->runs()) {
        for (const qint32 piece : run->offGrid) {
            if (base + piece < earlierTopics.size())
                candidates.append(earlierTopics.at(base + piece));
        }
        base += qsizetype(run->pieces.size());
    }
    if (candidates.isEmpty())
        return;
    QSet<const MindMapNode *> gone;
    for (const auto &node : std::as_const(released))
        gone.insert(node.get());
    // The layout places the others, whatever their location, as it places them after a load;
    // but it moves a free-form branch from where its topic stands, children and all.
    const auto locationIsKept = [](const MindMapNode *node) {
        return !node->parent() || !node->parent()->isAutoLayout() || !node->isAutoLayout()
            || (node->layoutMode() == 1 && !node->children().isEmpty());
    };
    for (MindMapNode *node : std::as_const(candidates)) {
        if (gone.contains(node) || !locationIsKept(node))
            continue;
        const QPointF location = reader.locationAsLoaded(node->m_location);
        if (location == node->m_location)
            continue;
        node->m_location = location;
        node->geometryChanged();
        // The same bytes, from another value: its piece is written again with the next state.
        node->savedFormChanged();
        relocated.append(node);
    }
}

void MindMap::TopicReload::moveTopics()
{
    // Topics that only moved keep everything but their location, which a load reads as it is
    // written; the layout that follows starts from it.
    const QList<QPointF> locations = reader.readTopicReloadLocations();
    for (qsizetype i = 0; i < locations.size() && i < diff.movedTopics().size(); ++i) {
        MindMapNode *node = ordered.at(diff.movedTopics().at(i));
        node->m_location = locations.at(i);
        node->geometryChanged();
        node->savedFormChanged();
    }
}

void MindMap::TopicReload::numberTopics()
{
    // Ids as a full load leaves them: the place in the snapshot. Parents come first. In the same
    // tree only the topics read again take the places of their predecessors, whose children
    // already name that place; otherwise the places from the first change on move.
    const auto number = [](MindMapNode *node, qsizetype index) {
        node->setId(index);
        node->setParentId(node->parent() ? node->parent()->id() : -1);
    };
    if (!diff.structureChanged()) {
        for (const qsizetype index : diff.changedTopics())
            number(ordered.at(index), index);
    } else {
        numberTopicsIn(ordered, diff.targetParents(), diff.leadingSame(), ordered.size());
    }
    if (reader.mainCentralThemeId() >= 0 && reader.mainCentralThemeId() < ordered.size()) {
        MindMapNode *theme = ordered.at(reader.mainCentralThemeId());
        if (!theme->parent())
            map.setMainCentralTheme(theme);
    }
}

void MindMap::TopicReload::completeFreshTopics()
{
    // Its branch follows each new topic: visibility, inherited colours and levels come from the
    // parent.
    for (MindMapNode *node : std::as_const(fresh)) {
        // A hidden theme is shown as it is completed, and so is its branch.
        if (!node->parent() && node->isHidden())
            keptVisibilityChanged = true;
        node->loaded();
    }
    const QSet<const MindMapNode *> read(fresh.cbegin(), fresh.cend());
    const std::shared_ptr<StyleSheet> sheet = map.m_styleSheet;
    // The topics whose whole branch was styled again, and whether a topic lies in such a branch,
    // kept per topic so that a deep branch is climbed once and not once for each of its topics.
    QSet<const MindMapNode *> restyled;
    QHash<const MindMapNode *, bool> inRestyled;
    const auto hasRestyledAncestor = [&restyled, &inRestyled](const MindMapNode *node) {
        QList<const MindMapNode *> climbed;
        bool below = false;
        for (const MindMapNode *up = node->parent(); up; up = up->parent()) {
            if (restyled.contains(up)) {
                below = true;
                break;
            }
            if (const auto known = inRestyled.constFind(up); known != inRestyled.cend()) {
                below = known.value();
                break;
            }
            climbed.append(up);
        }
        for (const MindMapNode *up : std::as_const(climbed))
            inRestyled.insert(up, below);
        return below;
    };
    // New topics come parents first; the branch of one whose visibility was walked holds the
    // new topics below it, which need no walk of their own.
    QSet<const MindMapNode *> visibilityWalked;
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        MindMapNode *node = fresh.at(i);
        // A topic new to the tree has no predecessor to compare with.
        const MindMapNode *old = predecessor(i);
        MindMapNode *parent = node->parent();
        if (parent && visibilityWalked.contains(parent)) {
            visibilityWalked.insert(node);
        } else {
            if (parent)
                node->storeVisible(parent->isVisible() && !parent->collapsed()
                                   && !node->isHidden());
            // The branch below shows or hides only when the topic opens or closes.
            if (!old
                || (node->isVisible() && !node->collapsed())
                    != (old->isVisible() && !old->collapsed())) {
                updateVisibilityBelow(node, read);
                visibilityWalked.insert(node);
            }
        }
        // A branch below another new topic that was styled whole is styled with that one; a new
        // topic below one whose colours stayed is styled on its own.
        if (!sheet || hasRestyledAncestor(node))
            continue;
        if (!old) {
            sheet->applyStyleToSubTree(node);
            restyled.insert(node);
            continue;
        }
        sheet->applyStyleToTopic(node);
        // The branch below inherits only the colours.
        if (node->colorSchemeFillColor() != old->colorSchemeFillColor()
            || node->colorSchemeStrokeColor() != old->colorSchemeStrokeColor()
            || node->colorSchemeTextColor() != old->colorSchemeTextColor()) {
            for (MindMapNode *child : node->children())
                sheet->applyStyleToSubTree(child);
            restyled.insert(node);
        }
    }
}

void MindMap::TopicReload::updateVisibilityBelow(MindMapNode *node,
                                                 const QSet<const MindMapNode *> &read)
{
    QList<MindMapNode *> pending {node};
    while (!pending.isEmpty()) {
        MindMapNode *next = pending.takeLast();
        const bool open = next->isVisible() && !next->collapsed();
        for (MindMapNode *child : next->children()) {
            if (child->storeVisible(open && !child->isHidden()) && !read.contains(child))
                keptVisibilityChanged = true;
            pending.append(child);
        }
    }
}

bool MindMap::TopicReload::compressLayoutModes()
{
    // Other themes change what a theme's branches inherit.
    if (themesChanged)
        return false;
    MindMapLayoutEngine::layoutEngine().compressLayoutModesOfBranches(&map, fresh);
    return true;
}

bool MindMap::TopicReload::layoutModesChanged() const
{
    const QSet<const MindMapNode *> read(fresh.cbegin(), fresh.cend());
    const auto keptChild = [&read](const MindMapNode *node) {
        const auto &children = node->children();
        return !std::all_of(children.cbegin(), children.cend(),
                            [&read](const MindMapNode *child) { return read.contains(child); });
    };
    // Topics read again below a changed one inherit its arrangement and pass it on to the kept
    // topics under them.
    const auto keptBelow = [&keptChild](const MindMapNode *node) {
        QList<const MindMapNode *> pending {node};
        while (!pending.isEmpty()) {
            const MindMapNode *next = pending.takeLast();
            if (keptChild(next))
                return true;
            for (const MindMapNode *child : next->children())
                pending.append(child);
        }
        return false;
    };
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const MindMapNode *node = fresh.at(i);
        // A topic new to the tree has no predecessor to compare with; any new topic below it
        // with a kept child counts for itself.
        const MindMapNode *old = predecessor(i);
        if (!old) {
            if (keptChild(node))
                return true;
            continue;
        }
        if (old->layoutMode() != node->layoutMode()
            || old->layoutDirection() != node->layoutDirection()
            || old->layoutFlow() != node->layoutFlow()) {
            if (keptBelow(node))
                return true;
        }
    }
    return false;
}

void MindMap::TopicReload::layOutWhatChanged()
{
    // The layout and the roll-up take in the topics read again, those whose children changed and
    // those that moved.
    QList<MindMapNode *> relaid;
    bool bounded = laidOut && !themesChanged && !keptVisibilityChanged && !layoutModesChanged();
    if (bounded)
        relaid = fresh;
    for (qsizetype i = 0; i < keptBelowFresh.size() && bounded; ++i) {
        const KeptChild &kept = keptBelowFresh.at(i);
        MindMapNode *node = kept.node;
        // In the same tree a topic read again stands where its predecessor stood.
        bool sameParent = true;
        if (diff.structureChanged()) {
            const qsizetype parentFrom = earlierIndex(diff.targetParents().at(kept.index));
            sameParent = parentFrom >= 0 && earlierTopics.at(parentFrom) == kept.earlierParent;
        }
        if (!sameParent) {
            // A moved branch may take new levels, and so new tapers, all the way down.
            bounded = node->children().isEmpty();
            relaid.append(node);
        } else if (node->parent() != kept.earlierParent) {
            // Its line starts at a topic read again.
            relaid.append(node);
        }
    }
    map.m_needsLayout = true;
    map.invalidateRelationRouting();
    if (!bounded) {
        layOutAllTopics(&map);
        rollUpAllTopics(&map);
        return;
    }
    // Reading the topics asked for the whole map's layout; what changed is noted instead.
    allTopicsLaidOut(&map);
    relaid += renumbered;
    // A relocated topic is placed again by its parent's layout, as a load's layout places it.
    for (MindMapNode *node : std::as_const(relocated))
        relaid.append(node->parent() ? node->parent() : node);
    for (const qsizetype index : diff.movedTopics())
        relaid.append(ordered.at(index));
    for (MindMapNode *node : std::as_const(relaid))
        noteTopicToLayOut(&map, node);
}

void MindMap::replaceTopicsInPlace(QList<MindMapNode *> &ordered, const QList<MindMapNode *> &fresh,
                                   const OvmxUndoStateDiff &diff,
                                   QList<std::shared_ptr<MindMapNode>> &released)
{
    // Each new topic takes its predecessor's place; the list follows the snapshot's order, as
    // after a full load.
    const qsizetype listed = m_nodes.size() - fresh.size();
    released.reserve(fresh.size());
    QHash<const MindMapNode *, std::shared_ptr<MindMapNode>> successors;
    successors.reserve(fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const qsizetype index = diff.changedTopics().at(i);
        MindMapNode *old = ordered.at(index);
        auto node = std::static_pointer_cast<MindMapNode>(fresh.at(i)->shared_from_this());
        released.append(std::static_pointer_cast<MindMapNode>(old->shared_from_this()));
        replaceNodeInTree(old, node);
        successors.insert(old, node);
        ordered[index] = fresh.at(i);
    }
    // Relations and groups hold their topics; they follow to the successors.
    if (!diff.relationsChanged()) {
        for (const auto &crossLink : std::as_const(m_crossLinks)) {
            if (const auto source = successors.value(crossLink->sourceNode()))
                crossLink->setSourceNode(source.get());
            if (const auto target = successors.value(crossLink->targetNode()))
                crossLink->setTargetNode(target.get());
        }
        for (const auto &group : std::as_const(m_nodeGroups))
            group->replaceNodes(successors);
    }
    // The reader listed the new topics at the end; the successors hold them now.
    m_nodes.resize(listed);
    // After a full load the list is in that order already; then the new topics just take the
    // old ones' places.
    bool inOrder = true;
    for (qsizetype index = 0; index < m_nodes.size() && inOrder; ++index)
        inOrder = m_nodes.at(index).get() == ordered.at(index)
            || successors.value(m_nodes.at(index).get()).get() == ordered.at(index);
    if (inOrder) {
        for (qsizetype i = 0; i < fresh.size(); ++i)
            m_nodes[diff.changedTopics().at(i)] = successors.value(released.at(i).get());
    } else {
        setNodesInOrder(ordered);
    }
}

QList<MindMapNode *> MindMap::placeTopicsInTree(const QList<MindMapNode *> &current,
                                                const QList<MindMapNode *> &fresh,
                                                const OvmxUndoStateDiff &diff,
                                                QList<std::shared_ptr<MindMapNode>> &released,
                                                QList<MindMapNode *> &regrouped)
{
    // The target's topics in writing order: kept ones from the current map, the others new.
    // Those before the first change stand in their places.
    const qsizetype leading = std::min({diff.leadingSame(), current.size(), diff.topicCount()});
    QList<MindMapNode *> target;
    target.reserve(diff.topicCount());
    target.append(current.cbegin(), current.cbegin() + leading);
    // By place in the current map: whether the target keeps the topic.
    std::vector<bool> kept(size_t(current.size()), false);
    std::fill(kept.begin(), kept.begin() + leading, true);
    qsizetype next = 0;
    for (qsizetype index = leading; index < diff.topicCount(); ++index) {
        const qsizetype from = diff.keptFrom().at(index);
        MindMapNode *node = from >= 0 ? current.at(from) : fresh.at(next++);
        if (from >= 0)
            kept[size_t(from)] = true;
        target.append(node);
    }
    for (qsizetype index = leading; index < current.size(); ++index) {
        if (!kept[size_t(index)])
            released.append(
                std::static_pointer_cast<MindMapNode>(current.at(index)->shared_from_this()));
    }
    m_mainCentralTheme = nullptr;
    if (relinkChangedBranches(current, target, kept, diff, regrouped))
        return target;
    // The tree is linked again from the target's parents; children follow in writing order.
    QList<QList<MindMapNode *>> earlierChildren;
    earlierChildren.reserve(current.size());
    for (MindMapNode *node : std::as_const(current)) {
        earlierChildren.append(std::move(node->m_children));
        node->m_children.clear();
        node->m_parent = nullptr;
    }
    std::vector<qsizetype> childCounts(size_t(target.size()), 0);
    for (qsizetype index = 0; index < target.size(); ++index) {
        if (const qsizetype parent = diff.targetParents().at(index); parent >= 0)
            ++childCounts[size_t(parent)];
    }
    for (qsizetype index = 0; index < target.size(); ++index) {
        if (childCounts[size_t(index)] > 0)
            target.at(index)->m_children.reserve(childCounts[size_t(index)]);
    }
    for (qsizetype index = 0; index < target.size(); ++index) {
        const qsizetype parent = diff.targetParents().at(index);
        if (parent < 0)
            continue;
        MindMapNode *node = target.at(index);
        node->m_parent = target.at(parent);
        target.at(parent)->m_children.append(node);
    }
    ++MindMapNode::s_parentGeneration;
    // A kept topic whose children changed is measured again, as after a full load.
    std::vector<bool> changed(size_t(current.size()), false);
    for (qsizetype index = 0; index < current.size(); ++index) {
        MindMapNode *node = current.at(index);
        const QList<MindMapNode *> &earlier = earlierChildren.at(index);
        // Compared by hand: Qt compares two empty lists through a null pointer.
        const bool same = node->m_children.size() == earlier.size()
            && std::equal(earlier.cbegin(), earlier.cend(), node->m_children.cbegin());
        if (kept[size_t(index)] && !same) {
            node->includeNodeUpdateState(NodeUpdateSize);
            changed[size_t(index)] = true;
        }
    }
    for (qsizetype index = 0; index < current.size(); ++index) {
        if (changed[size_t(index)])
            regrouped.append(current.at(index));
    }
    setNodesInOrder(target);
    return target;
}

// Relinks the target's tree where kept topics keep their order: only the lists of the parents
// that gain or lose children are built again.
struct MindMap::TopicReload::BranchRelink
{
    BranchRelink(const QList<MindMapNode *> &current, QList<MindMapNode *> &target,
                 const std::vector<bool> &kept, const OvmxUndoStateDiff &diff)
        : current(current)
        , target(target)
        , kept(kept)
        , keptFrom(diff.keptFrom())
        , parents(diff.targetParents())
        , leading(std::min({diff.leadingSame(), current.size(), target.size()}))
    { }

    // Kept topics in their earlier order keep the order of kept siblings too.
    bool keepsOrder() const
    {
        qsizetype last = leading - 1;
        for (qsizetype index = leading; index < target.size(); ++index) {
            const qsizetype from = keptFrom.at(index);
            if (from < 0)
                continue;
            if (from <= last)
                return false;
            last = from;
        }
        return true;
    }

    void noteChanged(MindMapNode *node)
    {
        if (!changed.contains(node)) {
            changed.insert(node);
            changedInOrder.append(node);
        }
    }

    // The parents whose whole list is built again from the target's: the new topics, and the
    // parents of new topics. Kept topics that go below a new one, and topics that go, leave
    // their kept parents.
    void leaveKeptParents()
    {
        // The topics before the first change stay, below the same parents.
        rebuilt.assign(size_t(target.size()), false);
        for (qsizetype index = leading; index < current.size(); ++index) {
            if (!kept[size_t(index)])
                releasedNodes.insert(current.at(index));
        }
        const auto leave = [this](MindMapNode *node) {
            MindMapNode *parent = node->m_parent;
            if (parent && !releasedNodes.contains(parent)) {
                parent->m_children.removeOne(node);
                noteChanged(parent);
            }
        };
        const auto rebuild = [this](qsizetype index) {
            if (!rebuilt[size_t(index)]) {
                rebuilt[size_t(index)] = true;
                rebuiltInOrder.push_back(index);
            }
        };
        for (qsizetype index = leading; index < target.size(); ++index) {
            const qsizetype parent = parents.at(index);
            if (keptFrom.at(index) < 0) {
                rebuild(index);
                if (parent >= 0)
                    rebuild(parent);
            } else if (parent >= 0 && keptFrom.at(parent) < 0) {
                leave(target.at(index));
            }
        }
        std::sort(rebuiltInOrder.begin(), rebuiltInOrder.end());
        for (qsizetype index = leading; index < current.size(); ++index) {
            if (!kept[size_t(index)])
                leave(current.at(index));
        }
    }

    void linkRebuiltParents()
    {
        for (const qsizetype index : rebuiltInOrder)
            target.at(index)->m_children.clear();
        // A topic comes after its parent.
        const qsizetype first = rebuiltInOrder.empty() ? target.size() : rebuiltInOrder.front() + 1;
        for (qsizetype index = first; index < target.size(); ++index) {
            const qsizetype parent = parents.at(index);
            if (parent < 0 || !rebuilt[size_t(parent)])
                continue;
            MindMapNode *node = target.at(index);
            node->m_parent = target.at(parent);
            target.at(parent)->m_children.append(node);
        }
        // A topic that goes keeps no link into the tree, so that its teardown touches no kept
        // one.
        for (const MindMapNode *gone : std::as_const(releasedNodes)) {
            auto *node = const_cast<MindMapNode *>(gone);
            node->m_children.clear();
            node->m_parent = nullptr;
        }
        ++MindMapNode::s_parentGeneration;
        // Measured again, as after a full load.
        for (const qsizetype index : rebuiltInOrder) {
            if (keptFrom.at(index) >= 0)
                noteChanged(target.at(index));
        }
    }

    const QList<MindMapNode *> &current;
    QList<MindMapNode *> &target;
    const std::vector<bool> &kept;
    const QList<qsizetype> &keptFrom;
    const QList<qsizetype> &parents;
    // Nothing before it changed.
    const qsizetype leading;
    std::vector<bool> rebuilt;
    // The same topics, ascending.
    std::vector<qsizetype> rebuiltInOrder;
    QSet<const MindMapNode *> releasedNodes;
    QSet<MindMapNode *> changed;
    QList<MindMapNode *> changedInOrder;
};

bool MindMap::relinkChangedBranches(const QList<MindMapNode *> &current,
                                    QList<MindMapNode *> &target, const std::vector<bool> &kept,
                                    const OvmxUndoStateDiff &diff, QList<MindMapNode *> &regrouped)
{
    TopicReload::BranchRelink relink(current, target, kept, diff);
    if (!relink.keepsOrder())
        return false;
    // From here on nothing fails.
    relink.leaveKeptParents();
    relink.linkRebuiltParents();
    for (MindMapNode *node : std::as_const(relink.changedInOrder)) {
        node->includeNodeUpdateState(NodeUpdateSize);
        regrouped.append(node);
    }
    // A few topics that came, went or moved are put right in place.
    QList<std::shared_ptr<MindMapNode>> passed;
    if (patchInOrder(m_nodes, target, passed))
        return true;
    // Where the list of topics follows the writing order already (the reader put the new ones
    // after it), it is spliced: kept ones move over, new ones come in.
    bool inOrder = m_nodes.size() >= current.size();
    for (qsizetype index = 0; index < current.size() && inOrder; ++index)
        inOrder = m_nodes.at(index).get() == current.at(index);
    if (!inOrder) {
        setNodesInOrder(target);
        return true;
    }
    const QList<qsizetype> &keptFrom = diff.keptFrom();
    QList<std::shared_ptr<MindMapNode>> nodes;
    nodes.reserve(target.size());
    for (qsizetype index = 0; index < target.size(); ++index) {
        const qsizetype from = keptFrom.at(index);
        if (from >= 0)
            nodes.append(std::move(m_nodes[from]));
        else
            nodes.append(
                std::static_pointer_cast<MindMapNode>(target.at(index)->shared_from_this()));
    }
    m_nodes = std::move(nodes);
    return true;
}

void MindMap::setNodesInOrder(const QList<MindMapNode *> &ordered)
{
    // The list is mostly in that order already, but for the topics a command added at its end:
    // the others move over as they come, and only those found nowhere near their new places
    // take their own again. What is passed over stays held until the list is made.
    constexpr qsizetype Window = 8;
    QList<std::shared_ptr<MindMapNode>> patched;
    if (patchInOrder(m_nodes, ordered, patched))
        return;
    QList<std::shared_ptr<MindMapNode>> earlier = std::move(m_nodes);
    m_nodes.clear();
    QList<std::shared_ptr<MindMapNode>> nodes;
    nodes.reserve(ordered.size());
    QList<std::shared_ptr<MindMapNode>> passed;
    qsizetype next = 0;
    for (MindMapNode *node : ordered) {
        qsizetype found = -1;
        for (qsizetype k = next; k < earlier.size() && k < next + Window && found < 0; ++k) {
            if (earlier.at(k).get() == node)
                found = k;
        }
        if (found < 0) {
            nodes.append(std::static_pointer_cast<MindMapNode>(node->shared_from_this()));
            continue;
        }
        for (; next < found; ++next)
            passed.append(std::move(earlier[next]));
        nodes.append(std::move(earlier[next++]));
    }
    m_nodes = std::move(nodes);
}

void MindMap::replaceNodeInTree(MindMapNode *old, const std::shared_ptr<MindMapNode> &fresh)
{
    MindMapNode *node = fresh.get();
    node->m_children = std::move(old->m_children);
    old->m_children.clear();
    for (MindMapNode *child : std::as_const(node->m_children))
        child->m_parent = node;
    if (MindMapNode *parent = old->m_parent) {
        const qsizetype index = parent->m_children.indexOf(old);
        if (index >= 0)
            parent->m_children[index] = node;
        node->m_parent = parent;
        old->m_parent = nullptr;
    }
    ++MindMapNode::s_parentGeneration;
    for (auto &theme : m_centralThemes) {
        if (theme.get() == old)
            theme = fresh;
    }
    if (m_mainCentralTheme == old)
        m_mainCentralTheme = node;
}
