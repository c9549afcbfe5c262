#pragma once

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MindMap;
class MindMapNode;

// The box of everything the painter's walks may paint for each branch of a map: a topic's bounds
// and the test rectangle of the line that leads to it, over the whole branch. A walk passes over
// a branch whose box misses the clip rectangle. Kept per thread between paints and brought up to
// date along the branches whose topics marked a change since (MindMapNode::geometryChanged), so
// that a paint after an edit costs what the edit changed, not the whole map. Only topics with
// children keep a box: a leaf's is its own, read from it when asked (most topics are leaves).
class BranchBoxes
{
public:
    // Single precision, rounded outwards: a box holds at least what it stands for, and a map of
    // a million topics keeps a few megabytes of them.
    struct Box
    {
        float minX;
        float minY;
        float maxX;
        float maxY;
        // Topics in the branch, itself included.
        quint32 size;

        bool operator==(const Box &other) const = default;
    };

    // This thread's boxes for the map, up to date for the branches of the roots; each thread
    // keeps those of the last few maps it painted. Whoever holds the answer keeps it as it is:
    // a later call on the thread updates a copy.
    static std::shared_ptr<const BranchBoxes> upToDate(const MindMap *map,
                                                       const QList<MindMapNode *> &roots);
    // Drops what this thread keeps, so that the next call measures every branch.
    static void forgetKept();
    // Drops what this thread keeps of the map.
    static void forgetMap(const MindMap *map);

    // Nothing for a topic with children outside the measured branches, or a leaf whose line has
    // no path yet.
    std::optional<Box> boxOf(const MindMapNode *node) const;
    // Topics measured by the update that made this answer.
    qsizetype measuredCount() const { return m_measuredCount; }

    // The branch measured afresh, topic by topic, without anything kept.
    static Box measureBranch(const MindMapNode *node);

private:
    struct Walk
    {
        std::vector<const MindMapNode *> order;
        std::vector<qint32> parents; // places in the order, -1 for a root
        std::vector<std::pair<qint32, const MindMapNode *>> keptChildren; // with their parent's
    };
    // The topics to measure again.
    Walk changedTopics(const QList<MindMapNode *> &roots) const;
    // Their branches' boxes, kept ones included, in the walk's order.
    std::vector<Box> branchBoxes(const Walk &walk) const;
    void update(const QList<MindMapNode *> &roots, quint64 revision);

    const MindMap *m_map = nullptr;
    QList<MindMapNode *> m_roots;
    bool m_measured = false;
    // The revision read before the last update: what changed before the read carries it or an
    // older one, what changed after carries a newer one.
    quint64 m_revision = 0;
    qsizetype m_measuredCount = 0;
    QHash<const MindMapNode *, Box> m_boxes;
};
