#include "core/formats/OvmxUndoStateDiff.h"

#include "core/support/Parallel.h"

#include <QByteArrayView>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The writer's indented layout: the map's topics are the only elements at this depth, and texts
// cannot contain a raw "<", so these markers appear nowhere else.
constexpr QByteArrayView TopicsOpen("\n    <topics>");
constexpr QByteArrayView TopicsClose("\n    </topics>");
constexpr QByteArrayView TopicStart("\n      <topic ");
constexpr QByteArrayView ParentAttribute(" parent=\"");
constexpr QByteArrayView XAttribute(" x=\"");
constexpr QByteArrayView YAttribute(" y=\"");

constexpr QByteArrayView TopicIdStart("\n      <topic id=\"");
constexpr QByteArrayView StyleSheetStart("\n    <stylesheet");
// Topics a thread compares at least at a time.
constexpr qsizetype TopicsPerPiece = 2048;

struct Sections
{
    QByteArrayView head;
    QByteArrayView body;
    QByteArrayView tail;
};

std::optional<Sections> split(QByteArrayView bytes)
{
    const qsizetype open = bytes.indexOf(TopicsOpen);
    if (open < 0)
        return std::nullopt;
    const qsizetype bodyStart = open + TopicsOpen.size();
    // The one close of the topics, searched from the end: what follows it is short, the topics
    // are most of the bytes.
    const qsizetype close = bytes.lastIndexOf(TopicsClose);
    if (close < bodyStart)
        return std::nullopt;
    Sections sections;
    sections.head = bytes.first(open);
    sections.tail = bytes.sliced(close);
    sections.body = bytes.sliced(bodyStart, close - bodyStart);
    if (!sections.body.startsWith(TopicStart))
        return std::nullopt;
    return sections;
}

// The "id" of the topic element at `start`: its place in writing order; -1 when unreadable.
qsizetype topicId(QByteArrayView body, qsizetype start)
{
    if (!body.sliced(start).startsWith(TopicIdStart))
        return -1;
    const qsizetype valueStart = start + TopicIdStart.size();
    qsizetype value = 0;
    qsizetype position = valueStart;
    for (; position < body.size() && position - valueStart < 12 && body.at(position) >= '0'
         && body.at(position) <= '9';
         ++position)
        value = value * 10 + (body.at(position) - '0');
    return position > valueStart && position < body.size() && body.at(position) == '"' ? value : -1;
}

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

