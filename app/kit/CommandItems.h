#pragma once

#include "app/kit/CommandTitles.h"
#include "core/support/CommandTable.h"

#include <QAction>
#include <QMenu>

// Shows a row's answer on the menu item being validated: whether it shows, its check mark, and
// the row's title for the state (null keeps the title the menu gave it).
void showCommandItemState(QAction *menuItem, const CommandItemState &state,
                          const CommandTitle *title);

// Asks the row once and, for a menu item of a row whose look follows the state, shows the
// answer on it; whether the command is enabled.
template<class Target, class Argument, class State>
bool answerCommandItem(const Command<Target, Argument, State> &row, State &state, QAction *menuItem)
{
    const CommandAnswer answer = row.answer(state);
    if (menuItem && row.appearance)
        showCommandItemState(menuItem, answer.item, row.stateTitle(answer.item));
    return answer.enabled;
}

// Adds the row's item to a menu built for the target's state now (a context menu): titled as the
// row declares it for the state, enabled by its rule, running its handler with the item as
// sender.
template<class Target>
QAction *addCommandItem(QMenu *menu, const Command<Target, QObject *, const Target> &row,
                        Target &target)
{
    const CommandAnswer answer = row.answer(target);
    const CommandTitle *title = row.stateTitle(answer.item);
    QAction *item = menu->addAction(CommandTitles::displayedTitle(title ? *title : row.title));
    item->setData(QString(row.selector));
    item->setEnabled(answer.enabled);
    item->setVisible(answer.item.visible);
    QObject::connect(item, &QAction::triggered, item,
                     [&row, &target, item] { row.perform(target, item); });
    return item;
}
