/*
 * Fills menus with command items and adds standard buttons to alert requests. Each build function
 * appends a fixed run of items through addCommandItem, which takes title and checkability from the
 * command table and binds the action to its selector, so the choice of an item goes through
 * ActionDispatch. The button helpers only edit the request; the indices they store and return are
 * used when the alert is shown.
 */
#include "app/kit/StandardMenuBuilder.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/Presenters.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QMenu>

// The menu is the action's parent and deletes it, so callers may keep the pointer only as long as
// the menu lives.
QAction *StandardMenuBuilder::addItem(QMenu *menu, const QString &titleKey, const QString &selector,
                                      const QKeySequence &shortcut)
{
    auto *action = new QAction(localized(titleKey), menu);
    // Without this, Qt on macOS may guess a role from the title and move the item to the
    // application menu.
    action->setMenuRole(QAction::NoRole);
    ActionDispatch::bindAction(action, CommandId(selector));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

QAction *StandardMenuBuilder::addCommandItem(QMenu *menu, const QString &selector,
                                             const QKeySequence &shortcut)
{
    const CommandTitle *title = CommandTitles::find(selector);
    // Where asserts are compiled out, a command without a row still gets an item, but never a
    // checkable one.
    Q_ASSERT_X(title, "addCommandItem", "a command without a declared title");
    auto *action = new QAction(CommandTitles::label(selector), menu);
    action->setMenuRole(QAction::NoRole);
    action->setCheckable(title && title->checkable);
    ActionDispatch::bindAction(action, CommandId(selector));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

// Appends without clearing, so building twice into one menu doubles the items. A null menu is
// ignored, as in the other build functions.
void StandardMenuBuilder::buildLinkMenu(QMenu *menu, bool addTools)
{
    if (!menu)
        return;
    addCommandItem(menu, Action::addDiagramLink);
    addCommandItem(menu, Action::addCloudDocumentLink);
    addCommandItem(menu, Action::addURLLink);
    addCommandItem(menu, Action::addContactLink);
    menu->addSeparator();
    addCommandItem(menu, Action::copyLink, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    addCommandItem(menu, Action::pasteLink);
    menu->addSeparator();
    addCommandItem(menu, Action::clearHyperlink);
    if (addTools) {
        menu->addSeparator();
        addCommandItem(menu, Action::hyperlinkNavigate,
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    }
}

void StandardMenuBuilder::buildImageMenu(QMenu *menu, bool addTools)
{
    if (!menu)
        return;
    addCommandItem(menu, Action::addEmbeddedImage);
    addCommandItem(menu, Action::addLinkedEmbeddedImage);
    addCommandItem(menu, Action::detachEmbeddedImage);
    addCommandItem(menu, Action::clearEmbeddedImage);
    menu->addSeparator();
    addCommandItem(menu, Action::addUnlinkedImage);
    addCommandItem(menu, Action::addCustomImage);
    menu->addSeparator();
    addCommandItem(menu, Action::addImageAsTopic);
    if (addTools) {
        menu->addSeparator();
        addCommandItem(menu, Action::embedSelectedImage);
        addCommandItem(menu, Action::toggleImagePositionLocked);
    }
}

void StandardMenuBuilder::buildLabelMenu(QMenu *menu)
{
    if (!menu)
        return;
    addCommandItem(menu, Action::addLabel);
    addCommandItem(menu, Action::addNestedLabel);
}

void StandardMenuBuilder::buildHullMenu(QMenu *menu)
{
    if (!menu)
        return;
    addCommandItem(menu, Action::toggleShowHull);
    addCommandItem(menu, Action::addNodeGroup);
}

void StandardMenuBuilder::buildCalendarMenu(QMenu *menu)
{
    if (!menu)
        return;
    addCommandItem(menu, Action::exportToReminders);
    addCommandItem(menu, Action::exportToCalendar);
    addCommandItem(menu, Action::exportToIcs);
}

// Does not touch defaultButton: OK answers Return when it is the first button or when the caller
// stores the returned index there.
qsizetype addOKButton(AlertRequest &alert)
{
    alert.buttons.append(localized(QStringLiteral("ok_button_title")));
    return alert.buttons.size() - 1;
}

// Stores the index for Escape: after one other button, Cancel gets 1. Buttons may be appended
// later, but inserting one before it would make the index point elsewhere.
qsizetype addCancelButton(AlertRequest &alert)
{
    alert.buttons.append(localized(QStringLiteral("cancel_button_title")));
    alert.escapeButton = alert.buttons.size() - 1;
    return alert.escapeButton;
}

// Takes Escape over from a Cancel added earlier, since the last call sets the index.
qsizetype addCloseButton(AlertRequest &alert)
{
    alert.buttons.append(localized(QStringLiteral("close_button_title")));
    alert.escapeButton = alert.buttons.size() - 1;
    return alert.escapeButton;
}
