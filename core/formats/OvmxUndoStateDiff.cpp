#include "core/formats/OvmxUndoStateDiff.h"

#include "core/formats/OvmxUndoState.h"
#include "core/support/Parallel.h"

#include <QByteArrayView>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr QByteArrayView XAttribute(" x=\"");
constexpr QByteArrayView YAttribute(" y=\"");
constexpr QByteArrayView StyleSheetStart("\n    <stylesheet");
// Topics a thread compares at least at a time.
constexpr qsizetype TopicsPerPiece = 2048;

// Selection and scroll position are read again on every reload, so they may differ.
bool isRestoredLine(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    return trimmed.startsWith("<selection ") || trimmed.startsWith("<scrollstate ");
}

class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes)
        : m_bytes(bytes)
    { }
    // The next line that is not read again on reload; false at the end.
    bool next(QByteArrayView &line)
    {
        while (m_position <= m_bytes.size()) {
            qsizetype end = m_bytes.indexOf('\n', m_position);
            if (end < 0)
                end = m_bytes.size();
            line = m_bytes.sliced(m_position, end - m_position);
            m_position = end + 1;
            if (!isRestoredLine(line))
                return true;
        }
        return false;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

bool sameFrame(QByteArrayView target, QByteArrayView current)
{
    LineReader targetLines(target);
    LineReader currentLines(current);
    QByteArrayView targetLine;
    QByteArrayView currentLine;
    while (true) {
        const bool moreTarget = targetLines.next(targetLine);
        const bool moreCurrent = currentLines.next(currentLine);
        if (moreTarget != moreCurrent)
            return false;
        if (!moreTarget)
            return true;
        if (targetLine != currentLine)
            return false;
    }
}

// The element's own line, where its attributes are.
QByteArrayView firstLineOf(QByteArrayView element)
{
    const qsizetype lineEnd = element.indexOf('\n', 1);
    return lineEnd < 0 ? element : element.first(lineEnd);
}

// The element without the value of its "x" and "y", which follow each other on its first line:
// the bytes before the first and after the second.
std::optional<std::pair<QByteArrayView, QByteArrayView>> withoutLocation(QByteArrayView element)
{
    const QByteArrayView firstLine = firstLineOf(element);
    const qsizetype x = firstLine.indexOf(XAttribute);
    if (x < 0)
        return std::nullopt;
    const qsizetype xEnd = firstLine.indexOf('"', x + XAttribute.size());
    if (xEnd < 0 || !firstLine.sliced(xEnd + 1).startsWith(YAttribute))
        return std::nullopt;
    const qsizetype yEnd = firstLine.indexOf('"', xEnd + 1 + YAttribute.size());
    if (yEnd < 0)
        return std::nullopt;
    return std::make_pair(element.first(x), element.sliced(yEnd));
}

using Match = OvmxUndoStateDiff::Match;

// One piece both states share, or the same bytes.
bool sameOwn(QByteArrayView target, QByteArrayView current)
{
    return (target.data() == current.data() && target.size() == current.size())
        || target == current;
}

// What a topic is apart from its place in the tree: its piece.
Match compareOwn(QByteArrayView targetOwn, QByteArrayView currentOwn)
{
    if (sameOwn(targetOwn, currentOwn))
        return Match::Equal;
    const auto targetRest = withoutLocation(targetOwn);
    return targetRest && targetRest == withoutLocation(currentOwn) ? Match::Moved
                                                                   : Match::Different;
}

// How many indexes from 0 on pass the test, each tested once at most: on several threads, in
// rounds that double in length, so that an early failure costs little more than the walk to it.
template<class Test> qsizetype passingRun(qsizetype count, Test test)
{
    std::vector<char> passed;
    qsizetype checked = 0;
    while (checked < count) {
        const qsizetype end = std::min(count, std::max(checked * 2, checked + 4 * TopicsPerPiece));
        passed.assign(size_t(end - checked), 0);
        forRangesInParallel(end - checked, TopicsPerPiece, [&](qsizetype begin, qsizetype stop) {
            for (qsizetype i = begin; i < stop; ++i)
                passed[size_t(i)] = test(checked + i) ? 1 : 0;
        });
        const auto failed = std::find(passed.cbegin(), passed.cend(), 0);
        if (failed != passed.cend())
            return checked + (failed - passed.cbegin());
        checked = end;
    }
    return count;
}

// The style sheet and what follows it; the relations and groups before it.
std::pair<QByteArrayView, QByteArrayView> splitTail(QByteArrayView tail)
{
    const qsizetype sheet = tail.indexOf(StyleSheetStart);
    if (sheet < 0)
        return {tail, QByteArrayView()};
    return {tail.first(sheet), tail.sliced(sheet)};
}

// How many topics both states keep in the same runs, from the start (below the same parents)
// or from the end: a run both share is the same topics at a glance.
qsizetype sharedLeadingTopics(const OvmxUndoState &target, const OvmxUndoState &current)
{
    const OvmxPieceRuns &a = target.runs();
    const OvmxPieceRuns &b = current.runs();
    const qint64 *targetParents = target.parents().constData();
    const qint64 *currentParents = current.parents().constData();
    qsizetype count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        const qsizetype length = qsizetype(a[i]->pieces.size());
        if (count + length > target.parents().size() || count + length > current.parents().size()
            || std::memcmp(targetParents + count, currentParents + count,
                           std::size_t(length) * sizeof(qint64))
                != 0)
            break;
        count += length;
    }
    return count;
}

