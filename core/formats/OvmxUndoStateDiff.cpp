#include "core/formats/OvmxUndoStateDiff.h"

#include <QByteArrayView>

#include <algorithm>
#include <utility>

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
    const qsizetype close = bytes.indexOf(TopicsClose, bodyStart);
    if (close < 0)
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

QByteArrayView parentValue(QByteArrayView element)
{
    const qsizetype lineEnd = element.indexOf('\n', 1);
    const QByteArrayView firstLine = lineEnd < 0 ? element : element.first(lineEnd);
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
    const qsizetype lineEnd = element.indexOf('\n', 1);
    const QByteArrayView firstLine = lineEnd < 0 ? element : element.first(lineEnd);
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

} // namespace

std::optional<OvmxUndoStateDiff> OvmxUndoStateDiff::compare(const QByteArray &target,
                                                            const QByteArray &current)
{
    if (target.isEmpty() || current.isEmpty())
        return std::nullopt;
    const std::optional<Sections> targetSections = split(target);
    const std::optional<Sections> currentSections = split(current);
    if (!targetSections || !currentSections || targetSections->tail != currentSections->tail
        || !sameFrame(targetSections->head, currentSections->head))
        return std::nullopt;
    const QByteArrayView targetBody = targetSections->body;
    const QByteArrayView currentBody = currentSections->body;
    // The same number of topics: the last ones have the same id.
    const qsizetype lastId = topicId(targetBody, targetBody.lastIndexOf(TopicStart));
    if (lastId < 0 || lastId != topicId(currentBody, currentBody.lastIndexOf(TopicStart)))
        return std::nullopt;

    OvmxUndoStateDiff diff;
    diff.m_topicCount = lastId + 1;
    // Both bodies are walked together: equal runs are skipped at memory speed, and each
    // difference is widened to the topic elements around it, after which the walk goes on from
    // the next topic of each.
    qsizetype targetPosition = 0;
    qsizetype currentPosition = 0;
    while (targetPosition < targetBody.size() || currentPosition < currentBody.size()) {
        const qsizetype length
            = std::min(targetBody.size() - targetPosition, currentBody.size() - currentPosition);
        const char *targetData = targetBody.data() + targetPosition;
        const auto differs
            = std::mismatch(targetData, targetData + length, currentBody.data() + currentPosition);
        const qsizetype equal = differs.first - targetData;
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
            || parent != parentValue(currentElement) || element == currentElement)
            return std::nullopt;
        // Layout moves many topics at once; a topic that only moved keeps its object.
        const auto targetRest = withoutLocation(element);
        if (targetRest && targetRest == withoutLocation(currentElement)) {
            diff.m_movedTopics.append(id);
            diff.m_movedElements.append(element.data(), element.size());
        } else {
            diff.m_changedTopics.append(id);
            diff.m_changedElements.append(element.data(), element.size());
        }
        targetPosition = targetEnd;
        currentPosition = currentEnd;
    }
    diff.m_head = targetSections->head.toByteArray();
    return diff;
}
