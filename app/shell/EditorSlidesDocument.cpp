/*
 * Answers the Slides page by asking the wrapped editor document afresh on each call, keeping no
 * copies, so a storage swapped in the document shows at the next call.
 */
#include "app/shell/EditorSlidesDocument.h"

#include "app/shell/EditorDocument.h"
#include "app/shell/OVDocumentController.h"
#include "core/formats/MindMapStorage.h"
#include "core/model/MindMap.h"

#include <QFileInfo>

// The pointer is never reset here, so the null checks below cover a null argument, not a document
// already destroyed.
EditorSlidesDocument::EditorSlidesDocument(EditorDocument *document)
    : m_document(document)
{ }

MindMap *EditorSlidesDocument::mindMap() const
{
    return m_document ? m_document->mindMap() : nullptr;
}

MapSlides *EditorSlidesDocument::slides() const
{
    return m_document ? m_document->slides() : nullptr;
}

MindMapStorage *EditorSlidesDocument::currentStorage() const
{
    return m_document ? m_document->currentStorage() : nullptr;
}

QString EditorSlidesDocument::exportBaseName() const
{
    if (!m_document)
        return QString();
    MindMapStorage *storage = m_document->currentStorage();
    // Without a storage, the single-window style falls through to the file path. Only the last
    // suffix is cut: "Plan.v2.txt" gives "Plan.v2".
    if (isSingleWindowApp() && storage)
        return QFileInfo(storage->id()).completeBaseName();
    if (!m_document->fileURL().isEmpty())
        return QFileInfo(m_document->fileURL()).completeBaseName();
    MindMap *map = m_document->mindMap();
    return map ? map->exportFileName() : QString();
}

QString EditorSlidesDocument::exportFolder() const
{
    return m_document ? m_document->mapFolder() : QString();
}
