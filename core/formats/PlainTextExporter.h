#pragma once

#include <QByteArray>
#include <QString>

class MindMap;
class MindMapNode;

// Writes a map as tab-indented plain text: one topic per line, its note and its labels as
// bracketed blocks below it.
class PlainTextExporter
{
public:
    // UTF-8 bytes of the whole map or the selected branches; null when the text would be too
    // large to hold.
    QByteArray exportMindMap(MindMap *mindMap, bool selectionOnly);
    // The topic, its blocks and its whole branch.
    void emitNode(MindMapNode *node);
    static QString indentString(qsizetype count);
    void newLine();

    // True when the last export gave up at MaximumPlainTextExportLength.
    bool overflowed() const { return m_overflow; }

private:
    // Writes the topic alone at a known level.
    void emitNodeContent(MindMapNode *node, qsizetype level);
    void emitLine(const QString &indent, const QString &text);

    QString m_buffer;
    qint64 m_levelOffset = 0;
    bool m_overflow = false;
};

// Indentation grows with depth; beyond this many characters the export gives up instead of
// exhausting memory on an absurdly deep map.
inline constexpr qsizetype MaximumPlainTextExportLength = qsizetype(1) << 26;
