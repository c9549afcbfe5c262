/*
 * Records actions as steps on an undo and a redo stack and replays them. A registration goes to
 * the first of three places that applies: the inverse step while a step runs, the open group, or a
 * new step of its own. Running a step takes it off one stack and pushes what its actions
 * registered onto the other, so the actions must register their own inverses. Subclasses hear
 * through stepEvent about each step recorded, undone or redone.
 */
#include "platform/foundation/UndoManager.h"

void UndoManager::registerUndoWithTarget(const void *target, Action action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    // Tested before the open group: what a running action registers is its inverse, and it must
    // neither land in a group nor clear the redo steps.
    if (m_inverseStep) {
        m_inverseStep->entries.append({target, std::move(action)});
        return;
    }
    if (m_groupDepth > 0) {
        m_openGroup.entries.append({target, std::move(action)});
        return;
    }
    Step step;
    step.entries.append({target, std::move(action)});
    // The redo steps assume the state before this change, so they cannot be replayed after it.
    m_redoStack.clear();
    pushStep(m_undoStack, std::move(step));
    stepEvent(StepEvent::Done);
}

void UndoManager::setActionName(const QString &name)
{
    if (m_inverseStep) {
        m_inverseStep->name = name;
        return;
    }
    if (m_groupDepth > 0) {
        m_openGroup.name = name;
        return;
    }
    // Outside a group the step already exists by now, so the action is registered first and named
    // afterwards.
    if (!m_undoStack.isEmpty())
        m_undoStack.last().name = name;
}

QString UndoManager::undoActionName() const
{
    return m_undoStack.isEmpty() ? QString() : m_undoStack.last().name;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.isEmpty() ? QString() : m_redoStack.last().name;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levels = levels < 0 ? 0 : levels;
    trimUndoStack();
    if (m_levels > 0)
        while (m_redoStack.size() > m_levels)
            m_redoStack.removeFirst();
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.isEmpty() && !m_undoing && !m_redoing;
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.isEmpty() && !m_undoing && !m_redoing;
}

void UndoManager::undo()
{
    if (!canUndo())
        return;
    // Taken off the stack before it runs, so that the actions cannot change the step they belong
    // to.
    Step step = m_undoStack.takeLast();
    runStep(std::move(step), true);
}

void UndoManager::redo()
{
    if (!canRedo())
        return;
    Step step = m_redoStack.takeLast();
    runStep(std::move(step), false);
}

void UndoManager::runStep(Step step, bool undoing)
{
    Step inverse;
    inverse.name = step.name;
    m_inverseStep = &inverse;
    (undoing ? m_undoing : m_redoing) = true;
    // Actions run newest first, as they were stacked.
    for (qsizetype i = step.entries.size() - 1; i >= 0; --i)
        step.entries[i].action();
    (undoing ? m_undoing : m_redoing) = false;
    // The inverse step is a local of this method; a pointer left behind would send later
    // registrations into a dead object.
    m_inverseStep = nullptr;
    // Actions that registered nothing leave no step for the way back, but the event is still sent.
    if (!inverse.entries.isEmpty())
        pushStep(undoing ? m_redoStack : m_undoStack, std::move(inverse));
    stepEvent(undoing ? StepEvent::Undone : StepEvent::Redone);
}

void UndoManager::disableUndoRegistration()
{
    ++m_disableCount;
}

void UndoManager::enableUndoRegistration()
{
    if (m_disableCount > 0)
        --m_disableCount;
}

void UndoManager::beginUndoGrouping()
{
    if (m_groupDepth++ == 0)
        m_openGroup = Step();
}

void UndoManager::endUndoGrouping()
{
    // An end without a begin is ignored, and an inner end only lowers the depth.
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return;
    Step group = std::move(m_openGroup);
    m_openGroup = Step();
    // A group opened by a running action also ends up empty, since its registrations went to the
    // inverse step.
    if (group.entries.isEmpty())
        return;
    m_redoStack.clear();
    pushStep(m_undoStack, std::move(group));
    stepEvent(StepEvent::Done);
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_openGroup = Step();
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    const auto strip = [target](QList<Step> &stack) {
        for (Step &step : stack)
            step.entries.removeIf([target](const Entry &e) { return e.target == target; });
        // A step without actions would still enable undo and then do nothing, so it goes as well.
        stack.removeIf([](const Step &step) { return step.entries.isEmpty(); });
    };
    strip(m_undoStack);
    strip(m_redoStack);
    m_openGroup.entries.removeIf([target](const Entry &e) { return e.target == target; });
}

void UndoManager::pushStep(QList<Step> &stack, Step step)
{
    stack.append(std::move(step));
    if (&stack == &m_undoStack)
        trimUndoStack();
    else if (m_levels > 0)
        while (m_redoStack.size() > m_levels)
            m_redoStack.removeFirst();
}

void UndoManager::trimUndoStack()
{
    // With a limit of 3, pushing a fourth step drops the oldest one.
    if (m_levels > 0)
        while (m_undoStack.size() > m_levels)
            m_undoStack.removeFirst();
}
