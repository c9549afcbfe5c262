#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Two undo snapshots of one map, written by the same writer, compared section by section. When
// they differ only inside some topics' own elements (the same topics in the same tree, the same
// relations, groups and style sheet, the same frame apart from selection and scroll position),
// an undo needs to read just those topics again, and only the location of those that moved.
class OvmxUndoStateDiff
{
public:
    // Empty when the snapshots differ in more than topics' own elements, or when either is not
    // in the writer's layout.
    static std::optional<OvmxUndoStateDiff> compare(const QByteArray &target,
                                                    const QByteArray &current);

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

private:
    QByteArray m_head;
    qsizetype m_topicCount = 0;
    QList<qsizetype> m_changedTopics;
    QByteArray m_changedElements;
    QList<qsizetype> m_movedTopics;
    QByteArray m_movedElements;
};
