#pragma once

class ActionResponder;
class EditorInterface;
class MindMapEditor;
class MindMapEditorWindowHost;

// What the panes of an editor window (the explorer's pages, the Style page) ask of the window they
// sit in; the window's own class is in the folder above them.
class EditorWindowPaneHost
{
public:
    virtual ~EditorWindowPaneHost() = default;
    // The window as the receiver of its own commands.
    virtual ActionResponder *windowResponder() = 0;
    // The window's document as the receiver of its commands; may be null.
    virtual ActionResponder *toolbarDocument() = 0;
    // The window as the host that palette menus hold.
    virtual MindMapEditorWindowHost *editorHost() = 0;
    // The editor of the document the window shows, or null.
    virtual EditorInterface *windowEditorInterface() const = 0;
    // The window's map view, or null while none is shown.
    virtual MindMapEditor *mindMapEditor() const = 0;
};
