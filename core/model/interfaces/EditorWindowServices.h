#pragma once

#include "platform/foundation/ServiceRegistry.h"

// What the model asks of the editor window. The application registers its implementation in
// ServiceRegistry<EditorWindowServices> at start-up; without one (the extension programs) the
// requests go nowhere.
class EditorWindowServices
{
public:
    virtual ~EditorWindowServices() = default;

    // Shows the note pane of the focused topic (the window's note-panel action).
    virtual void showNotePanel() = 0;
};
