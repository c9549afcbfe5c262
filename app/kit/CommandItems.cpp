/*
 * Copies a command's state onto its menu item: visibility, title and, on a checkable item only,
 * the check mark.
 */
#include "app/kit/CommandItems.h"

#include "app/kit/CommandTitles.h"

#include <QAction>

void showCommandItemState(QAction *menuItem, const CommandItemState &state,
                          const CommandTitle *title)
{
    menuItem->setVisible(state.visible);
    if (menuItem->isCheckable())
        menuItem->setChecked(state.checked);
    if (title)
        menuItem->setText(CommandTitles::displayedTitle(*title));
}
