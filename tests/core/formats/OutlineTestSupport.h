#pragma once

// Shared by the outline converter tests: building small maps and describing their trees.

#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

using OutlineImport = std::function<bool(MindMap *, const QByteArray &, Error *)>;

// Runs an import inside the map's load cycle, as the map's reading by format does.
inline bool loadOutline(MindMap &map, const OutlineImport &import, const QByteArray &data,
                        Error *error = nullptr)
{
    map.beginLoading();
    const bool result = import(&map, data, error);
    map.loadingCompleted();
    return result;
}

// An empty map ready for edits.
inline void startEmptyMap(MindMap &map)
{
    map.beginLoading();
    map.loadingCompleted();
}

inline MindMapNode *addTopic(MindMap &map, MindMapNode *parent, const QString &text,
                             const QString &note = QString())
{
    MindMapNode *node
        = parent ? map.addMindMapNodeAsChild(parent, {0, 0}) : map.internalAddCentralTheme(text);
    node->setText(text, 1);
    if (!note.isEmpty())
        node->setNote(note, 1);
    return node;
}

// One line per topic in pre-order: indentation by depth, the text, then what else the topic
// carries. Line breaks inside texts are shown as "|".
inline QString describeTree(const MindMap &map, bool withLinks = true, bool withCheckboxes = true)
{
    QStringList lines;
    struct Pending
    {
        MindMapNode *node;
        int depth;
    };
    QList<Pending> pending;
    for (qsizetype i = map.centralThemes().size() - 1; i >= 0; --i)
        pending.append({map.centralThemes().at(i).get(), 0});
    while (!pending.isEmpty()) {
        const Pending current = pending.takeLast();
        const MindMapNode *node = current.node;
        QString line = QString(current.depth * 2, QLatin1Char(' ')) + node->text();
        if (node->hasNote())
            line += QStringLiteral(" [note: ") + node->note() + QLatin1Char(']');
        if (withLinks && node->diagramLink()
            && node->diagramLink()->linkType() == DiagramLink::LinkTypeURL)
            line += QStringLiteral(" [link: ") + node->diagramLink()->linkID() + QLatin1Char(']');
        if (withCheckboxes && node->checkboxMode() != 0)
            line += QStringLiteral(" [checkbox %1: %2]")
                        .arg(node->checkboxMode())
                        .arg(node->progress());
        lines.append(line.replace(QLatin1Char('\n'), QLatin1Char('|')));
        for (qsizetype i = node->childCount() - 1; i >= 0; --i)
            pending.append({node->childAtIndex(i), current.depth + 1});
    }
    return lines.join(QLatin1Char('\n'));
}
