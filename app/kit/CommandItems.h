#pragma once

#include "core/support/CommandTable.h"

class QAction;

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
