#pragma once

#include "core/geometry/GuideLine.h"

#include <QList>
#include <QPointF>

class MindMap;
class MindMapNode;
class SnapEngineOptions;

// Aligns a dragged topic's centre with other visible topics (centres or edges), recording the
// guide lines it snapped to, or rounds to the grid. One per editor view; the view hands it the
// modifier keys of each event, since Ctrl inverts the snapping setting while it is held.
class SnapEngine
{
public:
    virtual ~SnapEngine() = default;

    // The process-wide options.
    static SnapEngineOptions &options();
    void setModifierFlags(Qt::KeyboardModifiers modifiers) { m_modifierFlags = modifiers; }

    // The point moved onto the nearest alignment guide, or unchanged. The reference topic (the
    // dragged one) may be null: then only centres are aligned.
    virtual QPointF snap(MindMap *map, MindMapNode *refNode, const QPointF &point);
    QPointF snapNodeToGuideLines(MindMap *map, MindMapNode *node, const QPointF &point);
    virtual void cancelGuideLines();
    qsizetype getGuideLineCount() const { return m_guideLines.size(); }
    GuideLine getGuideLineAtIndex(qsizetype index) const { return m_guideLines.value(index); }
    const QList<GuideLine> &guideLines() const { return m_guideLines; }

    // Leaves every point where it is and shows nothing; used while no editor offers an engine.
    static SnapEngine &noSnapping();

private:
    QList<GuideLine> m_guideLines;
    Qt::KeyboardModifiers m_modifierFlags;
};

// Adopted by a node editor that has a snap engine.
class IEditorSnapEngineAccess
{
public:
    virtual ~IEditorSnapEngineAccess() = default;

    // Null when the editor has none at the moment.
    virtual SnapEngine *getSnapEngine() = 0;
};
