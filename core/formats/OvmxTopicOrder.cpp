/*
 * Lists a map's topics in tree order, each one ahead of the topics below it, beside a second list
 * that gives each topic's parent as a place in that same order. collect builds both lists from the
 * live tree: the upper levels become entries, the branches below them are walked apart, and the
 * results are joined by shifting branch-local places. update starts from an earlier pair of lists
 * instead, copies the branches that hold no changed topic as whole ranges and walks the paths down
 * to the changed ones. Where the earlier lists do not match the tree, update returns false and its
 * output must not be used.
 */
#include "core/formats/OvmxTopicOrder.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/Parallel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Below this many topics, walking branches on several threads costs more than it saves.
constexpr qsizetype TopicsForThreads = 2048;

// A branch walked with its parent places counted from its start.
struct Branch
{
    MindMapNode *root = nullptr;
    // The entry of what is listed above the branch; -1 for a theme.
    qsizetype above = -1;
    QList<MindMapNode *> nodes;
    QList<qint64> parents;
    // One mark per entry of nodes when marks are taken, otherwise left empty.
    std::vector<char> marks;
    // Places of topics that name another parent than the one listing them.
    QList<qsizetype> misplaced;
};

// What is listed before the branches: a topic itself, or a branch below it.
struct Entry
{
    MindMapNode *node = nullptr;
    qsizetype above = -1;
    // Index into the branches, or -1 when the entry is a topic itself; node is null for a branch,
    // so no entry may name a branch as the one above it.
    qsizetype branch = -1;
};

// Depth first with its own stack, so a deep map does not use up the call stack. Taking a mark
// changes the topic, and each job walks a different branch, so no two threads take the same one.
void walk(Branch &branch, const MindMapNode *listing, bool marking)
{
    QList<std::pair<MindMapNode *, qint64>> pending {{branch.root, -1}};
    while (!pending.isEmpty()) {
        const auto [node, parent] = pending.takeLast();
        const qint64 index = branch.nodes.size();
        if (node->parent() != (parent >= 0 ? branch.nodes.at(parent) : listing))
            branch.misplaced.append(index);
        branch.nodes.append(node);
        branch.parents.append(parent);
        if (marking)
            branch.marks.push_back(char(node->takeSavedFormChanged()));
        // Pushed from last to first, because the stack hands back its end: the first child and
        // everything below it are listed before the second child.
        const QList<MindMapNode *> &children = node->children();
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            pending.append({children.at(i), index});
    }
}

// A big map's themes and their children are listed as they are, and the branches below them
// walked apart; a small map's themes are its branches.
void listEntries(const MindMap *map, bool split, QList<Entry> &entries,
                 std::vector<Branch> &branches)
{
    for (const auto &theme : map->centralThemes()) {
        if (!split) {
            entries.append({nullptr, -1, qsizetype(branches.size())});
            branches.push_back({theme.get(), -1, {}, {}, {}, {}});
            continue;
        }
        const qsizetype themeEntry = entries.size();
        entries.append({theme.get(), -1, -1});
        // A theme T with children A and B, where A has one child, gives T, A, the branch below A,
        // then B. The entries are thus already in tree order, and each stands after the one it
        // names as above.
        for (MindMapNode *child : theme->children()) {
            const qsizetype childEntry = entries.size();
            entries.append({child, themeEntry, -1});
            for (MindMapNode *grandchild : child->children()) {
                entries.append({nullptr, childEntry, qsizetype(branches.size())});
                branches.push_back({grandchild, childEntry, {}, {}, {}, {}});
            }
        }
    }
}

// An earlier order brought up to date, branch by branch.
class OrderUpdate
{
public:
    OrderUpdate(const QList<MindMapNode *> &earlierNodes, const QList<qint64> &earlierParents,
                const QList<const MindMapNode *> &changed, QList<MindMapNode *> &nodes,
                QList<qint64> &parents)
        : m_earlierNodes(earlierNodes)
        , m_earlierParents(earlierParents)
        , m_changed(changed.cbegin(), changed.cend())
        , m_nodes(nodes)
        , m_parents(parents)
    {
        // A branch holding a changed topic is walked down to it.
        for (const MindMapNode *node : changed) {
            // Climbing stops at a topic already in the set, since its ancestors went in with it.
            // The changed topics are followed here, so the caller has to keep them alive.
            for (const MindMapNode *up = node; up && !m_above.contains(up); up = up->parent())
                m_above.insert(up);
        }
    }

