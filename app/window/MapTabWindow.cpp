#include "app/window/MapTabWindow.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/window/EditorWindowController.h"
#include "app/window/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

MapTabWindow::MapTabWindow(const QList<QAction *> &menus)
{
    setObjectName(QStringLiteral("MapTabWindow"));
    for (QAction *menu : menus)
        menuBar()->addAction(menu);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(content);
    m_tabBar->setObjectName(QStringLiteral("mapTabBar"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setMovable(true);
    m_tabBar->setElideMode(Qt::ElideMiddle);
    m_tabBar->setUsesScrollButtons(true);
    // Typing stays with the map; the keys and the mouse switch tabs.
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    // A drag held over a tab shows that map, so that it can be dropped there.
    m_tabBar->setChangeCurrentOnDrag(true);
    m_tabBar->setAcceptDrops(true);
    m_tabBar->installEventFilter(this);
    m_stack = new QStackedWidget(content);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_stack, 1);
    setCentralWidget(content);
    connect(m_tabBar, &QTabBar::currentChanged, this, &MapTabWindow::currentChanged);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this,
            [this](int index) { closeTab(tabAt(index)); });
    m_tabBar->hide();
}

MapTabWindow::~MapTabWindow()
{
    ActionDispatch::setWindowDocument(this, nullptr);
    // The documents own their windows: the tabs left here go back to them.
    for (EditorWindowController *tab : tabs()) {
        disconnect(tab, nullptr, this, nullptr);
        tab->removeEventFilter(this);
        tab->setParent(nullptr);
    }
}

int MapTabWindow::count() const
{
    return m_tabBar->count();
}

QList<EditorWindowController *> MapTabWindow::tabs() const
{
    QList<EditorWindowController *> result;
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (EditorWindowController *tab = tabAt(i))
            result.append(tab);
    }
    return result;
}

EditorWindowController *MapTabWindow::tabAt(int index) const
{
    if (index < 0 || index >= m_tabBar->count())
        return nullptr;
    return qobject_cast<EditorWindowController *>(m_tabBar->tabData(index).value<QObject *>());
}

int MapTabWindow::indexOf(const QObject *tab) const
{
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (m_tabBar->tabData(i).value<QObject *>() == tab)
            return i;
    }
    return -1;
}

EditorWindowController *MapTabWindow::currentTab() const
{
    return tabAt(m_tabBar->currentIndex());
}

void MapTabWindow::setCurrentTab(EditorWindowController *tab)
{
    const int index = indexOf(tab);
    if (index >= 0)
        m_tabBar->setCurrentIndex(index);
}

void MapTabWindow::addTab(EditorWindowController *tab)
{
    if (!tab || indexOf(tab) >= 0)
        return;
    if (MapTabWindow *previous = holding(tab))
        previous->takeTab(tab);
    // The menus are this window's; the map window keeps its toolbar and panes.
    tab->menuBar()->hide();
    m_stack->addWidget(tab);
    tab->installEventFilter(this);
    connect(tab, &EditorWindowController::windowClosed, this, [this, tab] { tabClosed(tab); });
    connect(tab, &QObject::destroyed, this, [this](QObject *gone) { dropTab(indexOf(gone)); });
    const QSignalBlocker blocker(m_tabBar);
    const int index = m_tabBar->insertTab(m_tabBar->currentIndex() + 1, QString());
    m_tabBar->setTabData(index, QVariant::fromValue(static_cast<QObject *>(tab)));
    updateTab(index);
    m_tabBar->setCurrentIndex(index);
    currentChanged(index);
    updateTabBarVisibility();
}

void MapTabWindow::takeTab(EditorWindowController *tab)
{
    const int index = indexOf(tab);
    if (index < 0)
        return;
    disconnect(tab, nullptr, this, nullptr);
    tab->removeEventFilter(this);
    m_tabBar->removeTab(index);
    m_stack->removeWidget(tab);
    tab->setParent(nullptr, Qt::Window);
    tab->menuBar()->show();
    updateTabBarVisibility();
    closeWhenEmpty();
}

