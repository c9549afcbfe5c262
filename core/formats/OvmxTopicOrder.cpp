#include "core/formats/OvmxTopicOrder.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/Parallel.h"

#include <QHash>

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
    std::vector<char> marks;
    // Places of topics that name another parent than the one listing them.
    QList<qsizetype> misplaced;
};

// What is listed before the branches: a topic itself, or a branch below it.
struct Entry
{
    MindMapNode *node = nullptr;
    qsizetype above = -1;
    qsizetype branch = -1;
};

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

} // namespace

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
        for (const qint64 parent : branch.parents)
            parents.append(parent >= 0 ? parent + offset : above);
        if (marks)
            marks->insert(marks->end(), branch.marks.cbegin(), branch.marks.cend());
        for (const qsizetype index : branch.misplaced)
            misplaced.append(index + offset);
    }
    if (misplaced.isEmpty())
        return;
    QHash<const MindMapNode *, qint64> placeOf;
    placeOf.reserve(nodes.size());
    for (qsizetype index = 0; index < nodes.size(); ++index)
        placeOf.insert(nodes.at(index), index);
    for (const qsizetype index : std::as_const(misplaced))
        parents[index] = placeOf.value(nodes.at(index)->parent(), -1);
}
