#pragma once

#include <functional>
#include <memory>

class OVDocumentController;

// Picks the window style once per process from the user default "singleWindowApp" (unset:
// the multi-window style) and makes its document controller.
class OVAppCreator
{
public:
    using ControllerFactory = std::function<std::unique_ptr<OVDocumentController>()>;

    static std::unique_ptr<OVDocumentController> create();
    // The window styles' own controllers replace the shell's stand-ins; null restores them.
    static void setControllerFactory(bool singleWindow, ControllerFactory factory);
};
