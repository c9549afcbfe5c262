#pragma once

class MindMapNodeEditor;

// A window controller that hosts a map editor; the editor's mindMap() is the map shown.
class MindMapEditorWindowHost
{
public:
    virtual ~MindMapEditorWindowHost() = default;
    // The hosted map editor, or null while none is shown.
    virtual MindMapNodeEditor *mindMapEditor() const = 0;
};
