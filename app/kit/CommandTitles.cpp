#include "app/kit/CommandTitles.h"

#include "app/kit/MenuTranslator.h"
#include "core/operations/MindMapCommandTable.h"
#include "platform/foundation/Localized.h"

#include <QList>

namespace {

QList<CommandTitles::Lookup> &lookups()
{
    static QList<CommandTitles::Lookup> tables = {
        CommandTitles::lookupIn<CommandTable<MindMapCommand>, mindMapCommands>,
    };
    return tables;
}

} // namespace

namespace CommandTitles {

const CommandTitle *find(const QString &selector)
{
    for (const Lookup lookup : std::as_const(lookups())) {
        if (const CommandTitle *title = lookup(selector))
            return title;
    }
    return nullptr;
}

QString displayedTitle(const CommandTitle &title)
{
    const QString text = localized(title.key);
    return title.ellipsis ? menuTitleWithEllipsis(text) : text;
}

bool registerTable(Lookup lookup)
{
    if (!lookups().contains(lookup))
        lookups().append(lookup);
    return true;
}

} // namespace CommandTitles
