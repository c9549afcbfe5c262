#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QMenu;

// Builds menus from our menu definition: a JSON object {"menus": [menu...]} where a menu is
// {"title", "items": [item...]} and an item is {"separator": true} or {"title", "action"
// (a selector), "shortcut" (portable key sequence), "tag", "checkable", "items" (a submenu)}.
// Item actions are bound to ActionDispatch by their selector. An item whose command declares its
// title (CommandTitles) names only the action: the title and shortcut come from the declaration
// (of its tag, or of its "variant" where the command is placed again under another title).
namespace MenuDefinition {

// The application's main menu definition, a resource.
inline constexpr char MainMenuResource[] = ":/menus/mainmenu.json";

// The main menu: a root menu whose items are the top-level submenus, owned by the caller.
// Null with a reason when the definition cannot be read.
std::unique_ptr<QMenu> loadMainMenu(const QString &path = QString::fromLatin1(MainMenuResource),
                                    QString *reason = nullptr);
std::unique_ptr<QMenu> menuFromDefinition(const QByteArray &json, QString *reason = nullptr);

} // namespace MenuDefinition