QByteArrayView parentValue(QByteArrayView element)
{
    const QByteArrayView firstLine = firstLineOf(element);
    const qsizetype start = firstLine.indexOf(ParentAttribute);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + ParentAttribute.size();
    const qsizetype valueEnd = firstLine.indexOf('"', valueStart);
    return valueEnd < 0 ? QByteArrayView() : firstLine.sliced(valueStart, valueEnd - valueStart);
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

// The element after its "parent" value: what the topic is, apart from its place in the tree.
std::optional<QByteArrayView> ownPart(QByteArrayView element)
{
    const QByteArrayView firstLine = firstLineOf(element);
    const qsizetype start = firstLine.indexOf(ParentAttribute);
    if (start < 0)
        return std::nullopt;
    const qsizetype valueEnd = firstLine.indexOf('"', start + ParentAttribute.size());
    if (valueEnd < 0)
        return std::nullopt;
    return element.sliced(valueEnd + 1);
}

using Match = OvmxUndoStateDiff::Match;

Match compareOwn(const std::optional<QByteArrayView> &targetOwn,
                 const std::optional<QByteArrayView> &currentOwn)
{
    if (!targetOwn || !currentOwn)
        return Match::Different;
    if (*targetOwn == *currentOwn)
        return Match::Equal;
    const auto targetRest = withoutLocation(*targetOwn);
    return targetRest && targetRest == withoutLocation(*currentOwn) ? Match::Moved
                                                                    : Match::Different;
}

// -1 for a central theme; -2 when unreadable.
qsizetype parentIndex(QByteArrayView element)
{
    const QByteArrayView value = parentValue(element);
    bool ok = false;
    const qlonglong index = value.toLongLong(&ok);
    return ok && index >= -1 ? qsizetype(index) : -2;
}

// The first topic element that starts at `from` or after it, or -1: found line by line, since a
// topic's element has few lines (faster than searching for the whole marker).
qsizetype nextTopicStart(QByteArrayView body, qsizetype from)
{
    const char *data = body.data();
    const qsizetype size = body.size();
    while (from < size) {
        const void *found = std::memchr(data + from, '\n', size_t(size - from));
        if (!found)
            return -1;
        const qsizetype at = static_cast<const char *>(found) - data;
        if (size - at >= TopicStart.size()
            && std::memcmp(data + at, TopicStart.data(), size_t(TopicStart.size())) == 0)
            return at;
        from = at + 1;
    }
    return -1;
}

// The parent and own part of the element, read where the writer puts them: its "parent" right
// after its "id". Elements written otherwise are read by the general rules.
void readPlace(QByteArrayView element, std::optional<QByteArrayView> &own, qsizetype &parent)
{
    qsizetype position = TopicIdStart.size();
    if (element.startsWith(TopicIdStart)) {
        while (position < element.size() && element.at(position) >= '0'
               && element.at(position) <= '9')
            ++position;
        if (position < element.size() && element.at(position) == '"'
            && element.sliced(position + 1).startsWith(ParentAttribute)) {
            const qsizetype valueStart = position + 1 + ParentAttribute.size();
            const qsizetype valueEnd = element.indexOf('"', valueStart);
            const qsizetype lineEnd = element.indexOf('\n', 1);
            if (valueEnd > valueStart && (lineEnd < 0 || valueEnd < lineEnd)) {
                bool ok = false;
                const qlonglong value
                    = element.sliced(valueStart, valueEnd - valueStart).toLongLong(&ok);
                parent = ok && value >= -1 ? qsizetype(value) : -2;
                own = element.sliced(valueEnd + 1);
                return;
            }
        }
    }
    own = ownPart(element);
    parent = parentIndex(element);
}

// One topic element of a body, with what the comparison reads of it.
struct TopicElement
{
    QByteArrayView bytes;
    // What the topic is apart from its place in the tree (see ownPart); empty when unreadable.
    std::optional<QByteArrayView> own;
    // As parentIndex() reads it.
    qsizetype parent = -2;
};

// The parent of the topic element at `start` of the writer's layout, its "parent" right after its
// "id"; -2 when it is not there or unreadable.
qsizetype parentAt(QByteArrayView body, qsizetype start)
{
    qsizetype position = start + TopicIdStart.size();
    if (!body.sliced(start).startsWith(TopicIdStart))
        return -2;
    while (position < body.size() && body.at(position) >= '0' && body.at(position) <= '9')
        ++position;
    if (position >= body.size() || body.at(position) != '"'
        || !body.sliced(position + 1).startsWith(ParentAttribute))
        return -2;
    position += 1 + ParentAttribute.size();
    const bool negative = position < body.size() && body.at(position) == '-';
    if (negative)
        ++position;
    const qsizetype digits = position;
    qsizetype value = 0;
    for (; position < body.size() && position - digits < 12 && body.at(position) >= '0'
         && body.at(position) <= '9';
         ++position)
        value = value * 10 + (body.at(position) - '0');
    if (position == digits || position >= body.size() || body.at(position) != '"')
        return -2;
    if (negative)
        return value == 1 ? -1 : -2;
    return value;
}

// The parents of the topic elements that start in [0, end) of a body, in order, each read as
// parentIndex() reads it; a big stretch is cut on several threads.
std::vector<qsizetype> parentsBefore(QByteArrayView body, qsizetype end)
{
    constexpr qsizetype BytesPerStretch = 1 << 18;
    const qsizetype stretches = std::max<qsizetype>(1, end / BytesPerStretch);
    std::vector<std::vector<qsizetype>> found {size_t(stretches)};
    forRangesInParallel(stretches, 1, [&](qsizetype begin, qsizetype stop) {
        for (qsizetype stretch = begin; stretch < stop; ++stretch) {
            const qsizetype from = stretch * BytesPerStretch;
            const qsizetype to = stretch + 1 == stretches ? end : from + BytesPerStretch;
            std::vector<qsizetype> &parents = found[size_t(stretch)];
            for (qsizetype at = nextTopicStart(body, from); at >= 0 && at < to;
                 at = nextTopicStart(body, at + 1)) {
                qsizetype parent = parentAt(body, at);
                // Written otherwise: read by the general rule.
                if (parent == -2) {
                    const qsizetype next = nextTopicStart(body, at + 1);
                    parent = parentIndex(body.sliced(at, (next < 0 ? body.size() : next) - at));
                }
                parents.push_back(parent);
            }
        }
    });
    std::vector<qsizetype> parents;
    size_t count = 0;
    for (const auto &part : found)
        count += part.size();
    parents.reserve(count);
    for (const auto &part : found)
        parents.insert(parents.end(), part.cbegin(), part.cend());
    return parents;
}

// How many bytes from the start both hold alike: block by block through memcmp, which compares
// many bytes at a time, then byte by byte in the block that differs.
qsizetype equalLength(const char *a, const char *b, qsizetype length)
{
    constexpr qsizetype Block = 4096;
    qsizetype at = 0;
    while (at + Block <= length && std::memcmp(a + at, b + at, size_t(Block)) == 0)
        at += Block;
    return std::mismatch(a + at, a + std::min(length, at + Block), b + at).first - a;
}

// The topic elements of a body; a big body is cut on several threads, each finding the
// elements that start in its stretch of bytes.
std::vector<TopicElement> elements(QByteArrayView body)
{
    constexpr qsizetype BytesPerStretch = 1 << 18;
    const qsizetype stretches = std::max<qsizetype>(1, body.size() / BytesPerStretch);
    std::vector<std::vector<qsizetype>> starts {size_t(stretches)};
    forRangesInParallel(stretches, 1, [&](qsizetype begin, qsizetype end) {
        for (qsizetype stretch = begin; stretch < end; ++stretch) {
            const qsizetype from = stretch * BytesPerStretch;
            const qsizetype to = stretch + 1 == stretches ? body.size() : from + BytesPerStretch;
            std::vector<qsizetype> &found = starts[size_t(stretch)];
            for (qsizetype at = nextTopicStart(body, from); at >= 0 && at < to;
                 at = nextTopicStart(body, at + 1))
                found.push_back(at);
        }
    });
    std::vector<TopicElement> list;
    size_t count = 0;
    for (const auto &found : starts)
        count += found.size();
    list.resize(count);
    size_t next = 0;
    for (const auto &found : starts) {
        for (const qsizetype at : found)
            list[next++].bytes = QByteArrayView(body.data() + at, qsizetype(0));
    }
    forRangesInParallel(qsizetype(count), TopicsPerPiece, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            TopicElement &element = list[size_t(i)];
            const char *start = element.bytes.data();
            const char *stop = size_t(i) + 1 < count ? list[size_t(i) + 1].bytes.data()
                                                     : body.data() + body.size();
            element.bytes = QByteArrayView(start, stop - start);
            readPlace(element.bytes, element.own, element.parent);
        }
    });
    return list;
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

