/*
 * Keeps one plain pointer to the dialogs; registering again replaces it, null clears it.
 */
#include "core/model/interfaces/ModelDialogs.h"

namespace {

ModelDialogs *registeredDialogs = nullptr;

} // namespace

ModelDialogs *ModelDialogs::registered()
{
    return registeredDialogs;
}

void ModelDialogs::registerDialogs(ModelDialogs *dialogs)
{
    registeredDialogs = dialogs;
}
