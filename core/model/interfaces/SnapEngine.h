#pragma once

#include <QPointF>

class MindMap;
class MindMapNode;

// Aligns dragged points with other topics and shows the guide lines it snapped to. The editor
// view owns the real one; the core only asks it.
class SnapEngine
{
public:
    virtual ~SnapEngine() = default;

    // The point moved onto the nearest alignment guide, or unchanged. The reference topic may be
    // null.
    virtual QPointF snap(MindMap *map, MindMapNode *refNode, const QPointF &point) = 0;
    virtual void cancelGuideLines() = 0;

    // Leaves every point where it is and shows nothing; used while no editor offers an engine.
    static SnapEngine &noSnapping();
};

// Adopted by a node editor that has a snap engine.
class IEditorSnapEngineAccess
{
public:
    virtual ~IEditorSnapEngineAccess() = default;

    // Null when the editor has none at the moment.
    virtual SnapEngine *getSnapEngine() = 0;
};
