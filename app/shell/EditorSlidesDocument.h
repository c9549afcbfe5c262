#pragma once

#include "app/inspector/slides/SlidesViewController.h"

class EditorDocument;

// The Slides page's view of an editor document. The document is not owned: the page lets this
// go when its window closes, before the document does.
class EditorSlidesDocument : public SlidesDocument
{
public:
    explicit EditorSlidesDocument(EditorDocument *document);

    MindMap *mindMap() const override;
    MapSlides *slides() const override;
    MindMapStorage *currentStorage() const override;
    // The storage's identifier in the single-window style; the file in the multi-window style,
    // or the map's export name for a document without a file.
    QString exportBaseName() const override;
    QString exportFolder() const override;

private:
    EditorDocument *m_document;
};
