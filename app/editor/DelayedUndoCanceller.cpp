/*
 * Puts off two follow-up steps of an ended edit and runs them only if the editor view is still
 * known at that moment. Each schedule method hands the clock a closure that owns a reference to
 * this object and later calls the matching immediate method, which checks the editor pointer
 * itself, so passivate can be called at any time during the wait.
 */
#include "app/editor/DelayedUndoCanceller.h"

#include "app/editor/MindMapEditor.h"
#include "core/model/MindMap.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UndoManager.h"

std::shared_ptr<DelayedUndoCanceller> DelayedUndoCanceller::create(MindMapEditor *editor)
{
    // The constructor is private, so std::make_shared could not call it. Starting out under a
    // shared_ptr is what lets shared_from_this work in the schedule methods.
    return std::shared_ptr<DelayedUndoCanceller>(new DelayedUndoCanceller(editor));
}

void DelayedUndoCanceller::delayedClearUndoActions(const void *target)
{
    if (!m_editor || !m_editor->mindMap())
        return;
    if (const std::shared_ptr<UndoManager> &undo = m_editor->mindMap()->undoManager())
        undo->removeAllActionsWithTarget(target);
}

void DelayedUndoCanceller::focusEditor()
{
    // A text opened since (Tab or Return typed right after the edit that ended) keeps the focus:
    // taking it would end that edit at once.
    if (m_editor && !m_editor->editingView())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void DelayedUndoCanceller::scheduleClearUndoActions(Clock *clock, double delay, const void *target)
{
    std::shared_ptr<DelayedUndoCanceller> self = shared_from_this();
    (clock ? clock : Clock::systemClock())->schedule(delay, [self, target] {
        self->delayedClearUndoActions(target);
    });
}

void DelayedUndoCanceller::scheduleFocusEditor(Clock *clock, double delay)
{
    std::shared_ptr<DelayedUndoCanceller> self = shared_from_this();
    (clock ? clock : Clock::systemClock())->schedule(delay, [self] { self->focusEditor(); });
}
