#include "app/explorer/OV2SearchWindowController.h"

#include "app/controls/WindowFrameAutosave.h"
#include "app/explorer/FavoritesViewController.h"

#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<OV2SearchWindowController> &slot(bool searching)
{
    static QPointer<OV2SearchWindowController> windows[2];
    return windows[searching ? 1 : 0];
}

Clock *&pageClock()
{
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
    if (!window)
        window = new OV2SearchWindowController(searching);
    window->show();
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
    restoreWindowFrame(this, frameAutosaveName());
}

OV2SearchWindowController::~OV2SearchWindowController()
{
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
