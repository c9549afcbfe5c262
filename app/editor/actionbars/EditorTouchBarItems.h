#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The quick commands offered for the selected element: the identifiers by selection, and for
// each identifier the command it sends and the key of its label. The action bars use the same
// choice.
struct EditorQuickItem
{
    QString identifier;
    QString action;
    QString labelKey;
};

// "add-child", "add-sibling", "add-text", "delete" as fit the selected element type.
QStringList editorQuickItemIdentifiers(int selectedElementType);
// The command and label of an identifier; an empty item for an unknown one.
EditorQuickItem editorQuickItem(const QString &identifier);
