/*
 * Tracks a rectangle dragged over a map view and turns it into a selection at the end.
 * beginMoveOperation arms the operation, startMoving makes the rectangle live, moveSelection
 * stretches it, and endMoveOperation applies and resets it. Two flags keep the stages apart: a
 * press that never reaches startMoving is active but changes no selection.
 */
#include "app/editor/DragSelector.h"

#include "app/editor/MindMapViewer.h"
#include "core/geometry/GeometryUtils.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/RectRules.h"
#include "platform/graphics/BezierPath.h"

DragSelector::DragSelector(MindMapViewer *editor)
    : m_editor(editor)
{ }

void DragSelector::beginMoveOperation(const QPointF &mapPoint, bool extendSelection)
{
    cancelMoveOperation();
    m_dragStart = mapPoint;
    m_location = mapPoint;
    m_isActive = true;
    m_extendSelection = extendSelection;
}

void DragSelector::startMoving()
{
    m_isSelecting = true;
}

void DragSelector::moveSelection(const QPointF &mapPoint)
{
    if (!m_isSelecting)
        return;
    m_location = mapPoint;
    m_editor->markEditorDirty();
}

QRectF DragSelector::selectionRect() const
{
    return rectFromPoints(m_dragStart, m_location);
}

bool DragSelector::endMoveOperation()
{
    // Read before the reset below clears it. A press released without dragging therefore still
    // returns true.
    const bool wasActive = m_isActive;
    if (m_isSelecting)
        applySelection();
    cancelMoveOperation();
    return wasActive;
}

void DragSelector::applySelection()
{
    MindMap *map = m_editor->mindMap();
    if (!map)
        return;
    const QRectF rect = selectionRect();
    map->beginUpdate();
    MindMapNode *kept = nullptr;
    bool focusNext = false;
    if (!m_extendSelection) {
        MindMapNode *selected = map->selectedNode();
        // A selected topic that the rectangle touches stays selected; otherwise the first topic
        // hit is toggled with focusNext true. With A, B and C touched and B selected, A and C are
        // toggled with false; with nothing selected, A gets true, then B and C false.
        if (selected && rectsIntersect(selected->bounds(), rect))
            kept = selected;
        map->setSelectedElement(kept);
        focusNext = !kept;
    }
    // Toggling may change the map's list of topics only through selection: copy to stay safe.
    const QList<std::shared_ptr<MindMapNode>> nodes = map->nodes();
    for (const std::shared_ptr<MindMapNode> &node : nodes) {
        if (node.get() == kept || !node->isVisible() || !rectsIntersect(node->bounds(), rect))
            continue;
        map->toggleSelection(node.get(), focusNext);
        focusNext = false;
    }
    map->endUpdate();
}

void DragSelector::cancelMoveOperation()
{
    if (!m_isActive)
        return;
    m_isActive = false;
    if (m_isSelecting) {
        m_isSelecting = false;
        m_editor->markEditorDirty();
    }
}

std::shared_ptr<BezierPath> DragSelector::buildDragSelectorPath() const
{
    if (!m_isSelecting)
        return nullptr;
    return std::make_shared<BezierPath>(BezierPath::bezierPathWithRect(selectionRect()));
}
