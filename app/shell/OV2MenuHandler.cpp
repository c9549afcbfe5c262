/*
 * Turns the untranslated main menu into the one the user works with. The constructor first finds
 * the submenus by their English titles, then buildMenu() translates, fills and prunes them; that
 * order matters, as translated titles would no longer match. Single items are found by the
 * selector they carry. The submenu pointers point into the tree that m_mainMenu owns and stay null
 * when a submenu was not found, so later steps test them. Open Recent and the window list are
 * rebuilt each time their menu is about to show, from what the shared controller knows then.
 */
#include "app/shell/OV2MenuHandler.h"

#include "app/editor/actionbars/CheckboxMenuHandler.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/CommandTitles.h"
#include "app/kit/MenuTranslator.h"
#include "app/kit/StandardMenuBuilder.h"
#include "app/shell/Document.h"
#include "app/shell/OVDocumentController.h"
#include "app/window/MapTabWindow.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>

// Selectors that only this file names; those that several files name are in
// app/kit/ActionNames.h.
namespace Action {
// substituteAppNameInMenu() leaves the title of the item with this selector as it is.
constexpr QLatin1String exportLocalStore("exportLocalStore:");
// The item with this selector goes in both window styles.
constexpr QLatin1String makeScreenshotSize("makeScreenshotSize:");
} // namespace Action

Q_LOGGING_CATEGORY(lcMenu, "orvella.menu")

QString applicationBundleName()
{
    // An empty name falls back to the built-in one, so that putting the name into menu titles
    // cannot leave a gap in them.
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Orvella") : name;
}

// The window style is read once, here. isSingleWindowApp() answers false while there is no shared
// controller, so the handler has to be made after the controller.
OV2MenuHandler::OV2MenuHandler(std::unique_ptr<QMenu> mainMenu)
    : m_singleWindowApp(isSingleWindowApp())
    , m_mainMenu(std::move(mainMenu))
{
    captureOutlets();
    buildMenu();
}

// Defined here, where QMenu is a complete type: the header only declares it, and the unique_ptr
// must see the whole class to delete it.
OV2MenuHandler::~OV2MenuHandler() = default;

