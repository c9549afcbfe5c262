#pragma once

#include <QPointF>
#include <QRectF>

#include <memory>

class BezierPath;
class MindMapViewer;

// The lasso of one map view: a rectangle from the press to the pointer, in map coordinates.
// Releasing selects the visible topics it touches; with Shift held at the press it toggles them
// into the existing selection instead.
class DragSelector
{
public:
    explicit DragSelector(MindMapViewer *editor);

    void beginMoveOperation(const QPointF &mapPoint, bool extendSelection);
    void startMoving();
    void moveSelection(const QPointF &mapPoint);
    // Applies the selection; false when no operation was active.
    bool endMoveOperation();
    void cancelMoveOperation();
    // Null unless the rectangle is shown.
    std::shared_ptr<BezierPath> buildDragSelectorPath() const;

    bool isSelecting() const { return m_isSelecting; }
    QRectF selectionRect() const;

private:
    void applySelection();

    MindMapViewer *m_editor;
    QPointF m_dragStart;
    QPointF m_location;
    bool m_extendSelection = false;
    bool m_isActive = false;
    bool m_isSelecting = false;
};
