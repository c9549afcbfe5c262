#pragma once

#include "core/support/CommandTable.h"

#include <QString>

#include <optional>
#include <span>

// The titles and keys that the command tables declare, for the menus that place commands by
// their selector alone (the main menu definition). The map's table is always there; a table of
// the application registers itself beside its rows (registerTable).
namespace CommandTitles {

// Set on a menu item whose title came from its command's declaration: the menu translator
// leaves it as it is.
inline constexpr char DeclaredTitleProperty[] = "declaredTitle";

// Where an item places its command: the tag it hands over, if any, and which of the command's
// titles it shows (0 its own, n its n-th variant).
struct Placement
{
    std::optional<qint64> tag;
    int variant = 0;
};

using Lookup = const CommandTitle *(*)(const QString &selector, const Placement &placement);

// The declared title of the selector's command at that place, or null when no table declares
// one.
const CommandTitle *find(const QString &selector, const Placement &placement = {});
// The displayed text of a declared title: the localised text, with "…" where declared.
QString displayedTitle(const CommandTitle &title);
// The command's title as toolbars and the map view's own menus show it: the localised text
// without "…"; empty when no table declares a title.
QString label(const QString &selector);
// The label under a toolbar item: the short text where the command declares one, else label().
QString shortLabel(const QString &selector);
// Adds a table; answers true, so that a table can register as it is initialised.
bool registerTable(Lookup lookup);

// The title a command's declaration gives the place, or null.
const CommandTitle *titleAt(const CommandTitle &title, std::span<const CommandTitle> tagTitles,
                            std::span<const CommandTitle> variantTitles,
                            const Placement &placement);

// A lookup over one table.
template<class Table, const Table &(*Commands)()>
const CommandTitle *lookupIn(const QString &selector, const Placement &placement)
{
    const auto *command = Commands().find(selector);
    return command ? titleAt(command->title, command->tagTitles, command->variantTitles, placement)
                   : nullptr;
}

} // namespace CommandTitles