// Whether the last topic element of the same leading bytes differs from `other`: the element
// ends at the end of `leading`.
bool lastSameDiffers(QByteArrayView leading, const TopicElement &other)
{
    const qsizetype lastSame = leading.lastIndexOf(TopicStart);
    if (lastSame < 0)
        return false;
    TopicElement element;
    element.bytes = leading.sliced(lastSame);
    readPlace(element.bytes, element.own, element.parent);
    return compareOwn(element.own, other.own) == Match::Different;
}

// The style sheet and what follows it; the relations and groups before it.
std::pair<QByteArrayView, QByteArrayView> splitTail(QByteArrayView tail)
{
    const qsizetype sheet = tail.indexOf(StyleSheetStart);
    if (sheet < 0)
        return {tail, QByteArrayView()};
    return {tail.first(sheet), tail.sliced(sheet)};
}

} // namespace

std::optional<OvmxUndoStateDiff> OvmxUndoStateDiff::compare(const QByteArray &target,
                                                            const QByteArray &current)
{
    if (target.isEmpty() || current.isEmpty())
        return std::nullopt;
    const std::optional<Sections> targetSections = split(target);
    const std::optional<Sections> currentSections = split(current);
    if (!targetSections || !currentSections
        || !sameFrame(targetSections->head, currentSections->head))
        return std::nullopt;
    const auto [targetRelations, targetSheet] = splitTail(targetSections->tail);
    const auto [currentRelations, currentSheet] = splitTail(currentSections->tail);
    if (targetSheet != currentSheet)
        return std::nullopt;
    const QByteArrayView targetBody = targetSections->body;
    const QByteArrayView currentBody = currentSections->body;
    const qsizetype lastId = topicId(targetBody, targetBody.lastIndexOf(TopicStart));
    const qsizetype currentLastId = topicId(currentBody, currentBody.lastIndexOf(TopicStart));
    if (lastId < 0 || currentLastId < 0)
        return std::nullopt;

    OvmxUndoStateDiff diff;
    diff.m_head = targetSections->head.toByteArray();
    diff.m_tail = targetSections->tail.sliced(TopicsClose.size()).toByteArray();
    diff.m_sameRelationBytes = targetRelations == currentRelations;
    diff.m_relationsChanged = !diff.m_sameRelationBytes;
    diff.m_topicCount = lastId + 1;
    diff.m_currentTopicCount = currentLastId + 1;
    if (lastId != currentLastId || !diff.compareInPlace(targetBody, currentBody)) {
        if (!diff.compareStructure(targetBody, currentBody))
            return std::nullopt;
    }
    return diff;
}

