/*
 * Refreshes a drop-down menu each time it is about to open: aboutToShow reaches the delegate,
 * which calls the virtual updateMenuBeforeDropDown on the menu.
 */
#include "app/controls/ToolbarSegmentMenu.h"

#include "app/kit/Presenters.h"

void ToolbarSegmentMenuDelegate::menuNeedsUpdate(ToolbarSegmentMenu *menu)
{
    if (menu)
        menu->updateMenuBeforeDropDown();
}

ToolbarSegmentMenu::ToolbarSegmentMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
    , m_delegate(std::make_unique<ToolbarSegmentMenuDelegate>())
{
    // The delegate is the connection's context object, so the lambda cannot run once the delegate
    // is destroyed.
    m_delegateConnection = connect(this, &QMenu::aboutToShow, m_delegate.get(),
                                   [this] { m_delegate->menuNeedsUpdate(this); });
}

ToolbarSegmentMenu::~ToolbarSegmentMenu()
{
    // Detach the delegate before it goes, so no late signal reaches a half-destroyed menu.
    disconnect(m_delegateConnection);
    m_delegate.reset();
}

void ToolbarSegmentMenu::updateMenuBeforeDropDown() { }

void ToolbarSegmentMenu::popUp(const QPoint &globalPosition)
{
    // Without a presenter nothing opens.
    if (MenuPresenter *presenter = MenuPresenter::presenter())
        presenter->popUpMenu(this, globalPosition);
}
