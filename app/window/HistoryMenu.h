#pragma once

#include <QMenu>

class QAction;

// The recent maps as a menu, rebuilt from the recent list each time it opens; choosing an item
// opens that map in the main editor.
class HistoryMenu : public QMenu
{
public:
    explicit HistoryMenu(QWidget *parent = nullptr);

    // Removes every item and adds one per point of the recent list that is still valid.
    void menuNeedsUpdate();
    // Rebuilds the menu and shows it through the menu presenter.
    void popUpAt(const QPoint &globalPosition);

    // The map's id as the menu shows it: its last path component.
    static QString titleForMindMapId(const QString &mindMapId);

private:
    void menuItemClicked(QAction *item);
};