namespace {

// Looks at the menu's direct items, and the first exact title match wins. A null menu gives null,
// so a parent that was not found needs no test before its children are looked up.
QMenu *submenuTitled(QMenu *menu, const QString &title)
{
    if (!menu)
        return nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace

void OV2MenuHandler::captureOutlets()
{
    // The controller passes null when the menu could not be loaded; the submenu pointers then all
    // stay null.
    if (!m_mainMenu)
        return;
    const QList<QAction *> items = m_mainMenu->actions();
    for (QAction *item : items) {
        QMenu *submenu = item->menu();
        // The bar should hold submenus alone; a plain item in it is logged and passed over, and
        // the rest are still captured.
        if (!submenu) {
            qCWarning(lcMenu).noquote() << "MENU ERROR: expected submenu:" << item->text();
            continue;
        }
        const QString title = submenu->title();
        // The matches are exact and heed case. Help is a known title that no member keeps, so it
        // is neither stored nor logged; another title without a member is logged.
        if (title == QLatin1String("Orvella"))
            m_orvellaMenu = submenu;
        else if (title == QLatin1String("File"))
            m_fileMenu = submenu;
        else if (title == QLatin1String("Edit"))
            m_editMenu = submenu;
        else if (title == QLatin1String("Style"))
            m_styleMenu = submenu;
        else if (title == QLatin1String("Select"))
            m_selectMenu = submenu;
        else if (title == QLatin1String("View"))
            m_viewMenu = submenu;
        else if (title == QLatin1String("Zoom"))
            m_zoomMenu = submenu;
        else if (title == QLatin1String("Window"))
            m_windowsMenu = submenu;
        else if (title != QLatin1String("Help"))
            qCWarning(lcMenu).noquote() << "Unhooked submenu:" << title;
    }
    // These three lie inside the Edit menu, so they are looked up after the loop has found it.
    // Without an Edit menu all three stay null, and each is logged.
    m_linkMenu = submenuTitled(m_editMenu, QStringLiteral("Link Topic"));
    m_imageMenu = submenuTitled(m_editMenu, QStringLiteral("Image"));
    m_expansionMenu = submenuTitled(m_editMenu, QStringLiteral("Collapse / Expand"));
    if (!m_linkMenu)
        qCWarning(lcMenu, "MENU ERROR: linkMenu not found");
    if (!m_imageMenu)
        qCWarning(lcMenu, "MENU ERROR: imageMenu not found");
    if (!m_expansionMenu)
        qCWarning(lcMenu, "MENU ERROR: expansionMenu not found");
    // A missing Open Recent menu is not logged, unlike the Calendar one; buildMenu() tests the
    // pointer before it connects anything.
    m_openRecentMenu = submenuTitled(m_fileMenu, QStringLiteral("Open Recent"));
    m_calendarMenu = submenuTitled(m_fileMenu, QStringLiteral("Calendar"));
    if (!m_calendarMenu)
        qCWarning(lcMenu, "MENU ERROR: calendarMenu not found");
}

namespace {

// The desktop's habits beside the Parts' keys: standard shortcuts, the editing view's own keys
// shown in the menus, and Alt+letter for the menu bar.
void addDesktopConventions(QMenu *mainMenu)
{
    if (!mainMenu)
        return;
    // The desktop's own keys for the same commands, after the Parts' ones.
    static const QHash<QString, QList<QKeySequence>> extraKeys = {
        {QString(Action::zoomIn),
         QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Equal)}
             + QKeySequence::keyBindings(QKeySequence::ZoomIn)},
        {QString(Action::zoomOut), QKeySequence::keyBindings(QKeySequence::ZoomOut)},
        {QString(Action::redo),
         QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Y)}
             + QKeySequence::keyBindings(QKeySequence::Redo)},
        {QString(Action::selectNextTab), {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}},
        {QString(Action::selectPreviousTab), {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}},
    };
    // Reaches the actions owned anywhere beneath the root, in nested submenus too, where actions()
    // would give just the items of the bar.
    const QList<QAction *> actions = mainMenu->findChildren<QAction *>();
    for (QAction *action : actions) {
        // The selector ties an item to its title row and to its extra keys. An item whose text
        // already holds a tab keeps the key shown there, so a second one is not added.
        const QString selector = ActionDispatch::selector(action);
        // The key the map view answers itself, as the command's row declares it: shown after a
        // tab, never bound as a shortcut, or Return and Tab would add topics while a dialog's
        // text field has the focus.
        if (const CommandTitle *title = CommandTitles::find(selector);
            title && title->viewKey && !action->text().contains(QLatin1Char('\t')))
            action->setText(action->text() + QLatin1Char('\t')
                            + QKeySequence::fromString(QLatin1String(title->viewKey),
                                                       QKeySequence::PortableText)
                                  .toString(QKeySequence::NativeText));
        if (const auto extra = extraKeys.constFind(selector); extra != extraKeys.cend()) {
            // setShortcuts() replaces the whole list, so the new one starts from the keys the item
            // has. They also stay first that way, and the first key is the one a menu shows.
            QList<QKeySequence> keys = action->shortcuts();
            for (const QKeySequence &key : *extra) {
                // The platform's bindings may repeat a key: where its Redo keys include Ctrl+Y,
                // which the table lists as well, the item gets it once.
                if (!key.isEmpty() && !keys.contains(key))
                    keys.append(key);
            }
            action->setShortcuts(keys);
        }
    }
    // Alt and a letter of the title opens a menu of the bar: the first letter not yet taken.
    QString taken;
    for (QAction *item : mainMenu->actions()) {
        QMenu *submenu = item->menu();
        // A title that already marks its letter with an ampersand is left as it is.
        if (!submenu || submenu->title().contains(QLatin1Char('&')))
            continue;
        QString title = submenu->title();
        // Letters are compared in lower case. Once Edit holds e and Style holds s, Select finds
        // both taken and becomes "Se&lect". A title whose letters are all taken stays without a
        // mark.
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar letter = title.at(i).toLower();
            if (letter.isLetter() && !taken.contains(letter)) {
                taken.append(letter);
                title.insert(i, QLatin1Char('&'));
                break;
            }
        }
        submenu->setTitle(title);
    }
}

} // namespace

