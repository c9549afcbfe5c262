/*
 * Builds a QMenu tree from JSON. loadMainMenu reads the bytes, menuFromDefinition makes the root
 * and its top-level menus, and addItems fills each menu, calling itself for submenus. An error
 * anywhere gives up the whole tree: addItems writes the reason and returns false, the calls
 * unwind, and the root is deleted on the way out. Menus and actions have a parent inside the tree,
 * so whoever holds the root holds them all.
 */
#include "app/kit/MenuDefinition.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/CommandTitles.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>

namespace {

// `reason` is written without a null check, so it must point to a string; menuFromDefinition
// passes its local one. On false the menu keeps the items added so far, and the caller has to drop
// the tree.
bool addItems(QMenu *menu, const QJsonArray &items, QString *reason)
{
    for (const QJsonValue &value : items) {
        if (!value.isObject()) {
            *reason = QStringLiteral("a menu item is not an object in \"%1\"").arg(menu->title());
            return false;
        }
        const QJsonObject item = value.toObject();
        // Tested before the title, since a separator without one would otherwise be refused as an
        // untitled item.
        if (item.value(QLatin1String("separator")).toBool()) {
            menu->addSeparator();
            continue;
        }
        // An item that places a command takes the title and keys its table declares.
        const QString selector = item.value(QLatin1String("action")).toString();
        CommandTitles::Placement placement;
        // The key's presence is tested, not its value, so an explicit tag of 0 is handed over too.
        if (item.contains(QLatin1String("tag")))
            placement.tag = item.value(QLatin1String("tag")).toInteger();
        placement.variant = item.value(QLatin1String("variant")).toInt();
        // An item with "items" is not looked up, even when it names an action, so a submenu's
        // title must stand in the JSON.
        const CommandTitle *declared = item.contains(QLatin1String("items"))
            ? nullptr
            : CommandTitles::find(selector, placement);
        const QString title = declared ? CommandTitles::displayedTitle(*declared)
                                       : item.value(QLatin1String("title")).toString();
        // Also reached when an action has no declaration and the JSON gives no title to fall back
        // on.
        if (title.isEmpty()) {
            *reason = QStringLiteral("an item without title in \"%1\"").arg(menu->title());
            return false;
        }
        if (item.contains(QLatin1String("items"))) {
            auto *submenu = new QMenu(title, menu);
            menu->addMenu(submenu);
            if (!addItems(submenu, item.value(QLatin1String("items")).toArray(), reason))
                return false;
            if (!selector.isEmpty())
                ActionDispatch::setCommand(submenu->menuAction(), CommandId(selector));
            continue;
        }
        auto *action = new QAction(title, menu);
        // With Qt's default role, macOS may move an item into the application menu because of its
        // text, such as "Preferences".
        action->setMenuRole(QAction::NoRole);
        if (!selector.isEmpty())
            ActionDispatch::bindAction(action, CommandId(selector));
        if (item.contains(QLatin1String("tag")))
            action->setProperty(ActionDispatch::TagProperty,
                                item.value(QLatin1String("tag")).toInteger());
        const QString shortcut = declared ? QString::fromLatin1(declared->shortcut)
                                          : item.value(QLatin1String("shortcut")).toString();
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
        // Tells MenuTranslator to leave this text alone; its table is keyed by English titles.
        if (declared)
            action->setProperty(CommandTitles::DeclaredTitleProperty, true);
        action->setCheckable(declared ? declared->checkable
                                      : item.value(QLatin1String("checkable")).toBool());
        menu->addAction(action);
    }
    return true;
}

} // namespace

namespace MenuDefinition {

std::unique_ptr<QMenu> loadMainMenu(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("cannot read %1").arg(path);
        return nullptr;
    }
    return menuFromDefinition(file.readAll(), reason);
}

// `reason` may be null, so failures are collected in a local string first. A definition without
// "menus" reads as an empty array and gives an empty root, not null.
std::unique_ptr<QMenu> menuFromDefinition(const QByteArray &json, QString *reason)
{
    QString failure;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // False for text that does not parse and also for valid JSON whose top level is an array.
    if (!document.isObject()) {
        if (reason)
            *reason = QStringLiteral("not a menu definition: %1").arg(parseError.errorString());
        return nullptr;
    }
    auto root = std::make_unique<QMenu>();
    const QJsonArray menus = document.object().value(QLatin1String("menus")).toArray();
    for (const QJsonValue &value : menus) {
        // An entry that is not an object reads as an empty one and so fails the title check below.
        const QJsonObject definition = value.toObject();
        const QString title = definition.value(QLatin1String("title")).toString();
        if (title.isEmpty()) {
            failure = QStringLiteral("a top-level menu without title");
            break;
        }
        // An empty "items" array still makes a menu; a plain item results only when the key is
        // absent.
        if (!definition.contains(QLatin1String("items"))) {
            // A plain item at the top level: kept, so that the handler can report it.
            root->addAction(new QAction(title, root.get()));
            continue;
        }
        auto *menu = new QMenu(title, root.get());
        root->addMenu(menu);
        if (!addItems(menu, definition.value(QLatin1String("items")).toArray(), &failure))
            break;
    }
    // A non-empty text is the one sign of failure here, so a path that breaks out of the loop must
    // set it.
    if (!failure.isEmpty()) {
        if (reason)
            *reason = failure;
        return nullptr;
    }
    return root;
}

} // namespace MenuDefinition
