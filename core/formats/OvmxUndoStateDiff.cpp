#include "core/formats/OvmxUndoStateDiff.h"

#include <QByteArrayView>

namespace {

// The writer's indented layout: the map's topics are the only elements at this depth, and texts
// cannot contain a raw "<", so these markers appear nowhere else.
constexpr QByteArrayView TopicsOpen("\n    <topics>");
constexpr QByteArrayView TopicsClose("\n    </topics>");
constexpr QByteArrayView TopicStart("\n      <topic ");
constexpr QByteArrayView ParentAttribute(" parent=\"");

struct Sections
{
    QByteArrayView head;
    QList<QByteArrayView> topics;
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
    const QByteArrayView body = bytes.sliced(bodyStart, close - bodyStart);
    if (!body.startsWith(TopicStart))
        return std::nullopt;
    qsizetype position = 0;
    while (position < body.size()) {
        qsizetype next = body.indexOf(TopicStart, position + 1);
        if (next < 0)
            next = body.size();
        sections.topics.append(body.sliced(position, next - position));
        position = next;
    }
    return sections;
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

} // namespace

std::optional<OvmxUndoStateDiff> OvmxUndoStateDiff::compare(const QByteArray &target,
                                                            const QByteArray &current)
{
    if (target.isEmpty() || current.isEmpty())
        return std::nullopt;
    const std::optional<Sections> targetSections = split(target);
    const std::optional<Sections> currentSections = split(current);
    if (!targetSections || !currentSections)
        return std::nullopt;
    const qsizetype count = targetSections->topics.size();
    if (currentSections->topics.size() != count || targetSections->tail != currentSections->tail
        || !sameFrame(targetSections->head, currentSections->head))
        return std::nullopt;

    OvmxUndoStateDiff diff;
    diff.m_topicCount = count;
    for (qsizetype index = 0; index < count; ++index) {
        const QByteArrayView element = targetSections->topics.at(index);
        const QByteArrayView currentElement = currentSections->topics.at(index);
        if (element == currentElement)
            continue;
        // A topic that moved in the tree changes more than itself.
        const QByteArrayView parent = parentValue(element);
        if (parent.isEmpty() || parent != parentValue(currentElement))
            return std::nullopt;
        diff.m_changedTopics.append(index);
        diff.m_changedElements.append(element.data(), element.size());
    }
    diff.m_head = targetSections->head.toByteArray();
    return diff;
}
