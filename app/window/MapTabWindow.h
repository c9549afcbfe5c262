#pragma once

#include <QList>
#include <QMainWindow>

class EditorWindowController;
class QAction;
class QStackedWidget;
class QTabBar;

// A window holding map windows as tabs: the multi-window style with maps opened in tabs. Each tab
// is a whole map window, with its own toolbar, panes, document and undo; this window shows the
// current one and takes its title. The tab bar shows while there are two tabs or more, and the
// window goes when its last tab closes.
class MapTabWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The menu bar shows the given menus (the main menu's, shared by every window).
    explicit MapTabWindow(const QList<QAction *> &menus);
    ~MapTabWindow() override;

    QTabBar *tabBar() const { return m_tabBar; }
    int count() const;
    // The map windows in the order of their tabs.
    QList<EditorWindowController *> tabs() const;
    EditorWindowController *tabAt(int index) const;
    EditorWindowController *currentTab() const;
    void setCurrentTab(EditorWindowController *tab);
    // Puts the map window in as the tab after the current one and makes it current.
    void addTab(EditorWindowController *tab);
    // Takes the tab out: it becomes a hidden window of its own again.
    void takeTab(EditorWindowController *tab);
    // Closes the tab as closing its window would (its map may ask to be saved); false when it
    // stays.
    bool closeTab(EditorWindowController *tab);
    void selectNextTab();
    void selectPreviousTab();

    // The tab window holding the map window, or null while the map window stands alone.
    static MapTabWindow *holding(const QWidget *mapWindow);
    // The shown windows that map windows may join or leave: map windows that allow tabbing and
    // stand alone, and tab windows.
    static QList<QWidget *> tabbingWindows();
    // Makes the map window a tab of the window that `front` is in; a front window standing alone
    // becomes the first tab of a new tab window in its place.
    static MapTabWindow *joinWindow(EditorWindowController *front,
                                    EditorWindowController *mapWindow);
    // Shows the window the map window is in, with its tab current, in front and active.
    static void bringForward(QWidget *mapWindow);
    // Whether the map window is a tab beside others.
    static bool canMoveTabToNewWindow(const EditorWindowController *tab);
    // Moves the tab into a window of its own, beside the window it leaves.
    static void moveTabToNewWindow(EditorWindowController *tab);
    // Whether another window could be merged into the one `front` is in.
    static bool canMergeAllWindows(const EditorWindowController *front);
    // Gathers the maps of every other window into the window `front` is in, as tabs.
    static void mergeAllWindows(EditorWindowController *front);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends the map's in-place and note edits before its tab closes or moves.
    static void commitEditors(EditorWindowController *tab);
    int indexOf(const QObject *tab) const;
    void currentChanged(int index);
    void tabClosed(EditorWindowController *tab);
    void dropTab(int index);
    void updateTab(int index);
    void updateWindowTitle();
    void updateTabBarVisibility();
    void closeWhenEmpty();

    QTabBar *m_tabBar;
    QStackedWidget *m_stack;
    bool m_closing = false;
};