qsizetype sharedTrailingTopics(const OvmxUndoState &target, const OvmxUndoState &current)
{
    const OvmxPieceRuns &a = target.runs();
    const OvmxPieceRuns &b = current.runs();
    qsizetype count = 0;
    for (auto i = a.crbegin(), j = b.crbegin(); i != a.crend() && j != b.crend() && *i == *j;
         ++i, ++j)
        count += qsizetype((*i)->pieces.size());
    return count;
}

} // namespace

struct OvmxUndoStateDiff::Topics
{
    // A topic's piece is found through its run: a list of every piece would cost a big map more
    // than the few topics a diff looks at.
    explicit Topics(const OvmxUndoState &state)
        : state(state)
        , starts(state.runStarts())
        , parents(state.parents())
    { }
    qsizetype count() const { return starts.back(); }
    bool readable() const { return count() == parents.size() && count() > 0; }
    QByteArrayView pieceIn(std::size_t run, qsizetype index) const
    {
        const OvmxPieceRun &pieces = *state.runs()[run];
        return pieces.bytesOf(pieces.pieces[std::size_t(index - starts[run])]);
    }
    QByteArrayView own(qsizetype index) const { return pieceIn(state.runOf(index), index); }

    const OvmxUndoState &state;
    const std::vector<qsizetype> &starts;
    QList<qint64> parents;
};

std::optional<OvmxUndoStateDiff> OvmxUndoStateDiff::compare(const MindMapUndoState &target,
                                                            const MindMapUndoState &current)
{
    const auto *targetState = dynamic_cast<const OvmxUndoState *>(target.data());
    const auto *currentState = dynamic_cast<const OvmxUndoState *>(current.data());
    if (!targetState || !currentState || !sameFrame(targetState->head(), currentState->head()))
        return std::nullopt;
    const auto [targetRelations, targetSheet] = splitTail(targetState->tail());
    const auto [currentRelations, currentSheet] = splitTail(currentState->tail());
    if (targetSheet != currentSheet)
        return std::nullopt;
    const Topics targetTopics(*targetState);
    const Topics currentTopics(*currentState);
    if (!targetTopics.readable() || !currentTopics.readable())
        return std::nullopt;

    OvmxUndoStateDiff diff;
    diff.m_head = targetState->head();
    diff.m_tail = targetState->tail().sliced(OvmxUndoState::TopicsClose.size());
    diff.m_sameRelationBytes = targetRelations == currentRelations;
    diff.m_relationsChanged = !diff.m_sameRelationBytes;
    diff.m_topicCount = targetTopics.count();
    diff.m_currentTopicCount = currentTopics.count();
    if (diff.m_topicCount != diff.m_currentTopicCount
        || !diff.compareInPlace(targetTopics, currentTopics)) {
        if (!diff.compareStructure(targetTopics, currentTopics))
            return std::nullopt;
    }
    return diff;
}

