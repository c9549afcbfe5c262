#pragma once

#include <memory>

class UndoManager;

// Kinds of change told to a document's change count.
enum DocumentChangeType {
    ChangeDone = 0,
    ChangeUndone = 1,
    ChangeCleared = 2,
    ChangeRedone = 5,
};

// What a map needs of the document that owns it; the application's editor documents implement it.
class MindMapDocument
{
public:
    virtual ~MindMapDocument() = default;

    // The map adopts this manager for its snapshots.
    virtual std::shared_ptr<UndoManager> undoManager() = 0;
    virtual void updateChangeCount(DocumentChangeType change) = 0;
    virtual bool isDocumentEdited() const = 0;
};
