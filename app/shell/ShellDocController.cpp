#include "app/shell/ShellDocController.h"

void ShellDocController::postApplicationDidFinishLaunching()
{
    // Without a document the application has no window, and so no menu, on this platform.
    if (documents().isEmpty())
        openUntitledDocument(true);
}