void OvmxUndoStateDiff::appendElement(QByteArray &elements, const Topics &target,
                                      qsizetype index) const
{
    target.state.appendElement(elements, index, target.own(index));
}

bool OvmxUndoStateDiff::compareInPlace(const Topics &target, const Topics &current)
{
    // Pieces both states share are the same at a glance; the others are compared by their
    // bytes. A topic that moved in the tree changes more than itself.
    const bool sameParents = target.parents.constData() == current.parents.constData();
    if (!sameParents && target.parents != current.parents)
        return false;
    std::size_t targetRun = 0;
    std::size_t currentRun = 0;
    for (qsizetype index = 0; index < target.count(); ++index) {
        while (target.starts[targetRun + 1] <= index)
            ++targetRun;
        while (current.starts[currentRun + 1] <= index)
            ++currentRun;
        // A run both hold at the same place is the same topics.
        if (index == target.starts[targetRun] && index == current.starts[currentRun]
            && target.state.runs()[targetRun] == current.state.runs()[currentRun]) {
            index = target.starts[targetRun + 1] - 1;
            continue;
        }
        const Match match
            = compareOwn(target.pieceIn(targetRun, index), current.pieceIn(currentRun, index));
        if (match == Match::Equal)
            continue;
        // Layout moves many topics at once; a topic that only moved keeps its object.
        if (match == Match::Moved) {
            m_movedTopics.append(index);
            appendElement(m_movedElements, target, index);
        } else {
            m_changedTopics.append(index);
            appendElement(m_changedElements, target, index);
        }
    }
    return true;
}

bool OvmxUndoStateDiff::compareStructure(const Topics &target, const Topics &current)
{
    // The topics before the first one that differs are the same in both, in the same places:
    // only their parents are read. At least the last topic of the shorter list is compared.
    const qsizetype shortest = std::min(target.count(), current.count());
    const qsizetype shared
        = std::min(shortest - 1, sharedLeadingTopics(target.state, current.state));
    const qsizetype same = shared + passingRun(shortest - 1 - shared, [&](qsizetype k) {
                               const qsizetype index = shared + k;
                               return target.parents.at(index) == current.parents.at(index)
                                   && sameOwn(target.own(index), current.own(index));
                           });
    if (same > 0) {
        if (const std::optional<bool> result = compareStructureFrom(target, current, same))
            return *result;
        resetStructure();
    }
    return compareStructureFrom(target, current, 0).value_or(false);
}

void OvmxUndoStateDiff::resetStructure()
{
    m_changedTopics.clear();
    m_changedElements.clear();
    m_movedTopics.clear();
    m_movedElements.clear();
    m_keptFrom.clear();
    m_targetParents.clear();
    m_replacedFrom.clear();
    m_structureChanged = false;
    m_relationsChanged = !m_sameRelationBytes;
    m_leadingSame = 0;
}