bool MapTabWindow::closeTab(EditorWindowController *tab)
{
    if (!tab || indexOf(tab) < 0)
        return true;
    // The map that may ask to be saved is the one in view; closing another tab leaves the map in
    // view where it is.
    const QPointer<EditorWindowController> inView = currentTab();
    // Text still being typed is an edit of the map: its question comes with it in view.
    commitEditors(tab);
    if (tab->isWindowModified())
        setCurrentTab(tab);
    if (!tab->close())
        return false;
    // A window that closed without saying so is taken out all the same.
    if (indexOf(tab) >= 0)
        takeTab(tab);
    if (inView && inView != tab)
        setCurrentTab(inView);
    return true;
}

void MapTabWindow::commitEditors(EditorWindowController *tab)
{
    if (EditorWindowDocument *document = tab->editorDocument())
        document->commitModelessEditors();
}

void MapTabWindow::selectNextTab()
{
    if (count() > 1)
        m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + 1) % count());
}

void MapTabWindow::selectPreviousTab()
{
    if (count() > 1)
        m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + count() - 1) % count());
}

void MapTabWindow::currentChanged(int index)
{
    EditorWindowController *tab = tabAt(index);
    if (!tab) {
        ActionDispatch::setWindowDocument(this, nullptr);
        updateWindowTitle();
        return;
    }
    m_stack->setCurrentWidget(tab);
    // Commands that no widget of the map window answers go to the document in view.
    ActionDispatch::setWindowDocument(this, ActionDispatch::windowDocument(tab));
    updateWindowTitle();
    // Typing goes where it went when this map was last in view.
    if (QWidget *focus = tab->focusWidget(); focus && focus != tab)
        focus->setFocus(Qt::OtherFocusReason);
    else
        tab->focusEditor();
    // Its toolbar and inspector catch up with what changed while it was hidden.
    if (WindowUpdateTick *tick = WindowUpdateTick::forWindow(tab))
        tick->schedule();
}

void MapTabWindow::tabClosed(EditorWindowController *tab)
{
    // The document releases its closed window later; this window may go before that.
    takeTab(tab);
}

void MapTabWindow::dropTab(int index)
{
    if (index < 0)
        return;
    m_tabBar->removeTab(index);
    updateTabBarVisibility();
    closeWhenEmpty();
}

void MapTabWindow::closeWhenEmpty()
{
    if (count() > 0 || m_closing)
        return;
    // Closed, not only hidden: the last window closing ends the application.
    close();
}

void MapTabWindow::updateTab(int index)
{
    EditorWindowController *tab = tabAt(index);
    if (!tab)
        return;
    QString title = tab->windowTitle();
    title.replace(QLatin1String("[*]"), tab->isWindowModified() ? QStringLiteral("*") : QString());
    // A file name is shown as it is, never as a mnemonic.
    QString text = title;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    m_tabBar->setTabText(index, text);
    const QString path = tab->windowFilePath();
    m_tabBar->setTabToolTip(index, path.isEmpty() ? title : path);
}

void MapTabWindow::updateWindowTitle()
{
    EditorWindowController *tab = currentTab();
    setWindowTitle(tab ? tab->windowTitle() : QString());
    setWindowFilePath(tab ? tab->windowFilePath() : QString());
    setWindowModified(tab && tab->isWindowModified());
}

void MapTabWindow::updateTabBarVisibility()
{
    // One map needs no tabs, and a slide show or full screen shows only the map.
    m_tabBar->setVisible(count() > 1 && !windowState().testFlag(Qt::WindowFullScreen));
}

void MapTabWindow::closeEvent(QCloseEvent *event)
{
    // Each map closes as its own window would, the one in view first; one that stays keeps
    // the window open.
    m_closing = true;
    while (EditorWindowController *tab = currentTab()) {
        if (!closeTab(tab)) {
            m_closing = false;
            event->ignore();
            return;
        }
    }
    event->accept();
    ActionDispatch::setWindowDocument(this, nullptr);
    deleteLater();
}

void MapTabWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    updateTabBarVisibility();
    if (EditorWindowController *tab = currentTab())
        tab->windowStateChanged();
}

bool MapTabWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabBar) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::MiddleButton) {
                closeTab(tabAt(m_tabBar->tabAt(mouse->position().toPoint())));
                return true;
            }
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange) {
        const int index = indexOf(watched);
        updateTab(index);
        if (index >= 0 && index == m_tabBar->currentIndex())
            updateWindowTitle();
    }
    return QMainWindow::eventFilter(watched, event);
}

MapTabWindow *MapTabWindow::holding(const QWidget *mapWindow)
{
    for (QWidget *widget = mapWindow ? mapWindow->parentWidget() : nullptr; widget;
         widget = widget->parentWidget()) {
        if (auto *window = qobject_cast<MapTabWindow *>(widget))
            return window;
    }
    return nullptr;
}

QList<QWidget *> MapTabWindow::tabbingWindows()
{
    QList<QWidget *> windows;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto *mapWindow = qobject_cast<EditorWindowController *>(widget);
        if (qobject_cast<MapTabWindow *>(widget)
            || (mapWindow && mapWindow->allowsAutomaticWindowTabbing()))
            windows.append(widget);
    }
    return windows;
}

MapTabWindow *MapTabWindow::joinWindow(EditorWindowController *front,
                                       EditorWindowController *mapWindow)
{
    if (!front || !mapWindow || front == mapWindow)
        return nullptr;
    MapTabWindow *window = holding(front);
    if (!window) {
        // The tab window takes the place and size of the window it starts from.
        window = new MapTabWindow(front->menuBar()->actions());
        window->setGeometry(front->geometry());
        const Qt::WindowStates state = front->windowState() & ~Qt::WindowMinimized;
        const bool shown = front->isVisible();
        window->addTab(front);
        // The new map is the shown tab before the window is mapped, so that the window comes up
        // with its picture rather than painting it, empty, once on the screen.
        window->addTab(mapWindow);
        window->setWindowState(state);
        if (shown)
            window->show();
        return window;
    }
    window->addTab(mapWindow);
    return window;
}

void MapTabWindow::bringForward(QWidget *mapWindow)
{
    if (!mapWindow)
        return;
    QWidget *shown = mapWindow;
    if (MapTabWindow *window = holding(mapWindow)) {
        window->setCurrentTab(qobject_cast<EditorWindowController *>(mapWindow));
        shown = window;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

bool MapTabWindow::canMoveTabToNewWindow(const EditorWindowController *tab)
{
    const MapTabWindow *window = holding(tab);
    return window && window->count() > 1 && !window->isFullScreen();
}

void MapTabWindow::moveTabToNewWindow(EditorWindowController *tab)
{
    if (!canMoveTabToNewWindow(tab))
        return;
    MapTabWindow *window = holding(tab);
    commitEditors(tab);
    window->takeTab(tab);
    // Beside the window it leaves, but never past the screen's edge.
    WindowPlacement::placeBeside(tab, window);
    bringForward(tab);
}

bool MapTabWindow::canMergeAllWindows(const EditorWindowController *front)
{
    if (!front || !front->allowsAutomaticWindowTabbing())
        return false;
    const QWidget *own = front->window();
    if (own->isFullScreen())
        return false;
    const QList<QWidget *> windows = tabbingWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [own](const QWidget *window) { return window != own; });
}

void MapTabWindow::mergeAllWindows(EditorWindowController *front)
{
    if (!canMergeAllWindows(front))
        return;
    const QWidget *own = front->window();
    const QList<QWidget *> windows = tabbingWindows();
    for (QWidget *other : windows) {
        if (other == own)
            continue;
        if (auto *tabs = qobject_cast<MapTabWindow *>(other)) {
            for (EditorWindowController *tab : tabs->tabs())
                joinWindow(front, tab);
        } else if (auto *alone = qobject_cast<EditorWindowController *>(other)) {
            joinWindow(front, alone);
        }
    }
    bringForward(front);
}
