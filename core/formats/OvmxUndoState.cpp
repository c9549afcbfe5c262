/*
 * Joins the shared pieces of an undo state into one document. The constructor counts where each
 * run's topics begin, and bytes() puts the elements between head and tail. Id and parent are
 * written only then, from a topic's place, so a run can be shared by states that number its topics
 * differently.
 */
#include "core/formats/OvmxUndoState.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr QByteArrayView TopicIdStart("\n      <topic id=\"");
constexpr QByteArrayView ParentStart("\" parent=\"");

void appendNumber(QByteArray &out, qint64 value)
{
    // A qint64 takes at most 20 characters with its sign, so the conversion cannot run out of
    // room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

} // namespace

OvmxUndoState::OvmxUndoState(QByteArray head, QByteArray tail, OvmxPieceRuns runs,
                             QList<qint64> parents)
    : m_head(std::move(head))
    , m_tail(std::move(tail))
    , m_runs(std::move(runs))
    , m_parents(std::move(parents))
{
    // A topic's piece is found through its run: a big map's state holds many topics but few
    // runs.
    m_runStarts.reserve(m_runs.size() + 1);
    // Runs of 3 and 2 pieces give 0, 3, 5; without runs the closing 0 still stands, so back()
    // stays valid.
    qsizetype count = 0;
    for (const auto &run : m_runs) {
        m_runStarts.push_back(count);
        count += qsizetype(run->pieces.size());
    }
    m_runStarts.push_back(count);
}

std::size_t OvmxUndoState::runOf(qsizetype index) const
{
    // The last start not above the index: with 0, 3, 5, index 3 finds the 5 at position 2 and
    // gives run 1.
    return std::size_t(std::upper_bound(m_runStarts.cbegin(), m_runStarts.cend(), index)
                       - m_runStarts.cbegin() - 1);
}

QByteArray OvmxUndoState::bytes() const
{
    qsizetype size = m_head.size() + TopicsOpen.size() + m_tail.size();
    for (const auto &run : m_runs)
        size += run->bytes.size();
    // Id and parent of each topic.
    constexpr qsizetype PlacePerTopic = 48;
    QByteArray out;
    out.reserve(size + m_parents.size() * PlacePerTopic);
    out.append(m_head);
    out.append(TopicsOpen);
    qsizetype index = 0;
    for (const auto &run : m_runs) {
        for (const OvmxTopicPiece &piece : run->pieces) {
            appendElement(out, index, run->bytesOf(piece));
            ++index;
        }
    }
    out.append(m_tail);
    return out;
}

void OvmxUndoState::appendElement(QByteArray &out, qsizetype index, QByteArrayView piece) const
{
    out.append(TopicIdStart);
    appendNumber(out, index);
    out.append(ParentStart);
    appendNumber(out, index < m_parents.size() ? m_parents.at(index) : -1);
    out.append('"');
    out.append(piece);
}
