#pragma once

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>

#include <array>

class MindMap;
class MindMapElement;
class MindMapImage;
class MindMapNode;
class MindMapNodeEditor;
class MindMapRelation;
class MindMapText;
class NodeGroup;
class SnapEngine;

// Process-wide switch set by the editor when its topics carry a resize handle.
bool topicHasResizeTool();
void setTopicHasResizeTool(bool enabled);

// Codes of the element tools exported to the editor and the painter.
inline constexpr qint64 creatorToolIndex = 0;
inline constexpr qint64 rightWrapToolIndex = 1;
inline constexpr qint64 addSiblingToolIndex = 4;
inline constexpr qint64 collapseToolIndex = 6;
inline constexpr qint64 hideTopicToolIndex = 9;
inline constexpr qint64 rotateToolIndex = 10;

// A tool's hit area is the square of twice this side centred on its location.
inline constexpr qreal nodeToolsRadius = 7;
inline constexpr qreal cWrapToolRadius = 4.0;

struct ElementToolState
{
    // Centre relative to the attached element's location.
    QPointF offset;
    bool visible = false;
    bool active = false;
};

QPointF getElementToolLocation(const ElementToolState &state, const MindMapElement *element);
QRectF getElementToolBounds(const ElementToolState &state, const MindMapElement *element);

// The small round handles around the focused element of one editor view: where each sits, which
// are shown, and which one is pressed.
class NodeCreatorTools
{
public:
    static constexpr qint64 ToolCount = 14;

    explicit NodeCreatorTools(MindMapNodeEditor *nodeEditor);

    MindMapElement *attachedElement() const;
    MindMapNode *attachedNode() const;
    MindMapImage *attachedImage() const;
    // None while several elements are selected.
    MindMapRelation *attachedRelation() const;
    // None in read-only mode.
    MindMapText *attachedText() const;
    NodeGroup *attachedNodeGroup() const;

    qint64 count() const { return ToolCount; }
    ElementToolState getToolStateAtIndex(qint64 code) const;
    ElementToolState getCreatorTool() const { return getToolStateAtIndex(0); }
    ElementToolState getActionBarTool() const { return getToolStateAtIndex(2); }
    ElementToolState getResizeTool() const { return getToolStateAtIndex(5); }
    ElementToolState getRotateTool() const { return getToolStateAtIndex(10); }
    ElementToolState getResizeTopicTool() const { return getToolStateAtIndex(11); }

    bool isActive() const { return m_activeTool >= 0; }
    bool isDragging() const { return m_dragging; }
    bool isResizingImage() const { return m_isResizingImage; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    qreal wrapToolTop() const { return m_wrapToolTop; }
    bool readOnly() const { return m_readOnly; }
    qreal rotateToolVOffset() const { return m_rotateToolVOffset; }
    const std::array<qreal, 13> &scalePresets() const { return m_scalePresets; }

    // The lowest-numbered visible tool whose square holds the point; -1 when none.
    qint64 hitTest(const QPointF &point) const;
    QPointF toolLocation(qint64 code) const;

    void updateToolsVisibility();
    void attachToSelection();
    void attachWrapTool(MindMapElement *element);
    void attachEmbeddedImageTools(MindMapNode *node);
    void attachRelationTools(MindMapRelation *relation);

    bool supportsAutoScroll() const;
    bool isClickOnlyTool(qint64 code) const;

    // The editor's snap engine, or one that never snaps.
    SnapEngine *getSnapEngine() const;

    // The press-drag-release cycle, driven by the editor view's mouse events. Shift held at the
    // press resizes a picture by scale presets; held at the release, the add-sibling click
    // inserts the sibling before the topic.
    void beginToolMove(qint64 code, const QPointF &dragStart,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // False when no tool is pressed or nothing is focused.
    bool moveActiveToolTo(const QPointF &point);
    // False when the pressed code is not a tool.
    bool endToolMove(Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Abandons the gesture and restores the map as it was at the press.
    void cancelToolMove();
    // Every return to idle goes through here, so no lock, guide line or undo state outlives a
    // gesture.
    void resetActiveState();
    void endLayoutLock();
    void startRotateBranch(MindMapNode *node);
    void rotateBranch(MindMapNode *node, const QPointF &point);
    // The preset nearest to the scale.
    qreal getScalePreset(qreal scale) const;
    // The size rounded to tens, or 0 when that is below 90 % of the required size.
    static qreal getSizePresetForSize(qreal size, qreal requiredSize);

    qint64 maxImageSize() const { return m_maxImageSize; }
    bool layoutLocked() const { return m_layoutLocked; }
    MindMapUndoState undoState() const { return m_undoState; }
    qreal initialTextWidth() const { return m_initialTextWidth; }
    qreal currentRotation() const { return m_currentRotation; }

private:
    void attachNodeTools(MindMapNode *node);
    MindMap *mindMap() const;
    void beginImageResize(MindMapElement *element, bool shift);
    void moveWrapTool(MindMapElement *element, const QPointF &point);
    void moveResizeTool(MindMapElement *element, const QPointF &toolCentre);
    void moveResizeTopicTool(MindMapNode *node, const QPointF &toolOffset);
    // Distance from the picture's centre that the resize handle at the tool centre stands for.
    qreal imageResizeDistance(MindMapElement *element, const QPointF &toolCentre) const;
    // Pixel size a source-based resize produces; 0 when the picture has no size.
    qint64 imageResizeLimit(MindMapElement *element, qreal distance) const;
    void finishImageResize(MindMapElement *element);
    void endToolAction(qint64 code, bool dragged, Qt::KeyboardModifiers modifiers);
    void dropUndoState(const MindMapUndoState &state);

    std::array<ElementToolState, ToolCount> m_tools;
    MindMapNodeEditor *m_nodeEditor;
    bool m_readOnly = false;
    bool m_dragging = false;
    bool m_isResizingImage = false;
    bool m_visible = false;
    qint64 m_activeTool = -1;
    qreal m_wrapToolTop = 0;
    qreal m_rotateToolVOffset = 0;
    QPointF m_dragStart;
    QPointF m_dragOffset;
    QPointF m_lastMovedLocation;
    qreal m_startImageScale = 0;
    qreal m_startImageDistance = 0;
    qint64 m_maxImageSize = 0;
    bool m_layoutLocked = false;
    MindMapUndoState m_undoState;
    qreal m_initialTextWidth = 0;
    qreal m_currentRotation = 0;
    std::array<qreal, 13> m_scalePresets {};
};
