#pragma once

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <vector>

class MindMapNode;

// A topic's element in an undo state but for its "id" and "parent": the rest of its start tag,
// its content and its end tag, at the depth of a document's topics.
struct OvmxTopicPiece
{
    // The topic it was written from; only compared, never followed.
    const MindMapNode *node = nullptr;
    // Of what it was written from, to tell a change that did not mark its topic.
    quint64 digest = 0;
    qsizetype offset = 0;
    qsizetype size = 0;
    // The topic's location holds more than the hundredths written: a load reads another one.
    bool offGrid = false;
};

// Consecutive pieces of one undo state in their bytes, shared by every later state (and by the
// map's kept pieces) that keeps all of them.
struct OvmxPieceRun
{
    QByteArray bytes;
    std::vector<OvmxTopicPiece> pieces;
    // The indexes of the pieces that are off the grid, ascending.
    std::vector<qint32> offGrid;

    QByteArrayView bytesOf(const OvmxTopicPiece &piece) const
    {
        return QByteArrayView(bytes.constData() + piece.offset, piece.size);
    }
};

using OvmxPieceRuns = std::vector<std::shared_ptr<const OvmxPieceRun>>;

// An undo state in the native format: the document's bytes before and after its topics, each
// topic's parent and its piece. Its document, made on demand, is exactly what the writer saves.
class OvmxUndoState final : public MindMapUndoState::Data
{
public:
    // The document around its topics: before "topics" opens and from where it closes.
    static constexpr QByteArrayView TopicsOpen {"\n    <topics>"};
    static constexpr QByteArrayView TopicsClose {"\n    </topics>"};

    OvmxUndoState(QByteArray head, QByteArray tail, OvmxPieceRuns runs, QList<qint64> parents);

    QByteArray bytes() const override;

    const QByteArray &head() const { return m_head; }
    // Starts with TopicsClose.
    const QByteArray &tail() const { return m_tail; }
    const OvmxPieceRuns &runs() const { return m_runs; }
    // The first topic of each run, and after them the number of topics the runs hold.
    const std::vector<qsizetype> &runStarts() const { return m_runStarts; }
    // The run holding the topic at `index`, which is below the runs' number of topics.
    std::size_t runOf(qsizetype index) const;
    const QList<qint64> &parents() const { return m_parents; }
    qsizetype topicCount() const { return m_parents.size(); }
    // The whole element of the topic at `index`, as the document holds it.
    void appendElement(QByteArray &out, qsizetype index, QByteArrayView piece) const;

private:
    QByteArray m_head;
    QByteArray m_tail;
    OvmxPieceRuns m_runs;
    QList<qint64> m_parents;
    std::vector<qsizetype> m_runStarts;
};
