#pragma once

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

// Two undo states of one map, written by the same writer, compared section by section. When
// they have the same frame (apart from selection and scroll position) and style sheet, an undo
// needs to read again only the topics whose own elements differ, the location of those that
// only moved, and the relations and groups when they differ; topics added or removed around
// unchanged runs are matched by their elements. Topics are compared by their pieces: a piece
// both states share is the same without a look at its bytes.
class OvmxUndoStateDiff
{
public:
    // Empty when the frames or style sheets differ, when the topics cannot be matched, or when
    // either is not a state of the native writer with topics.
    static std::optional<OvmxUndoStateDiff> compare(const MindMapUndoState &target,
                                                    const MindMapUndoState &current);

    // The target's bytes before its topics: declaration, root element and "meta".
    const QByteArray &head() const { return m_head; }
    qsizetype topicCount() const { return m_topicCount; }
    // Indices in writing order (ascending) of the topics whose elements differ.
    const QList<qsizetype> &changedTopics() const { return m_changedTopics; }
    // The target's elements of those topics, together, in the same order.
    const QByteArray &changedElements() const { return m_changedElements; }
    // Topics whose elements differ only in location, and their target elements, likewise.
    const QList<qsizetype> &movedTopics() const { return m_movedTopics; }
    const QByteArray &movedElements() const { return m_movedElements; }

    // Topics were added, removed or moved in the tree: the changed topics then include every
    // topic that is new to the target.
    bool structureChanged() const { return m_structureChanged; }
    qsizetype currentTopicCount() const { return m_currentTopicCount; }
    // With a changed structure, for each target topic: the index in the current snapshot of the
    // topic that stays, or -1 for a topic read again; and the index of its target parent.
    const QList<qsizetype> &keptFrom() const { return m_keptFrom; }
    const QList<qsizetype> &targetParents() const { return m_targetParents; }
    // With a changed structure, for each changed topic: the index in the current snapshot of the
    // topic that stood in its place, below the same parents, and that it replaces; -1 for a
    // topic new to the tree.
    const QList<qsizetype> &replacedFrom() const { return m_replacedFrom; }
    // With a changed structure: the first topics, kept in their places below the same parents,
    // whose elements are the same bytes in both snapshots; nothing before this index changed.
    qsizetype leadingSame() const { return m_leadingSame; }
    // The relations and groups differ (or may name other topics): they are read again.
    bool relationsChanged() const { return m_relationsChanged; }
    // Both snapshots write the same relations and groups, whatever topics they name now.
    bool sameRelationBytes() const { return m_sameRelationBytes; }
    // With a changed structure: how many topic elements of both states were compared one by
    // one, those after the same leading ones.
    qsizetype topicsSplit() const { return m_topicsSplit; }
    // The target's bytes after its topics: relations, groups, style sheet and the closing tags.
    const QByteArray &tail() const { return m_tail; }

    // How a target topic's element compares with the current one paired with it.
    enum class Match { Equal, Moved, Different };

    // A state's topics as the comparison reads them (defined with it).
    struct Topics;

private:
    // Notes the topics from `same` on that changed or moved, by how each matched.
    void noteMatches(const std::vector<Match> &matches, qsizetype same, qsizetype leading,
                     const Topics &target);
    // The target's element of the topic at `index`, after those noted.
    void appendElement(QByteArray &elements, const Topics &target, qsizetype index) const;
    // Whether every kept topic stays below its kept parent or goes below a topic read again.
    bool followsKeptParents(qsizetype same,
                            const std::function<qsizetype(qsizetype)> &currentParentAt) const;
    // Same topics in the same tree; false when a topic moved in it.
    bool compareInPlace(const Topics &target, const Topics &current);
    bool compareStructure(const Topics &target, const Topics &current);
    // The topics from `same` on are compared; those before it are the same in both. Empty when
    // the topics matched from the end reach those: then all of them are compared.
    std::optional<bool> compareStructureFrom(const Topics &target, const Topics &current,
                                             qsizetype same);
    void resetStructure();

    QByteArray m_head;
    qsizetype m_topicCount = 0;
    QList<qsizetype> m_changedTopics;
    QByteArray m_changedElements;
    QList<qsizetype> m_movedTopics;
    QByteArray m_movedElements;
    bool m_structureChanged = false;
    qsizetype m_currentTopicCount = 0;
    QList<qsizetype> m_keptFrom;
    QList<qsizetype> m_targetParents;
    QList<qsizetype> m_replacedFrom;
    bool m_relationsChanged = false;
    bool m_sameRelationBytes = false;
    qsizetype m_leadingSame = 0;
    qsizetype m_topicsSplit = 0;
    QByteArray m_tail;
};
