#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;

// The application's main menu: finds its submenus by their English titles, translates it,
// fills the standard submenus and removes what the window style does not offer.
class OV2MenuHandler : public QObject
{
    Q_OBJECT
public:
    // Takes the untranslated main menu (a root whose items are the top-level submenus).
    explicit OV2MenuHandler(std::unique_ptr<QMenu> mainMenu);
    ~OV2MenuHandler() override;

    // Gives the preferences item its localised title.
    void updatePreferencesMenu();
    // Single-window style: removes the move, rename and save-as items of the File menu; true
    // only when all three were removed.
    bool updateFileMenu();
    // Removes the menu's first own item with the selector; false for a null menu or no match.
    static bool removeAction(const QString &selector, QMenu *menu);
    // Removes a separator left at the end of the menu.
    static void removeTrailingSeparator(QMenu *menu);
    void substituteAppNameInMenu();

    QMenu *mainMenu() const { return m_mainMenu.get(); }
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *styleMenu() const { return m_styleMenu; }
    QMenu *zoomMenu() const { return m_zoomMenu; }
    QMenu *expansionMenu() const { return m_expansionMenu; }
    QMenu *windowsMenu() const { return m_windowsMenu; }
    QMenu *orvellaMenu() const { return m_orvellaMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *imageMenu() const { return m_imageMenu; }
    QMenu *linkMenu() const { return m_linkMenu; }
    QMenu *calendarMenu() const { return m_calendarMenu; }
    QMenu *openRecentMenu() const { return m_openRecentMenu; }
    // Fills File > Open Recent with the recent maps and Clear Menu; run as it opens.
    void updateOpenRecentMenu();
    // Lists the open map windows at the end of the Window menu, the active one checked; run as
    // it opens. Choosing one brings it forward.
    void updateWindowsMenu();

private:
    void captureOutlets();
    void buildMenu();
    void menuNeedsUpdate();

    bool m_singleWindowApp = false;
    std::unique_ptr<QMenu> m_mainMenu;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_styleMenu = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QMenu *m_expansionMenu = nullptr;
    QMenu *m_windowsMenu = nullptr;
    QMenu *m_orvellaMenu = nullptr;
    QMenu *m_selectMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_imageMenu = nullptr;
    QMenu *m_linkMenu = nullptr;
    QMenu *m_calendarMenu = nullptr;
    QMenu *m_openRecentMenu = nullptr;
    QList<QAction *> m_windowItems;
    QMetaObject::Connection m_fileMenuUpdate;
};

// The application's name as shown to the user.
QString applicationBundleName();
