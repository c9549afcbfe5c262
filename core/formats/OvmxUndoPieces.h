#pragma once

// What the native writer keeps of a map's undo states between them (writer-internal).

#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/OvmxUndoState.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <memory>
#include <vector>

// The pieces a map keeps for its next undo state: those of its last state, or those written
// ahead of its first one (a state without head, tail and parents whose runs cover the topics of
// `order` up to `preparedTo`).
struct OvmxKeptPieces
{
    std::shared_ptr<const OvmxUndoState> state;
    // The topics of the last state in its order, and what the tree was when that order was
    // taken: the tree's generation and the themes. While both stay, the next state takes the
    // order over.
    QList<MindMapNode *> writtenOrder;
    // Each one's parent's place in it (-1 for a theme).
    QList<qint64> writtenParents;
    quint64 treeGeneration = 0;
    QList<const MindMapNode *> themes;
    // Written ahead: the place of the next topic to write (-1 for the pieces of a state), the
    // order they follow and the map's own list of topics when that order was taken. While the
    // map's list is still shared with this one, no topic came or went.
    qsizetype preparedTo = -1;
    QList<MindMapNode *> order;
    QList<std::shared_ptr<MindMapNode>> orderedTopics;
    // What the tree was when `order` was taken, and each topic's parent in it: once every topic
    // is written ahead, the first state takes the order over as a later one takes its
    // predecessor's, instead of walking the whole tree while the first command waits.
    QList<qint64> orderParents;
    quint64 orderGeneration = 0;
    QList<const MindMapNode *> orderThemes;
    // MindMapNode::savedFormMarks() when the marks of every topic of `writtenOrder` (or of
    // `order`, while written ahead) began to be taken. While the tree stays, the topics marked
    // since are those counted since, so that a few marks need no look at every topic.
    static constexpr quint64 MarksUnknown = ~quint64(0);
    quint64 marksTakenAt = MarksUnknown;
};

// The pieces of one undo state as it is written: where each topic stood among the earlier
// pieces, which of their runs it takes over whole and which runs it writes.
struct OvmxMindMapWriter::TopicPieces
{
    // Consecutive topics of the new state: an earlier run taken over, or topics to write.
    struct Segment
    {
        std::shared_ptr<const OvmxPieceRun> kept;
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    explicit TopicPieces(std::shared_ptr<const OvmxKeptPieces> keptPieces);

    // The place among the earlier pieces of the topic, -1 when it has none there: first near
    // where the topic before it stood, then (after more misses than a command makes) through a
    // table of all places.
    qsizetype findEarlier(const MindMapNode *node, qsizetype guess);
    const OvmxTopicPiece *earlierPiece(qsizetype place) const;
    QByteArrayView earlierBytes(qsizetype place) const;
    // Cuts the topics into segments: earlier runs whose topics all follow in the same order,
    // unmarked, are taken over; `checkKept` sees each of their topics.
    void plan(const QList<MindMapNode *> &nodes, const std::vector<char> &marks,
              const std::function<void(qsizetype, const OvmxTopicPiece &)> &checkKept);
    // How many topics from `index` on take over the earlier run starting at `place`; 0 for none.
    qsizetype keptRunLength(const QList<MindMapNode *> &nodes, const std::vector<char> &marks,
                            qsizetype index, qsizetype place) const;
    // The earlier pieces' average size, for the room of new runs.
    qsizetype averagePieceSize() const;

    std::shared_ptr<const OvmxKeptPieces> kept;
    const OvmxUndoState *earlier = nullptr;
    // An earlier place's run and index in it.
    struct Place
    {
        qsizetype run = 0;
        qsizetype index = 0;
    };
    Place placeOf(qsizetype place) const;
    qsizetype earlierCount() const { return earlier ? earlier->runStarts().back() : 0; }
    qsizetype misses = 0;
    QHash<const MindMapNode *, qsizetype> index;

    std::vector<Segment> segments;
    // For each topic to write: its earlier place, or -1.
    std::vector<qsizetype> earlierPlaces;
    OvmxPieceRuns runs;
    std::atomic<qsizetype> rewritten = 0;
    // The tree's generation when this state's order was taken.
    quint64 treeGeneration = 0;
    // Whether this state took the order of the earlier state whole, no topic come, gone or
    // moved.
    bool orderKeptWhole = false;
    // Where the topics go in the bytes written around them; -1 when the state has none.
    qsizetype topicsAt = -1;
};
