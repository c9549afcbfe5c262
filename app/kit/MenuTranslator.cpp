/*
 * Replaces the English titles in a menu tree with displayed ones. The constructor fills a hash
 * from the static rows, fetching the localised texts at that moment, and doTranslateMenu then
 * walks the tree and looks titles up by their exact text. The titles are replaced in place and are
 * themselves the lookup keys, so the tree must still carry the English ones when the walk starts.
 * Two free functions add or remove the closing ellipsis.
 */
#include "app/kit/MenuTranslator.h"

#include "app/kit/CommandTitles.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QMenu>

namespace {

// TitleItself does not read the row's key, which may then be null; the other two modes look their
// text up by it.
enum TitleMode { TitleLocalized, TitleWithEllipsis, TitleItself };

struct TitleRow
{
    // Must match the title in the menu definition exactly, including case and spaces, as in
    // "Collapse / Expand".
    const char16_t *title;
    const char *key;
    TitleMode mode;
};

// The English titles of the menu definition's menus -> string-table key, in the order the rows
// are added. Items take their titles from their commands' rows.
const TitleRow titleRows[] = {
    {u"Orvella", nullptr, TitleItself},
    {u"File", "menu_file", TitleLocalized},
    {u"Open Recent", "menu_open_recent_mindmap", TitleLocalized},
    {u"Calendar", "menu_group_calendar_title", TitleLocalized},
    {u"Edit", "editor_menu_edit_group", TitleLocalized},
    {u"Add", "action_add", TitleLocalized},
    {u"Link Topic", "link_options_dialog_title", TitleLocalized},
    {u"Image", "action_add_image", TitleLocalized},
    {u"Collapse / Expand", "collapse_menu_title", TitleLocalized},
    {u"Hide / Show", "hide_show_menu_title", TitleLocalized},
    {u"Reorder", "undoable_op_reorder_element", TitleLocalized},
    {u"Rotate / Flip", "rotate_flip_title", TitleLocalized},
    {u"Find", "action_find", TitleWithEllipsis},
    {u"Spelling", "spelling_menu_title", TitleLocalized},
    {u"Style", "style_title", TitleLocalized},
    {u"Font", "text_style_font", TitleLocalized},
    {u"Select", "action_select", TitleLocalized},
    {u"View", "menu_title_view", TitleLocalized},
    {u"Zoom", "editor_menu_zoom", TitleLocalized},
    {u"Window", "menu_title_window", TitleLocalized},
    {u"Help", "editor_menu_help", TitleLocalized},
};

} // namespace

// "Find" becomes "Find…", while "Find…" comes back unchanged. Only the single character U+2026
// counts as an ellipsis here.
QString menuTitleWithEllipsis(const QString &title)
{
    static const QChar ellipsis(0x2026);
    return title.endsWith(ellipsis) ? title : title + ellipsis;
}

QString windowTitleWithoutEllipsis(const QString &title)
{
    QString text = title;
    if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    else if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    // Trimmed after the cut, because some languages put a space before the ellipsis: "Rechercher
    // …" gives "Rechercher".
    return text.trimmed();
}

MenuTranslator::MenuTranslator()
{
    initMenuTitles();
}

void MenuTranslator::initMenuTitles()
{
    // Inserting replaces an earlier entry, so if two rows had the same title the later one would
    // win.
    for (const TitleRow &row : titleRows) {
        const QString title = QString::fromUtf16(row.title);
        switch (row.mode) {
        case TitleItself:
            m_menuTitles.insert(title, title);
            break;
        case TitleLocalized:
            m_menuTitles.insert(title, localized(QString::fromLatin1(row.key)));
            break;
        case TitleWithEllipsis:
            m_menuTitles.insert(title,
                                menuTitleWithEllipsis(localized(QString::fromLatin1(row.key))));
            break;
        }
    }
}

void MenuTranslator::translateMainMenu(QMenu *menu)
{
    MenuTranslator translator;
    translator.doTranslateMenu(menu);
}

void MenuTranslator::doTranslateMenu(QMenu *menu)
{
    if (!menu)
        return;
    // A root from menuFromDefinition has an empty title, which matches no row and stays empty.
    if (const auto found = m_menuTitles.constFind(menu->title()); found != m_menuTitles.cend())
        menu->setTitle(*found);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // A submenu's item is its menuAction, whose text follows the submenu's title.
        if (QMenu *submenu = action->menu()) {
            doTranslateMenu(submenu);
            continue;
        }
        // A title taken from the command's declaration is already the displayed one.
        if (action->property(CommandTitles::DeclaredTitleProperty).toBool())
            continue;
        // Left for items without a declared title, such as a plain top-level item. Separators come
        // here too, but their empty text matches no row.
        if (const auto found = m_menuTitles.constFind(action->text()); found != m_menuTitles.cend())
            action->setText(*found);
    }
}
