#pragma once

// What the model asks of the editor window. The application registers its implementation at
// start-up; without one (the extension programs) the requests go nowhere.
class EditorWindowServices
{
public:
    virtual ~EditorWindowServices() = default;

    // The registered window services, or null.
    static EditorWindowServices *registered();
    // Weak; pass null to unregister.
    static void registerServices(EditorWindowServices *services);

    // Shows the note pane of the focused topic (the window's note-panel action).
    virtual void showNotePanel() = 0;
};
