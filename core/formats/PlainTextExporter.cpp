/*
 * Walks the topics of a map and gathers their lines in m_buffer, which is turned into UTF-8 at the
 * end. exportMindMap has to clear the buffer and settle m_levelOffset before emitNode runs,
 * because emitNodeContent subtracts that offset from each topic's level. When emitLine meets the
 * size limit it sets m_overflow, which ends the walk and makes the export return a null array
 * instead of a cut-off text.
 */
#include "core/formats/PlainTextExporter.h"

#include "core/formats/MindMapFilerBase.h"
#include "core/formats/OpmlMindMapExporter.h"
#include "core/model/elements/MindMapNode.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

QByteArray PlainTextExporter::exportMindMap(MindMap *mindMap, bool selectionOnly)
{
    m_buffer.clear();
    m_overflow = false;
    const QList<MindMapNode *> roots
        = MindMapFilerBase::paintSelectionRoots(mindMap, selectionOnly);
    m_levelOffset = 0;
    // The shallowest selected root sets the offset, so relative depth survives: roots at levels 2
    // and 3 give an offset of 2 and indents of 0 and 1 tabs.
    if (selectionOnly && !roots.isEmpty()) {
        m_levelOffset = roots.first()->nodeLevel();
        for (const MindMapNode *root : roots)
            m_levelOffset = std::min<qint64>(m_levelOffset, root->nodeLevel());
    }
    for (MindMapNode *root : roots)
        emitNode(root);
    if (m_overflow)
        return {};
    return m_buffer.toUtf8();
}

void PlainTextExporter::emitNode(MindMapNode *node)
{
    // Levels travel with the explicit stack: asking each topic for its level would walk to the
    // root every time.
    struct Pending
    {
        MindMapNode *node;
        qsizetype level;
    };
    QList<Pending> pending {{node, node->nodeLevel()}};
    while (!pending.isEmpty() && !m_overflow) {
        const Pending current = pending.takeLast();
        emitNodeContent(current.node, current.level);
        // Children go on the stack last to first, so takeLast yields the first child next and its
        // whole branch is written before its sibling.
        for (qsizetype i = current.node->childCount() - 1; i >= 0; --i)
            pending.append({current.node->childAtIndex(i), current.level + 1});
    }
}

void PlainTextExporter::emitNodeContent(MindMapNode *node, qsizetype level)
{
    const QString indent = indentString(std::max<qint64>(level - m_levelOffset, 0));
    QString text = plainDisplayText(node).trimmed();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    emitLine(indent, text);
    if (node->hasNote()) {
        static const QRegularExpression lineBreaks(
            QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
        emitLine(indent, QStringLiteral("["));
        for (const QString &line : node->noteAsPlainText().split(lineBreaks))
            emitLine(indent, line);
        emitLine(indent, QStringLiteral("]"));
    }
    const QStringList labels = node->getLabelsAsText();
    if (!labels.isEmpty()) {
        emitLine(indent, QStringLiteral("["));
        for (const QString &entry : labels) {
            if (entry.isEmpty()) {
                emitLine(indent, QString());
                continue;
            }
            for (const QString &part : entry.split(QLatin1Char('\n')))
                emitLine(indent, part);
        }
        emitLine(indent, QStringLiteral("]"));
    }
}

void PlainTextExporter::emitLine(const QString &indent, const QString &text)
{
    // The 1 counts the line break added by newLine. A shorter line may still fit after one was
    // dropped, but the flag stays set and the buffer is discarded.
    if (m_buffer.size() + indent.size() + text.size() + 1 > MaximumPlainTextExportLength) {
        m_overflow = true;
        return;
    }
    m_buffer += indent;
    m_buffer += text;
    newLine();
}

QString PlainTextExporter::indentString(qsizetype count)
{
    return QString(count, QLatin1Char('\t'));
}

void PlainTextExporter::newLine()
{
    m_buffer += QLatin1Char('\n');
}
