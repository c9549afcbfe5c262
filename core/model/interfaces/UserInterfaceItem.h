#pragma once

#include <QString>

// A menu item or toolbar button as the map validates it: its action by name
// ("copy:"), and for menu items the title, which validation may change.
struct UserInterfaceItem
{
    QString action;
    bool isMenuItem = false;
    QString title;
};
