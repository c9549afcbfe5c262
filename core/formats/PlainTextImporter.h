#pragma once

#include "core/formats/MindMapFilerBase.h"

#include <QByteArray>
#include <QStringList>

class Error;

// Reads tab-indented plain text into topics: one topic per line, indentation for depth, and a
// bracketed block right below a topic as its note.
class PlainTextImporter : public MindMapFilerBase
{
public:
    using MindMapFilerBase::MindMapFilerBase;

    // Fills an empty map; false, with a reason in the error, for bytes that are not text.
    bool importMindMapFromData(const QByteArray &data, Error *error = nullptr);
    // Pastes the general pasteboard's text below the selected topic, as one undo step.
    void pasteTextAsList();
    // Turns `buffer` into topics below the parent, or into central themes without one.
    void convertTextLines(MindMapNode *parent);
    // The smallest indentation of the lines that are not blank.
    qsizetype detectLevelOffset() const;
    static qsizetype leadTabCount(const QString &line);
    // Gives a flat list of several topics a central theme to hang from.
    void detectPlainTextFile();

    void setBuffer(const QStringList &lines) { m_buffer = lines; }

    // The text of the bytes: a byte-order mark decides, else UTF-8 when the bytes are valid
    // UTF-8, else UTF-16 when every other byte is zero, else Windows Latin 1. Null for bytes that
    // hold no text (a NUL character).
    static QString decodeText(const QByteArray &data);

private:
    QStringList m_buffer;
};