// Works from the whole to the details: translation, standard submenus, removals for the window
// style, and at the end the extra keys and the validation, which so reach the items the builders
// added and not those that were removed.
void OV2MenuHandler::buildMenu()
{
    if (!m_mainMenu)
        return;
    MenuTranslator::translateMainMenu(m_mainMenu.get());
    substituteAppNameInMenu();
    StandardMenuBuilder::buildImageMenu(m_imageMenu, true);
    StandardMenuBuilder::buildLinkMenu(m_linkMenu, true);
    StandardMenuBuilder::buildCalendarMenu(m_calendarMenu);
    if (m_editMenu) {
        // The list is a copy, so the menu can change while the loop runs.
        const QList<QAction *> items = m_editMenu->actions();
        for (QAction *item : items) {
            if (ActionDispatch::selector(item) == Action::setupCheckboxes) {
                auto *checkboxMenu = new QMenu(item->text(), m_editMenu);
                // The submenu's item replaces the plain one, keeping its place and selector.
                m_editMenu->insertMenu(item, checkboxMenu);
                ActionDispatch::setCommand(checkboxMenu->menuAction(),
                                           CommandId(Action::setupCheckboxes));
                // The old item marked the place for insertMenu(), so it goes only now. Taking it
                // out of the menu does not delete it; that is a step of its own.
                m_editMenu->removeAction(item);
                delete item;
                CheckboxMenuHandler::initCheckboxSetupMenu(checkboxMenu);
                break;
            }
        }
    }
    // The result is not needed: a menu without this item is just as well.
    removeAction(Action::makeScreenshotSize, m_orvellaMenu);
    if (m_windowsMenu)
        connect(m_windowsMenu, &QMenu::aboutToShow, this, &OV2MenuHandler::updateWindowsMenu);
    if (m_openRecentMenu) {
        connect(m_openRecentMenu, &QMenu::aboutToShow, this, &OV2MenuHandler::updateOpenRecentMenu);
        // Filled at once too, so that the submenu has its items before it first opens.
        updateOpenRecentMenu();
    }
    if (m_singleWindowApp) {
        // Unless one pass removes all three items, the removal runs again whenever the File menu
        // opens. The connection is kept so that menuNeedsUpdate() can end it.
        if (!updateFileMenu() && m_fileMenu)
            m_fileMenuUpdate
                = connect(m_fileMenu, &QMenu::aboutToShow, this, &OV2MenuHandler::menuNeedsUpdate);
        // Each style drops one of the two close commands from the File menu: this one
        // performClose, the other one closeDocument.
        removeAction(Action::performClose, m_fileMenu);
        removeAction(Action::searchInDirectories, m_fileMenu);
        // One window never holds tabs.
        for (const QLatin1String &tabs : {Action::selectPreviousTab, Action::selectNextTab,
                                          Action::moveTabToNewWindow, Action::mergeAllWindows})
            removeAction(tabs, m_windowsMenu);
        // The tab items may have been the menu's last group; their separator would then stand at
        // the end with nothing below it.
        removeTrailingSeparator(m_windowsMenu);
    } else {
        removeAction(Action::closeDocument, m_fileMenu);
        removeAction(Action::showMindMapInfo, m_fileMenu);
        removeAction(Action::navigateBackward, m_fileMenu);
        removeAction(Action::toggleMindMapExplorer, m_viewMenu);
    }
    // Comes after the insertions and removals above, so that letters and keys go to items that
    // stay.
    addDesktopConventions(m_mainMenu.get());
    ActionDispatch::installMenuValidationRecursively(m_mainMenu.get());
}

void OV2MenuHandler::updateOpenRecentMenu()
{
    if (!m_openRecentMenu)
        return;
    // The items are the menu's own: clearing deletes them.
    m_openRecentMenu->clear();
    // Without a controller there are no paths, so the loop below may use the pointer untested, and
    // the menu holds just a disabled clear item.
    OVDocumentController *controller = OVDocumentController::shared();
    const QStringList paths = controller ? controller->recentDocumentPaths() : QStringList();
    for (const QString &path : paths) {
        // completeBaseName() cuts the last extension alone: "Plan.v2.ovmx" is shown as "Plan.v2"
        // in the one-window style and in full in the other.
        const QFileInfo file(path);
        // The one-window style names its maps without the extension, as its sidebar does.
        QString title = controller->isSingleWindowApp() && file.suffix() == QLatin1String("ovmx")
            ? file.completeBaseName()
            : file.fileName();
        // A single ampersand would mark the next letter as an access key: "R&D" has to be written
        // "R&&D" to show as meant.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *item = m_openRecentMenu->addAction(title);
        // Titles hold the file name alone, so the path in the tips tells two maps of the same name
        // apart.
        item->setToolTip(path);
        item->setStatusTip(path);
        // The item keeps its own copy of the path and looks the controller up when chosen, as
        // there may be none by then.
        connect(item, &QAction::triggered, this, [path] {
            if (OVDocumentController *shared = OVDocumentController::shared())
                shared->openRecentDocument(path);
        });
    }
    if (!paths.isEmpty())
        m_openRecentMenu->addSeparator();
    QAction *clear = m_openRecentMenu->addAction(localized("menu_open_recent_clear"));
    // The item stays in the menu with nothing to clear, but disabled.
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, [] {
        if (OVDocumentController *shared = OVDocumentController::shared())
            shared->clearRecentDocuments();
    });
}

