/*
 * Makes the document controller for the window style stored in the user defaults. Two process-wide
 * slots hold one factory per style; create() tries the chosen style's, then the multi-window one,
 * and ends with ShellDocController.
 */
#include "app/shell/OVAppCreator.h"

#include "app/shell/OVDocumentController.h"
#include "app/shell/ShellDocController.h"
#include "platform/foundation/UserDefaults.h"

namespace {

OVAppCreator::ControllerFactory &factory(bool singleWindow)
{
    // Made at first use, so a factory can be registered during static initialisation, in whatever
    // order that runs.
    static OVAppCreator::ControllerFactory factories[2];
    return factories[singleWindow ? 1 : 0];
}

} // namespace

std::unique_ptr<OVDocumentController> OVAppCreator::create()
{
    const bool singleWindow
        = UserDefaults::standardUserDefaults().boolForKey(OVDocumentController::SingleWindowAppKey);
    if (const ControllerFactory &make = factory(singleWindow))
        return make();
    // Without a one-window controller the multi-window one stands in: it can save, the
    // stand-in below cannot.
    if (const ControllerFactory &make = factory(false))
        return make();
    return std::make_unique<ShellDocController>(singleWindow);
}

void OVAppCreator::setControllerFactory(bool singleWindow, ControllerFactory make)
{
    factory(singleWindow) = std::move(make);
}
