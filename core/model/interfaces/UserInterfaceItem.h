#pragma once

#include "core/support/CommandId.h"

#include <QString>

// A menu item or toolbar button as the map validates it: its action by name
// ("copy:"), and for menu items the title, which validation may change.
struct UserInterfaceItem
{
    QString action;
    bool isMenuItem = false;
    QString title;
    // The action as resolved by the item's builder; without it the name is resolved.
    CommandId command {};

    CommandId resolvedCommand() const { return command.isValid() ? command : CommandId(action); }
};
