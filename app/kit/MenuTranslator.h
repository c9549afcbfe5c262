#pragma once

#include <QHash>
#include <QString>

class QMenu;

// The displayed title of a localised text: the text followed by "…" unless it ends with one.
QString menuTitleWithEllipsis(const QString &title);
// The title of the window a menu item opens: the text without a closing "…" (or "...").
QString windowTitleWithoutEllipsis(const QString &title);

// Turns the English titles of the menu definition's menus into the displayed ones (the items
// take theirs from their commands' rows).
class MenuTranslator
{
public:
    MenuTranslator();

    // Translates the menu tree below `menu` once.
    static void translateMainMenu(QMenu *menu);
    // The menu's own title, then every item's, then every submenu, recursively. Titles the
    // table does not know stay as they are.
    void doTranslateMenu(QMenu *menu);

    // English title -> displayed title.
    const QHash<QString, QString> &menuTitles() const { return m_menuTitles; }

private:
    void initMenuTitles();

    QHash<QString, QString> m_menuTitles;
};