    bool run(const QList<MindMapNode *> &themes)
    {
        QList<Item> earlierThemes;
        for (qsizetype place = 0; place < m_earlierParents.size(); ++place) {
            if (m_earlierParents.at(place) < 0)
                earlierThemes.append({m_earlierNodes.at(place), place, -1, -1});
        }
        // Themes must be the same ones in the same order; one added, removed or swapped makes the
        // update give up.
        if (earlierThemes.size() != themes.size())
            return false;
        for (qsizetype i = 0; i < themes.size(); ++i) {
            if (earlierThemes.at(i).node != themes.at(i))
                return false;
            // A theme's range ends where the next one starts: themes at 0 and 5 in a list of 9 get
            // the ranges 0 to 5 and 5 to 9.
            earlierThemes[i].end
                = i + 1 < themes.size() ? earlierThemes.at(i + 1).earlier : m_earlierNodes.size();
        }
        std::reverse(earlierThemes.begin(), earlierThemes.end());
        m_pending = std::move(earlierThemes);
        // About as many topics as before: the lists grow in place.
        m_nodes.reserve(m_earlierNodes.size() + 64);
        m_parents.reserve(m_earlierParents.size() + 64);
        while (!m_pending.isEmpty()) {
            if (!step(m_pending.takeLast()))
                return false;
        }
        return true;
    }

private:
    // A topic and where its branch stood in the earlier order (-1 when it stood nowhere known).
    struct Item
    {
        MindMapNode *node = nullptr;
        qsizetype earlier = -1;
        qsizetype end = -1;
        qint64 parent = -1;
    };

    bool step(const Item &item)
    {
        // No changed topic stands in this branch, so its earlier range still holds. A topic
        // without an earlier place fails the first test, and so do its descendants, which walks a
        // new or moved branch to its bottom.
        if (item.earlier >= 0 && !m_above.contains(item.node)) {
            copy(item);
            return true;
        }
        const qint64 place = m_nodes.size();
        m_nodes.append(item.node);
        m_parents.append(item.parent);
        const QList<MindMapNode *> &children = item.node->children();
        QList<Item> items(children.size());
        for (qsizetype k = 0; k < children.size(); ++k) {
            // The parent written for a child is the topic listing it. Where the child names
            // another one, that place would differ from what collect gives, so the update gives
            // up.
            if (children.at(k)->parent() != item.node)
                return false;
            items[k] = {children.at(k), -1, -1, place};
        }
        if (item.earlier >= 0 && !placeChildren(item, items))
            return false;
        for (qsizetype k = items.size() - 1; k >= 0; --k)
            m_pending.append(items.at(k));
        return true;
    }

    // The earlier branches of the children: in their order for a topic whose children stayed,
    // else found among the earlier children by who they are.
    bool placeChildren(const Item &item, QList<Item> &items) const
    {
        QList<qsizetype> earlier;
        // Only direct children are picked out. For a topic at 2 whose range ends at 7, with
        // parents 2, 3, 2, 5 at places 3 to 6, the children stand at 3 and 5 and their ranges end
        // at 5 and 7.
        for (qsizetype place = item.earlier + 1; place < item.end; ++place) {
            if (m_earlierParents.at(place) == item.earlier)
                earlier.append(place);
        }
        const auto endOf = [&](qsizetype i) {
            return i + 1 < earlier.size() ? earlier.at(i + 1) : item.end;
        };
        if (!m_changed.contains(item.node)) {
            // A different number of children on a topic not reported as changed means the earlier
            // order cannot be relied on for pairing by position.
            if (earlier.size() != items.size())
                return false;
            for (qsizetype k = 0; k < items.size(); ++k) {
                items[k].earlier = earlier.at(k);
                items[k].end = endOf(k);
            }
            return true;
        }
        QHash<const MindMapNode *, qsizetype> byNode;
        byNode.reserve(earlier.size());
        for (qsizetype i = 0; i < earlier.size(); ++i)
            byNode.insert(m_earlierNodes.at(earlier.at(i)), i);
        // A child not found here came from elsewhere or is new; it keeps -1 and is walked. Earlier
        // topics serve as keys and are not followed.
        for (Item &child : items) {
            if (const auto found = byNode.constFind(child.node); found != byNode.cend()) {
                child.earlier = earlier.at(found.value());
                child.end = endOf(found.value());
            }
        }
        return true;
    }

    void copy(const Item &item)
    {
        const qsizetype at = m_nodes.size();
        const qsizetype count = item.end - item.earlier;
        // Places inside the branch move by the same distance. A branch that stood at 10 and now
        // starts at 12 has a shift of 2, so a child whose parent was 10 now names 12.
        const qint64 shift = at - item.earlier;
        m_nodes.resize(at + count);
        std::copy(m_earlierNodes.cbegin() + item.earlier, m_earlierNodes.cbegin() + item.end,
                  m_nodes.begin() + at);
        m_parents.resize(at + count);
        qint64 *parents = m_parents.data() + at;
        const qint64 *earlier = m_earlierParents.constData() + item.earlier;
        // The branch's own root takes its parent from the walk, as that parent may have moved by
        // another distance than the branch.
        parents[0] = item.parent;
        for (qsizetype k = 1; k < count; ++k)
            parents[k] = earlier[k] + shift;
    }