std::optional<bool> OvmxUndoStateDiff::compareStructureFrom(const Topics &target,
                                                            const Topics &current, qsizetype same)
{
    // A big map's topics are compared on several threads, piece by piece; the results are those
    // of one walk.
    const qsizetype targetCount = target.count();
    const qsizetype currentCount = current.count();
    m_topicsSplit += targetCount + currentCount - 2 * same;
    const auto ownOf = [](const Topics &topics, qsizetype index) {
        return topics.own(index);
    };
    // Matched from the end by what the topics are, whatever their new places; then from the
    // start, where topics also keep their places, up to that run. What lies between is new to
    // the target or gone from it.
    const qsizetype shorter = std::min(targetCount, currentCount);
    const qsizetype trailing
        = std::min(shorter - same, sharedTrailingTopics(target.state, current.state));
    std::vector<Match> fromEnd(size_t(shorter - same), Match::Different);
    std::fill(fromEnd.begin(), fromEnd.begin() + trailing, Match::Equal);
    const qsizetype common = trailing + passingRun(shorter - same - trailing, [&](qsizetype k) {
                                 const qsizetype back = trailing + k;
                                 fromEnd[size_t(back)]
                                     = compareOwn(ownOf(target, targetCount - 1 - back),
                                                  ownOf(current, currentCount - 1 - back));
                                 return fromEnd[size_t(back)] != Match::Different;
                             });
    // The run from the end reaches the same topics. With as many topics in both it goes on
    // through them, all equal. Otherwise it stops at the first pair, whose one topic is the last
    // of the same ones, when that differs; a run that goes on is compared over all topics.
    const qsizetype shift = currentCount - targetCount;
    if (same > 0 && common == shorter - same && shift != 0
        && compareOwn(ownOf(target, same - 1),
                      shift < 0 ? ownOf(target, targetCount - 1 - common)
                                : ownOf(current, currentCount - 1 - common))
            != Match::Different)
        return std::nullopt;
    const qsizetype leading
        = same + passingRun(shorter - common - same, [&](qsizetype k) {
              return target.parents.at(same + k) == current.parents.at(same + k);
          });

    m_structureChanged = true;
    m_relationsChanged = true;
    m_leadingSame = same;
    m_keptFrom.resize(targetCount);
    m_targetParents.resize(targetCount);
    std::vector<Match> matches(size_t(targetCount - same), Match::Different);
    qsizetype *keptFrom = m_keptFrom.data();
    qsizetype *targetParents = m_targetParents.data();
    std::atomic<bool> readable = true;
    forRangesInParallel(targetCount, TopicsPerPiece, [&](qsizetype begin, qsizetype end) {
        for (qsizetype index = begin; index < end; ++index) {
            const qsizetype parent = target.parents.at(index);
            targetParents[index] = parent;
            if (parent < -1 || parent >= index)
                readable = false;
            keptFrom[index] = index < same ? index : -1;
            if (index < same)
                continue;
            Match &match = matches[size_t(index - same)];
            if (index >= targetCount - common)
                match = fromEnd[size_t(targetCount - 1 - index)];
            else if (index < leading)
                match = compareOwn(ownOf(target, index), ownOf(current, index));
            // A topic that matched stays, at its place in the current snapshot.
            if (match != Match::Different)
                keptFrom[index] = index >= targetCount - common ? index + shift : index;
        }
    });
    if (!readable)
        return false;
    noteMatches(matches, same, leading, target);
    return followsKeptParents(same, [&](qsizetype from) { return current.parents.at(from); });
}

void OvmxUndoStateDiff::noteMatches(const std::vector<Match> &matches, qsizetype same,
                                    qsizetype leading, const Topics &target)
{
    // The kept topics took their places with the matches; only the others are noted here.
    const auto notEqual = [](Match match) {
        return match != Match::Equal;
    };
    for (auto it = std::find_if(matches.cbegin(), matches.cend(), notEqual); it != matches.cend();
         it = std::find_if(it + 1, matches.cend(), notEqual)) {
        const qsizetype index = same + (it - matches.cbegin());
        if (*it == Match::Different) {
            m_changedTopics.append(index);
            appendElement(m_changedElements, target, index);
            // Before the first change of place, both trees are the same topic by topic.
            m_replacedFrom.append(index < leading ? index : -1);
        } else {
            m_movedTopics.append(index);
            appendElement(m_movedElements, target, index);
        }
    }
}

bool OvmxUndoStateDiff::followsKeptParents(
    qsizetype same, const std::function<qsizetype(qsizetype)> &currentParentAt) const
{
    // A kept topic stays with its kept parent, or goes below a topic read again, which restyles
    // its branch; anything else is a move this reload does not follow. The same topics before
    // the first difference stay below the same parents.
    const qsizetype *keptFrom = m_keptFrom.constData();
    const qsizetype *targetParents = m_targetParents.constData();
    std::atomic<bool> followed = true;
    forRangesInParallel(
        m_keptFrom.size() - same, TopicsPerPiece, [&](qsizetype begin, qsizetype end) {
            for (qsizetype index = same + begin; index < same + end; ++index) {
                const qsizetype from = keptFrom[index];
                if (from < 0)
                    continue;
                const qsizetype parent = targetParents[index];
                const qsizetype currentParent = currentParentAt(from);
                if (parent < 0 || currentParent < 0) {
                    if (parent != currentParent)
                        followed = false;
                } else if (keptFrom[parent] >= 0 && keptFrom[parent] != currentParent) {
                    followed = false;
                }
            }
        });
    return followed;
}
