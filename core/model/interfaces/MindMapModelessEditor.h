#pragma once

#include <QtGlobal>

class MindMapElement;

// A pane that edits the focused element beside the map (the note pane).
class MindMapModelessEditor
{
public:
    virtual ~MindMapModelessEditor() = default;

    // Before every selection change, so that pending edits can be committed.
    virtual void beforeChangingSelection(MindMapElement *element) = 0;
    virtual void afterChangingSelection(MindMapElement *element) = 0;
    // The map emptied its selection without a change event (the map is being cleared).
    virtual void dropSelection() = 0;
    // Attribute 0: the topic's note changed.
    virtual void attributeChanged(MindMapElement *element, quint64 attribute) = 0;
};