    const QList<MindMapNode *> &m_earlierNodes;
    const QList<qint64> &m_earlierParents;
    QSet<const MindMapNode *> m_changed;
    QSet<const MindMapNode *> m_above;
    QList<MindMapNode *> &m_nodes;
    QList<qint64> &m_parents;
    QList<Item> m_pending;
};

} // namespace

// Without a marks list no topic's mark is taken, which lets prepareUndoPieces take them just for
// the topics it writes.
void OvmxTopicOrder::collect(const MindMap *map, QList<MindMapNode *> &nodes,
                             QList<qint64> &parents, std::vector<char> *marks)
{
    nodes.clear();
    parents.clear();
    if (marks)
        marks->clear();
    if (!map)
        return;
    const qsizetype count = map->nodes().size();
    const bool split = count >= TopicsForThreads;
    QList<Entry> entries;
    std::vector<Branch> branches;
    listEntries(map, split, entries, branches);
    const auto listingOf = [&entries](qsizetype above) -> const MindMapNode * {
        return above >= 0 ? entries.at(above).node : nullptr;
    };
    // A small map is a single job walking its themes in turn. In a big one each job writes to its
    // own branch, while the entries and the vector of branches stay as they are.
    runInParallel(split ? qsizetype(branches.size()) : 1, [&](qsizetype index) {
        if (split) {
            Branch &branch = branches[std::size_t(index)];
            walk(branch, listingOf(branch.above), marks != nullptr);
            return;
        }
        for (Branch &branch : branches)
            walk(branch, nullptr, marks != nullptr);
    });
    nodes.reserve(count);
    parents.reserve(count);
    if (marks)
        marks->reserve(std::size_t(count));
    // Joined in the order of the entries; where each entry went in the list.
    QList<qsizetype> misplaced;
    QList<qsizetype> places(entries.size(), -1);
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const Entry &entry = entries.at(e);
        // The entry above was joined earlier in this loop, so its place is already known.
        const qint64 above = entry.above >= 0 ? places.at(entry.above) : -1;
        places[e] = nodes.size();
        if (entry.branch < 0) {
            if (entry.node->parent() != listingOf(entry.above))
                misplaced.append(nodes.size());
            nodes.append(entry.node);
            parents.append(above);
            if (marks)
                marks->push_back(char(entry.node->takeSavedFormChanged()));
            continue;
        }
        const Branch &branch = branches[std::size_t(entry.branch)];
        const qsizetype offset = nodes.size();
        nodes.append(branch.nodes);
        // With a theme at 0, its child at 1 and a branch of three joined at offset 2, the local
        // parents -1, 0, 0 become 1, 2, 2.
        for (const qint64 parent : branch.parents)
            parents.append(parent >= 0 ? parent + offset : above);
        if (marks)
            marks->insert(marks->end(), branch.marks.cbegin(), branch.marks.cend());
        for (const qsizetype index : branch.misplaced)
            misplaced.append(index + offset);
    }
    if (misplaced.isEmpty())
        return;
    // A misplaced topic's named parent may stand anywhere in the list, even later, so it is looked
    // up after joining; one that is not listed gives -1. The index is built only when such a topic
    // exists.
    QHash<const MindMapNode *, qint64> placeOf;
    placeOf.reserve(nodes.size());
    for (qsizetype index = 0; index < nodes.size(); ++index)
        placeOf.insert(nodes.at(index), index);
    for (const qsizetype index : std::as_const(misplaced))
        parents[index] = placeOf.value(nodes.at(index)->parent(), -1);
}

// The outputs are cleared first, so they must not be the earlier lists themselves. No marks are
// taken here; writeUndoTopics takes them afterwards.
bool OvmxTopicOrder::update(const MindMap *map, const QList<MindMapNode *> &earlierNodes,
                            const QList<qint64> &earlierParents,
                            const QList<const MindMapNode *> &changed, QList<MindMapNode *> &nodes,
                            QList<qint64> &parents)
{
    nodes.clear();
    parents.clear();
    if (!map || earlierNodes.size() != earlierParents.size())
        return false;
    QList<MindMapNode *> themes;
    themes.reserve(map->centralThemes().size());
    for (const auto &theme : map->centralThemes())
        themes.append(theme.get());
    nodes.reserve(map->nodes().size());
    parents.reserve(map->nodes().size());
    OrderUpdate update(earlierNodes, earlierParents, changed, nodes, parents);
    // The count catches a topic missed or listed twice through a change that was not reported. On
    // false the lists may be partly filled.
    return update.run(themes) && nodes.size() == map->nodes().size();
}
