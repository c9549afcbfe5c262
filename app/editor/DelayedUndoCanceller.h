#pragma once

#include <memory>

class Clock;
class MindMapEditor;

// Runs deferred steps for the editor view after an edit ended: clearing the edit's undo actions
// once an undo or redo is over, and taking the focus back. Scheduled steps keep the canceller
// alive; once the editor view is gone (passivate) they do nothing.
class DelayedUndoCanceller : public std::enable_shared_from_this<DelayedUndoCanceller>
{
public:
    static std::shared_ptr<DelayedUndoCanceller> create(MindMapEditor *editor);

    void passivate() { m_editor = nullptr; }

    // Removes every action with the target from the editor's map undo manager.
    void delayedClearUndoActions(const void *target);
    // Makes the editor view the focused widget of its window.
    void focusEditor();

    // The same steps after a delay of the editor's clock.
    void scheduleClearUndoActions(Clock *clock, double delay, const void *target);
    void scheduleFocusEditor(Clock *clock, double delay);

private:
    explicit DelayedUndoCanceller(MindMapEditor *editor)
        : m_editor(editor)
    { }

    MindMapEditor *m_editor;
};