void OV2MenuHandler::updateWindowsMenu()
{
    if (!m_windowsMenu)
        return;
    // Takes out just what the last run added, which m_windowItems lists; the menu's fixed items
    // stay.
    for (QAction *item : std::as_const(m_windowItems)) {
        m_windowsMenu->removeAction(item);
        delete item;
    }
    m_windowItems.clear();
    DocumentController *controller = DocumentController::sharedDocumentController();
    if (!controller)
        return;
    QList<QWidget *> windows;
    for (const std::shared_ptr<Document> &document : controller->documents()) {
        // Every map is listed, also those in tabs out of view.
        QWidget *window = document->window();
        // A document's window may be a tab inside a larger one. Visibility is asked of the
        // top-level window, so a tab out of view still counts, and a widget that two documents
        // share is listed once.
        if (window && window->window()->isVisible() && !windows.contains(window))
            windows.append(window);
    }
    if (windows.isEmpty())
        return;
    // The separator is listed with the items, so the next run removes it as well.
    m_windowItems.append(m_windowsMenu->addSeparator());
    for (QWidget *window : std::as_const(windows)) {
        QString title = window->windowTitle();
        // "[*]" is Qt's placeholder for the modified mark: a title bar replaces it, a menu would
        // show it as text.
        title.remove(QLatin1String("[*]"));
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *item = m_windowsMenu->addAction(title);
        item->setCheckable(true);
        // Two tests, because tabs share one active window: the tab in view is visible, the others
        // are not, so just one of them is checked.
        item->setChecked(window->window() == QApplication::activeWindow() && window->isVisible());
        // The item stays until the menu next opens, and the window may be closed before that; the
        // guarded pointer is then null.
        QPointer<QWidget> target(window);
        connect(item, &QAction::triggered, this, [target] {
            if (!target)
                return;
            // Clears the minimised bit alone, so a window that was maximised before comes back
            // maximised.
            if (QWidget *shown = target->window(); shown->isMinimized())
                shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
            MapTabWindow::bringForward(target);
        });
        m_windowItems.append(item);
    }
}

void OV2MenuHandler::menuNeedsUpdate()
{
    if (updateFileMenu())
        disconnect(m_fileMenuUpdate);
}

bool OV2MenuHandler::updateFileMenu()
{
    // The three results are stored before they are joined: written as one && expression, the first
    // miss would skip the removals after it.
    const bool moved = removeAction(Action::moveDocument, m_fileMenu);
    const bool renamed = removeAction(Action::renameDocument, m_fileMenu);
    const bool savedAs = removeAction(Action::saveDocumentAs, m_fileMenu);
    return moved && renamed && savedAs;
}

bool OV2MenuHandler::removeAction(const QString &selector, QMenu *menu)
{
    if (!menu)
        return false;
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        if (ActionDispatch::selector(item) == selector) {
            menu->removeAction(item);
            // An action may be shown in a menu while another object owns it; such an item is taken
            // out but not deleted.
            if (item->parent() == menu)
                delete item;
            return true;
        }
    }
    return false;
}

void OV2MenuHandler::removeTrailingSeparator(QMenu *menu)
{
    if (!menu || menu->actions().isEmpty())
        return;
    // Takes away one separator at most, and again deletes it only when the menu owns it.
    QAction *last = menu->actions().constLast();
    if (!last->isSeparator())
        return;
    menu->removeAction(last);
    if (last->parent() == menu)
        delete last;
}

void OV2MenuHandler::substituteAppNameInMenu()
{
    if (!m_orvellaMenu)
        return;
    const QString name = applicationBundleName();
    const QList<QAction *> items = m_orvellaMenu->actions();
    for (QAction *item : items) {
        // The name is replaced in this one menu alone: with the name "Maps", an item "Quit
        // Orvella" becomes "Quit Maps".
        if (ActionDispatch::selector(item) == Action::exportLocalStore)
            continue;
        QString title = item->text();
        title.replace(QLatin1String("Orvella"), name);
        item->setText(title);
    }
}

void OV2MenuHandler::updatePreferencesMenu()
{
    if (!m_orvellaMenu)
        return;
    const QList<QAction *> items = m_orvellaMenu->actions();
    for (QAction *item : items) {
        // Found by its selector, since the text may already be translated; the search ends at the
        // first match.
        if (ActionDispatch::selector(item) == Action::showPreferencesPanel) {
            item->setText(menuTitleWithEllipsis(localized("preferences_title")));
            return;
        }
    }
}
