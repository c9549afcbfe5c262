#include "app/shell/OV2MenuHandler.h"

#include "app/editor/CheckboxMenuHandler.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/MenuTranslator.h"
#include "app/kit/StandardMenuBuilder.h"
#include "app/shell/OVDocumentController.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMenu>

Q_LOGGING_CATEGORY(lcMenu, "orvella.menu")

QString applicationBundleName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Orvella") : name;
}

OV2MenuHandler::OV2MenuHandler(std::unique_ptr<QMenu> mainMenu)
    : m_singleWindowApp(isSingleWindowApp())
    , m_mainMenu(std::move(mainMenu))
{
    captureOutlets();
    buildMenu();
}

OV2MenuHandler::~OV2MenuHandler() = default;

namespace {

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
    if (!m_mainMenu)
        return;
    const QList<QAction *> items = m_mainMenu->actions();
    for (QAction *item : items) {
        QMenu *submenu = item->menu();
        if (!submenu) {
            qCWarning(lcMenu).noquote() << "MENU ERROR: expected submenu:" << item->text();
            continue;
        }
        const QString title = submenu->title();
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
    m_linkMenu = submenuTitled(m_editMenu, QStringLiteral("Link Topic"));
    m_imageMenu = submenuTitled(m_editMenu, QStringLiteral("Image"));
    m_expansionMenu = submenuTitled(m_editMenu, QStringLiteral("Collapse / Expand"));
    if (!m_linkMenu)
        qCWarning(lcMenu, "MENU ERROR: linkMenu not found");
    if (!m_imageMenu)
        qCWarning(lcMenu, "MENU ERROR: imageMenu not found");
    if (!m_expansionMenu)
        qCWarning(lcMenu, "MENU ERROR: expansionMenu not found");
    m_calendarMenu = submenuTitled(m_fileMenu, QStringLiteral("Calendar"));
    if (!m_calendarMenu)
        qCWarning(lcMenu, "MENU ERROR: calendarMenu not found");
}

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
        const QList<QAction *> items = m_editMenu->actions();
        for (QAction *item : items) {
            if (ActionDispatch::selector(item) == Action::setupCheckboxes) {
                auto *checkboxMenu = new QMenu(item->text(), m_editMenu);
                // The submenu's item replaces the plain one, keeping its place and selector.
                m_editMenu->insertMenu(item, checkboxMenu);
                checkboxMenu->menuAction()->setProperty(ActionDispatch::SelectorProperty,
                                                        Action::setupCheckboxes);
                m_editMenu->removeAction(item);
                delete item;
                CheckboxMenuHandler::initCheckboxSetupMenu(checkboxMenu);
                break;
            }
        }
    }
    removeAction(Action::makeScreenshotSize, m_orvellaMenu);
    if (m_singleWindowApp) {
        if (!updateFileMenu() && m_fileMenu)
            m_fileMenuUpdate
                = connect(m_fileMenu, &QMenu::aboutToShow, this, &OV2MenuHandler::menuNeedsUpdate);
        removeAction(Action::performClose, m_fileMenu);
        removeAction(Action::searchInDirectories, m_fileMenu);
    } else {
        removeAction(Action::closeDocument, m_fileMenu);
        removeAction(Action::showMindMapInfo, m_fileMenu);
        removeAction(Action::navigateBackward, m_fileMenu);
        removeAction(Action::toggleMindMapExplorer, m_viewMenu);
    }
    ActionDispatch::installMenuValidationRecursively(m_mainMenu.get());
}

void OV2MenuHandler::menuNeedsUpdate()
{
    if (updateFileMenu())
        disconnect(m_fileMenuUpdate);
}

bool OV2MenuHandler::updateFileMenu()
{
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
            if (item->parent() == menu)
                delete item;
            return true;
        }
    }
    return false;
}

void OV2MenuHandler::substituteAppNameInMenu()
{
    if (!m_orvellaMenu)
        return;
    const QString name = applicationBundleName();
    const QList<QAction *> items = m_orvellaMenu->actions();
    for (QAction *item : items) {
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
        if (ActionDispatch::selector(item) == Action::showPreferencesPanel) {
            item->setText(menuTitleWithEllipsis(localized("preferences_title")));
            return;
        }
    }
}