bool OvmxUndoStateDiff::compareInPlace(QByteArrayView targetBody, QByteArrayView currentBody)
{
    // Both bodies are walked together: equal runs are skipped at memory speed, and each
    // difference is widened to the topic elements around it, after which the walk goes on from
    // the next topic of each.
    qsizetype targetPosition = 0;
    qsizetype currentPosition = 0;
    while (targetPosition < targetBody.size() || currentPosition < currentBody.size()) {
        const qsizetype length
            = std::min(targetBody.size() - targetPosition, currentBody.size() - currentPosition);
        const char *targetData = targetBody.data() + targetPosition;
        const qsizetype equal
            = equalLength(targetData, currentBody.data() + currentPosition, length);
        if (equal == length && targetPosition + length == targetBody.size()
            && currentPosition + length == currentBody.size())
            break;
        // The difference lies in the last element whose start both share: a start that ends
        // before the first differing byte.
        const qsizetype shared = targetPosition + equal - TopicStart.size();
        qsizetype targetStart
            = shared < targetPosition ? targetPosition : targetBody.lastIndexOf(TopicStart, shared);
        if (targetStart < targetPosition)
            targetStart = targetPosition;
        const qsizetype currentStart = currentPosition + (targetStart - targetPosition);
        qsizetype targetEnd = targetBody.indexOf(TopicStart, targetStart + 1);
        if (targetEnd < 0)
            targetEnd = targetBody.size();
        qsizetype currentEnd = currentBody.indexOf(TopicStart, currentStart + 1);
        if (currentEnd < 0)
            currentEnd = currentBody.size();
        const QByteArrayView element = targetBody.sliced(targetStart, targetEnd - targetStart);
        const QByteArrayView currentElement
            = currentBody.sliced(currentStart, currentEnd - currentStart);
        const qsizetype id = topicId(targetBody, targetStart);
        // A topic that moved in the tree changes more than itself.
        const QByteArrayView parent = parentValue(element);
        if (id < 0 || id != topicId(currentBody, currentStart) || parent.isEmpty()
            || parent != parentValue(currentElement) || element == currentElement) {
            m_changedTopics.clear();
            m_changedElements.clear();
            m_movedTopics.clear();
            m_movedElements.clear();
            return false;
        }
        // Layout moves many topics at once; a topic that only moved keeps its object.
        const auto targetRest = withoutLocation(element);
        if (targetRest && targetRest == withoutLocation(currentElement)) {
            m_movedTopics.append(id);
            m_movedElements.append(element.data(), element.size());
        } else {
            m_changedTopics.append(id);
            m_changedElements.append(element.data(), element.size());
        }
        targetPosition = targetEnd;
        currentPosition = currentEnd;
    }
    return true;
}

