#pragma once

#include <QList>
#include <QString>

#include <functional>

// An undo manager of steps: registered actions form steps with an action name;
// undoing a step runs its actions, and whatever they register meanwhile becomes the redo step
// (and the other way round). Each registration outside an explicit group forms one step.
class UndoManager
{
public:
    using Action = std::function<void()>;

    UndoManager() = default;
    virtual ~UndoManager() = default;
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    // Registers an action for `target`. Outside undo and redo a new step starts (or the open
    // group grows) and the redo steps are dropped; while undoing it goes to the redo step, while
    // redoing to the undo step. Ignored while registration is disabled.
    void registerUndoWithTarget(const void *target, Action action);

    // Names the step being registered: the open group, else the newest step of the stack that
    // the current registration goes to.
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;

    // At most this many undo steps are kept; 0 means no limit. The oldest steps go first.
    void setLevelsOfUndo(int levels);
    int levelsOfUndo() const { return m_levels; }

    virtual bool canUndo() const;
    virtual bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    // Nestable; registration is enabled again when every disable has been balanced.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    // Nested groups close into one step at the outermost end.
    void beginUndoGrouping();
    void endUndoGrouping();

    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

    qsizetype undoCount() const { return m_undoStack.size(); }

protected:
    enum class StepEvent { Done, Undone, Redone };
    // A new step was recorded, or one was undone or redone: what a document counts its changes by.
    virtual void stepEvent(StepEvent) { }

private:
    struct Entry
    {
        const void *target;
        Action action;
    };
    struct Step
    {
        QString name;
        QList<Entry> entries;
    };

    void pushStep(QList<Step> &stack, Step step);
    void trimUndoStack();
    void runStep(Step step, bool undoing);

    QList<Step> m_undoStack;
    QList<Step> m_redoStack;
    Step m_openGroup;
    int m_groupDepth = 0;
    // The step that registrations during undo or redo go to.
    Step *m_inverseStep = nullptr;
    int m_levels = 0;
    int m_disableCount = 0;
    bool m_undoing = false;
    bool m_redoing = false;
};
