/*
 * Resolves a command's selector to its declared title by asking a shared list of lookups in order
 * and taking the first answer. The list starts with the map's commands and grows through
 * registerTable; label and shortLabel build on find and localise without the ellipsis that
 * displayedTitle can add.
 */
#include "app/kit/CommandTitles.h"

#include "app/kit/MenuTranslator.h"
#include "core/operations/MindMapCommandTable.h"
#include "platform/foundation/Localized.h"

#include <QList>

namespace {

QList<CommandTitles::Lookup> &lookups()
{
    // Built on first use, so a table that registers during static initialisation finds the list
    // ready.
    static QList<CommandTitles::Lookup> tables = {
        CommandTitles::lookupIn<CommandTable<MindMapCommand>, mindMapCommands>,
    };
    return tables;
}

} // namespace

namespace CommandTitles {

const CommandTitle *find(const QString &selector, const Placement &placement)
{
    for (const Lookup lookup : std::as_const(lookups())) {
        if (const CommandTitle *title = lookup(selector, placement))
            return title;
    }
    return nullptr;
}

const CommandTitle *titleAt(const CommandTitle &title, std::span<const CommandTitle> tagTitles,
                            std::span<const CommandTitle> variantTitles, const Placement &placement)
{
    const CommandTitle *found = &title;
    // A variant outranks the tag. Variant 2 picks variantTitles[1]; with only one variant declared
    // the answer is null, not the command's own title.
    if (placement.variant > 0) {
        found = std::size_t(placement.variant) <= variantTitles.size()
            ? &variantTitles[placement.variant - 1]
            : nullptr;
    } else if (placement.tag && !tagTitles.empty()) {
        found = *placement.tag >= 0 && std::size_t(*placement.tag) < tagTitles.size()
            ? &tagTitles[*placement.tag]
            : nullptr;
    }
    // An entry without a key counts as no title, so find goes on to the next table.
    return found && found->key ? found : nullptr;
}

QString displayedTitle(const CommandTitle &title)
{
    const QString text = localized(title.key);
    return title.ellipsis ? menuTitleWithEllipsis(text) : text;
}

QString label(const QString &selector)
{
    const CommandTitle *title = find(selector);
    return title ? localized(title->key) : QString();
}

QString shortLabel(const QString &selector)
{
    const CommandTitle *title = find(selector);
    if (!title)
        return {};
    return localized(title->shortKey ? title->shortKey : title->key);
}

bool registerTable(Lookup lookup)
{
    if (!lookups().contains(lookup))
        lookups().append(lookup);
    return true;
}

} // namespace CommandTitles