bool OvmxUndoStateDiff::compareStructure(QByteArrayView targetBody, QByteArrayView currentBody)
{
    // The topics before the first byte that differs are the same in both, in the same places:
    // only their parents are read. The first topic start inside the same bytes that is followed
    // by a difference begins what is compared topic by topic.
    const qsizetype shortest = std::min(targetBody.size(), currentBody.size());
    const qsizetype sameBytes = equalLength(targetBody.data(), currentBody.data(), shortest);
    const qsizetype splitAt
        = std::max<qsizetype>(0, targetBody.first(sameBytes).lastIndexOf(TopicStart));
    if (splitAt > 0) {
        if (const std::optional<bool> result
            = compareStructureFrom(targetBody, currentBody, splitAt))
            return *result;
        resetStructure();
    }
    return compareStructureFrom(targetBody, currentBody, 0).value_or(false);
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

std::optional<bool> OvmxUndoStateDiff::compareStructureFrom(QByteArrayView targetBody,
                                                            QByteArrayView currentBody,
                                                            qsizetype splitAt)
{
    // A big map's topics are compared on several threads, piece by piece; the results are those
    // of one walk.
    const std::vector<qsizetype> leadingParents = parentsBefore(targetBody, splitAt);
    const qsizetype same = qsizetype(leadingParents.size());
    const std::vector<TopicElement> target = elements(targetBody.sliced(splitAt));
    const std::vector<TopicElement> current = elements(currentBody.sliced(splitAt));
    m_topicsSplit += qsizetype(target.size() + current.size());
    const qsizetype targetCount = same + qsizetype(target.size());
    const qsizetype currentCount = same + qsizetype(current.size());
    if (targetCount != m_topicCount || currentCount != m_currentTopicCount)
        return false;
    const auto targetAt = [&](qsizetype index) -> const TopicElement & {
        return target[size_t(index - same)];
    };
    const auto currentAt = [&](qsizetype index) -> const TopicElement & {
        return current[size_t(index - same)];
    };
    // Matched from the end by what the topics are, whatever their new places; then from the
    // start, where topics also keep their places, up to that run. What lies between is new to
    // the target or gone from it.
    const qsizetype shorter = std::min(targetCount, currentCount);
    std::vector<Match> fromEnd(size_t(shorter - same), Match::Different);
    const qsizetype common = passingRun(shorter - same, [&](qsizetype k) {
        fromEnd[size_t(k)]
            = compareOwn(targetAt(targetCount - 1 - k).own, currentAt(currentCount - 1 - k).own);
        return fromEnd[size_t(k)] != Match::Different;
    });
    // The run from the end reaches the same topics. With as many topics in both it goes on
    // through them, all equal. Otherwise it stops at the first pair, whose one topic is the last
    // of the same ones, when that differs; a run that goes on is compared over the whole bodies.
    const qsizetype shift = currentCount - targetCount;
    if (same > 0 && common == shorter - same && shift != 0
        && !lastSameDiffers(targetBody.first(splitAt),
                            shift < 0 ? targetAt(targetCount - 1 - common)
                                      : currentAt(currentCount - 1 - common)))
        return std::nullopt;
    const qsizetype leading = same + passingRun(shorter - common - same, [&](qsizetype k) {
                                  return parentValue(targetAt(same + k).bytes)
                                      == parentValue(currentAt(same + k).bytes);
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
            const qsizetype parent
                = index < same ? leadingParents[size_t(index)] : targetAt(index).parent;
            targetParents[index] = parent;
            if (parent < -1 || parent >= index)
                readable = false;
            keptFrom[index] = index < same ? index : -1;
            if (index < same)
                continue;
            if (index >= targetCount - common)
                matches[size_t(index - same)] = fromEnd[size_t(targetCount - 1 - index)];
            else if (index < leading)
                matches[size_t(index - same)]
                    = compareOwn(targetAt(index).own, currentAt(index).own);
        }
    });
    if (!readable)
        return false;
    noteMatches(matches, same, targetCount - common, shift, leading,
                [&](qsizetype index) { return targetAt(index).bytes; });
    return followsKeptParents(same, [&](qsizetype from) { return currentAt(from).parent; });
}

void OvmxUndoStateDiff::noteMatches(const std::vector<Match> &matches, qsizetype same,
                                    qsizetype fromEnd, qsizetype shift, qsizetype leading,
                                    const std::function<QByteArrayView(qsizetype)> &elementAt)
{
    for (qsizetype index = same; index < m_keptFrom.size(); ++index) {
        const QByteArrayView element = elementAt(index);
        const Match match = matches[size_t(index - same)];
        if (match == Match::Different) {
            m_changedTopics.append(index);
            m_changedElements.append(element.data(), element.size());
            // Before the first change of place, both trees are the same topic by topic.
            m_replacedFrom.append(index < leading ? index : -1);
            continue;
        }
        m_keptFrom[index] = index >= fromEnd ? index + shift : index;
        if (match == Match::Moved) {
            m_movedTopics.append(index);
            m_movedElements.append(element.data(), element.size());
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
