/*
 * Holds one plain pointer to the window services: null until registered, replaced by each
 * registration, never deleted here.
 */
#include "core/model/interfaces/EditorWindowServices.h"

namespace {

EditorWindowServices *registeredServices = nullptr;

} // namespace

EditorWindowServices *EditorWindowServices::registered()
{
    return registeredServices;
}

void EditorWindowServices::registerServices(EditorWindowServices *services)
{
    registeredServices = services;
}
