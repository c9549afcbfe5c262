#pragma once

#include "platform/foundation/UndoManager.h"

class EditorDocument;

// The editor documents' undo manager: undo and redo act only while the map view or the outliner
// has the keyboard focus, and never while the map editor is read-only.
class KDUndoManager : public UndoManager
{
public:
    // The document is not owned; it clears itself with clearDocument() before it goes.
    explicit KDUndoManager(EditorDocument *document);

    void clearDocument() { m_document = nullptr; }

    bool isHierchyListenerFocused() const;
    bool canUndo() const override;
    bool canRedo() const override;
    // Undo or redo, then give the keyboard focus back to the widget that had it.
    void undoKeepingFocus();
    void redoKeepingFocus();

protected:
    // The document's changed state follows the steps, as every edit registers one.
    void stepEvent(StepEvent event) override;

private:
    bool focusAllows() const;

    EditorDocument *m_document;
};
