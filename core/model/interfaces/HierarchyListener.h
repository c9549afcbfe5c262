#pragma once

#include "core/model/interfaces/MindMapModelessEditor.h"

// The outliner: hears everything the note pane hears, right after it, and tree changes.
class HierarchyListener : public MindMapModelessEditor
{
public:
    // Topics, their order, visibility, numbering or search matches changed.
    virtual void hierarchyChanged() = 0;
    virtual bool isFocused() const = 0;
};
