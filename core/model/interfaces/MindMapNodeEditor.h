#pragma once

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>

#include <memory>

class BezierPath;
class MindMap;
class MindMapEditorScrollState;
class MindMapElement;
class MindMapImage;
class MindMapNode;
class MindMapText;
class NodeCreatorTools;

// The editor view showing a map. The map keeps it as a weak pointer; the view detaches itself
// with setNodeEditor(nullptr) before it goes away.
class MindMapNodeEditor
{
public:
    virtual ~MindMapNodeEditor() = default;

    virtual MindMap *mindMap() const = 0;
    // Load kind: 0 map cleared and disabled, 1 new map, 2 document loaded, 3 undo snapshot
    // reloaded.
    virtual void mindMapLoaded(qint32 loadKind) = 0;
    virtual void startEditingNewNode(MindMapNode *node, const MindMapUndoState &undoState) = 0;
    virtual void startEditingExistingNode(MindMapNode *node) = 0;
    virtual void startEditingText(MindMapText *label, const MindMapUndoState &undoState,
                                  bool creatingText)
        = 0;
    // Ends in-place editing (committing it, so the map may change), drags and edit modes.
    virtual void cancelEditorModes() = 0;
    virtual void mindMapChanged() = 0;
    virtual void selectedElementChanged() = 0;
    virtual void updateElementTools(MindMapElement *element) = 0;
    virtual void scrollElementVisible(MindMapElement *element) = 0;
    virtual void scrollElementVisible(MindMapElement *element, bool animated) = 0;
    virtual void scrollElementToCenter(MindMapElement *element) = 0;
    virtual void scrollElementToCenter(MindMapElement *element, bool animated) = 0;
    virtual void scrollMindMapToCenter() = 0;
    virtual std::shared_ptr<BezierPath> buildDragSelectorPath() = 0;
    virtual NodeCreatorTools *elementTools() = 0;
    virtual void createToolInvokedAt(const QPointF &point) = 0;
    virtual void createToolMoved(qint64 toolCode) = 0;
    virtual void hideTopicToolLongPressed(const QPointF &point) = 0;
    virtual void relinkRelationTo(bool sourceEnd, const QPointF &location) = 0;
    virtual void relinkRelationToolMoved(bool sourceEnd, const QPointF &location) = 0;
    virtual void invokeElementActionBar() = 0;
    virtual void openFullSizeImage() = 0;
    virtual QImage getFullSizeImage(MindMapImage *image) = 0;
    virtual QImage getFullSizeEmbeddedImage(MindMapNode *node) = 0;
    virtual void enterGroupEditMode() = 0;
    virtual void getEditorScrollState(MindMapEditorScrollState *state) = 0;
    virtual void setEditorScrollState(MindMapEditorScrollState *state) = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool isFocused() const = 0;
};
