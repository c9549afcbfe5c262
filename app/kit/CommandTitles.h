#pragma once

#include "core/support/CommandTable.h"

#include <QString>

// The titles and keys that the command tables declare, for the menus that place commands by
// their selector alone (the main menu definition). The map's table is always there; a table of
// the application registers itself beside its rows (registerTable).
namespace CommandTitles {

// Set on a menu item whose title came from its command's declaration: the menu translator
// leaves it as it is.
inline constexpr char DeclaredTitleProperty[] = "declaredTitle";

using Lookup = const CommandTitle *(*)(const QString &selector);

// The declared title of the selector's command, or null when no table declares one.
const CommandTitle *find(const QString &selector);
// The displayed text of a declared title: the localised text, with "…" where declared.
QString displayedTitle(const CommandTitle &title);
// Adds a table; answers true, so that a table can register as it is initialised.
bool registerTable(Lookup lookup);

// A lookup over one table.
template<class Table, const Table &(*Commands)()>
const CommandTitle *lookupIn(const QString &selector)
{
    const auto *command = Commands().find(selector);
    return command && command->title.key ? &command->title : nullptr;
}

} // namespace CommandTitles
