/*
 * Keeps the search window and the favourites window, each a frame around one
 * FavoritesViewController. Both public requests go through showWindow, which reuses the window
 * held in the role's slot or makes one, and brings it to the front. Closing saves the frame and
 * empties the slot, so the next request starts afresh.
 */
#include "app/explorer/OV2SearchWindowController.h"

#include "app/controls/WindowFrameAutosave.h"
#include "app/explorer/FavoritesViewController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPointer<OV2SearchWindowController> &slot(bool searching)
{
    // QPointer turns null when its window is destroyed, so an entry cannot dangle; index 1 is the
    // search, 0 the favourites.
    static QPointer<OV2SearchWindowController> windows[2];
    return windows[searching ? 1 : 0];
}

Clock *&pageClock()
{
    // Read when a window is constructed, so a clock set later does not reach pages already built.
    static Clock *clock = nullptr;
    return clock;
}

} // namespace

OV2SearchWindowController *OV2SearchWindowController::startSearching()
{
    return showWindow(true);
}

OV2SearchWindowController *OV2SearchWindowController::showFavorites()
{
    return showWindow(false);
}

OV2SearchWindowController *OV2SearchWindowController::windowForRole(bool searching)
{
    return slot(searching);
}

void OV2SearchWindowController::setClock(Clock *clock)
{
    pageClock() = clock;
}

OV2SearchWindowController *OV2SearchWindowController::showWindow(bool searching)
{
    QPointer<OV2SearchWindowController> &window = slot(searching);
    const bool made = !window;
    if (made)
        window = new OV2SearchWindowController(searching);
    // Asked before show(), since afterwards the new window may itself be the active one and would
    // be centred over itself.
    QWidget *host = QApplication::activeWindow();
    window->show();
    if (made && !window->m_frameRestored)
        window->placeOver(host);
    window->raise();
    window->activateWindow();
    return window;
}

OV2SearchWindowController::OV2SearchWindowController(bool searching)
    : QWidget(nullptr, Qt::Window)
    , m_isSearching(searching)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_favoritesViewController = new FavoritesViewController(searching, this, pageClock());
    layout->addWidget(m_favoritesViewController);
    m_favoritesViewController->setupCompletedInWindow(this);
    setWindowTitle(m_favoritesViewController->title());
    resize(420, 560);
    // Comes after the default size so that a saved frame wins over it; on false showWindow places
    // the window.
    m_frameRestored = restoreWindowFrame(this, frameAutosaveName());
}

void OV2SearchWindowController::placeOver(const QWidget *host)
{
    // Left to the window manager the window may hang off the screen's edge.
    const QScreen *target = host ? host->screen() : screen();
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    const QSize decoration = frameGeometry().size() - size();
    // The client area shrinks until it fits together with its title bar and borders: 500 free
    // pixels less 30 of decoration leave a height of 470.
    resize(size().boundedTo(available.size() - decoration));
    QRect frame = frameGeometry();
    frame.setSize(size() + decoration);
    frame.moveCenter(host ? host->frameGeometry().center() : available.center());
    // right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 a frame 420 wide
    // starting at 1690 moves to 1500. The outer max lets the left edge win.
    frame.moveLeft(
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width())));
    frame.moveTop(
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height())));
    move(frame.topLeft());
}

OV2SearchWindowController::~OV2SearchWindowController()
{
    // After a close the slot may already hold a successor, which must stay.
    if (slot(m_isSearching) == this)
        slot(m_isSearching) = nullptr;
}

QString OV2SearchWindowController::frameAutosaveName() const
{
    return QLatin1String(m_isSearching ? SearchFrameAutosaveName : FavoritesFrameAutosaveName);
}

void OV2SearchWindowController::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    saveWindowFrame(this, frameAutosaveName());
    // The role is free at once: a request made before the window is gone gets a new one.
    if (slot(m_isSearching) == this)
        slot(m_isSearching) = nullptr;
}
