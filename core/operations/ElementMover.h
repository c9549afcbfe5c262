#pragma once

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QList>
#include <QPointF>

#include <functional>
#include <memory>

class MindMap;
class MindMapElement;
class MindMapNode;
class MindMapNodeEditor;
class SnapEngine;

// Carries out a mouse drag of map elements for the editor view: topics, free labels, floating
// pictures, the free topics of a group and the control point of a relation path. It picks drop
// targets and rearrange slots as the pointer moves, snaps a single topic, and hands the result
// to the map as one undo step. The view feeds it mouse positions in map coordinates together
// with the modifier keys of each event, and calls cancelMoveOperation() from its
// cancelEditorModes(), so that a reload or undo during a drag ends the drag first.
class ElementMover
{
public:
    // Seconds on any monotonic scale; the branch selection timer reads it.
    using Clock = std::function<double()>;
    using CursorHandler = std::function<void(bool dragCursor)>;

    explicit ElementMover(MindMapNodeEditor *editor);
    ~ElementMover();
    ElementMover(const ElementMover &) = delete;
    ElementMover &operator=(const ElementMover &) = delete;

    bool isActive() const { return m_isActive; }
    bool isDragging() const { return m_isDragging; }

    // A press on an element. `canSelectBranch` tells the caller to arm the branch selection
    // timer (see pollBranchSelectionTimer()).
    void beginMoveOperation(MindMapElement *element, Qt::KeyboardModifiers modifiers,
                            const QPointF &location, bool *canSelectBranch = nullptr);
    // Adds the pressed element's branch to the selection; ignored once the drag has started.
    void branchSelectionTimerTick();
    // The pointer has left the press threshold.
    void startMoving();
    void moveSelection(const QPointF &mapPoint, Qt::KeyboardModifiers modifiers);
    // False when no operation was active. A plain click (no drag, no modifier, no branch
    // selection) on one of several selected elements leaves that element alone selected.
    bool endMoveOperation();
    // Restores the map as it was when the drag started.
    void cancelMoveOperation();
    bool allowPathAdjustment() const;
    void setDragCursor(bool dragCursor);
    bool useDragCursor() const { return m_useDragCursor; }
    void captureDraggedRootNodes();
    QList<MindMapNode *> draggedRootNodes() const;

    // The view shows the pointing-hand cursor for true and the arrow for false.
    void setCursorHandler(CursorHandler handler) { m_cursorHandler = std::move(handler); }
    // Replaces the monotonic clock (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The user's "editorChildMoveDelay", 0.8 s by default, clamped to 0.2 to 3 s.
    static double childMoveDelay();
    // Called by the view's periodic event: selects the branch once the pointer has rested for
    // the child move delay after a press that allowed it. True when it selected.
    bool pollBranchSelectionTimer();

private:
    SnapEngine &snapEngine() const;
    // The pressed element, or null when the map has since been cleared or reloaded.
    MindMapElement *attachedDragRoot() const;
    void abandonReplacedMap();
    void setDragOffsets();
    void moveTopics(const QPointF &mapPoint, Qt::KeyboardModifiers modifiers);
    void moveContainedElements(const QPointF &mapPoint, Qt::KeyboardModifiers modifiers);
    void moveGroup(const QPointF &mapPoint);

    MindMapNodeEditor *m_editor;
    MindMap *m_mindMap = nullptr;
    QList<std::shared_ptr<MindMapNode>> m_draggedRootNodes;
    std::weak_ptr<MindMapElement> m_dragRoot;
    int m_draggedType = 0;
    QPointF m_dragStart;
    bool m_includeRootInToggleBranch = false;
    bool m_initialSingleSelection = false;
    // A plain press on one element of several selected: released without a drag or a branch
    // selection, the click leaves that element alone selected.
    bool m_clickSelectsPressed = false;
    bool m_isActive = false;
    bool m_isDragging = false;
    bool m_pathAdjusted = false;
    bool m_useDragCursor = false;
    MindMapUndoState m_undoState;
    Qt::KeyboardModifiers m_lastModifiers;
    CursorHandler m_cursorHandler;
    Clock m_clock;
    // Press time while the branch selection timer is armed.
    double m_branchTimerStart = -1;
};
