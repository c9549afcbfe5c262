#include "app/window/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QPointer<QWidget> &lastPlacedWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Title bar and borders before the window manager has decorated the window: those of a window
// that is shown, else a usual title bar. A window shown a moment ago (several maps opened at
// once) has no frame yet, and a maximised one has a thinner frame than a new window gets;
// counted with either, the new window would reach past the screen's edge.
QMargins decorationOf(const QWidget *shown)
{
    if (shown && shown->isVisible() && !shown->isMaximized() && !shown->isFullScreen()) {
        const QRect frame = shown->frameGeometry();
        const QRect inner = shown->geometry();
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                               frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (!margins.isNull())
            return margins;
    }
    // Generous: a frame larger than guessed could leave the screen, a smaller one cannot.
    return {1, 28, 1, 6};
}

// The frame of a shown window. One not framed yet stands where its frame will be, without the
// frame's size.
QRect frameOf(const QWidget *shown)
{
    const QRect frame = shown->frameGeometry();
    if (frame != shown->geometry())
        return frame;
    return QRect(frame.topLeft(), frame.size().grownBy(decorationOf(shown)));
}

} // namespace

namespace WindowPlacement {

QRect cascadedFrame(const QRect &available, QSize frameSize, const std::optional<QRect> &last,
                    const QPoint &requested)
{
    if (available.isEmpty())
        return QRect(last ? last->topLeft() + QPoint(CascadeStep, CascadeStep) : requested,
                     frameSize);
    frameSize = frameSize.boundedTo(available.size());
    QPoint corner = last ? last->topLeft() + QPoint(CascadeStep, CascadeStep) : requested;
    // A cascade that would run off the area starts again at its corner.
    if (last && corner.x() + frameSize.width() > available.x() + available.width())
        corner.setX(available.x());
    if (last && corner.y() + frameSize.height() > available.y() + available.height())
        corner.setY(available.y());
    corner.setX(std::clamp(corner.x(), available.x(),
                           available.x() + available.width() - frameSize.width()));
    corner.setY(std::clamp(corner.y(), available.y(),
                           available.y() + available.height() - frameSize.height()));
    return QRect(corner, frameSize);
}

QRect keptPlace(const QRect &available, const QRect &inside, const QMargins &decoration)
{
    const QRect frame = inside.marginsAdded(decoration);
    return cascadedFrame(available, frame.size(), std::nullopt, frame.topLeft())
        .marginsRemoved(decoration);
}

void placeNewWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *last = lastPlacedWindow();
    // A window placed and then held as a tab cascades by the window holding it.
    if (last)
        last = last->window();
    if (last && (last == window || !last->isVisible()))
        last = nullptr;
    QScreen *screen = last ? last->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QMargins decoration = decorationOf(last);
    // A restored place is the inside's: moved as a frame, the window would creep down and right
    // by its title bar at every start.
    if (!last && window->testAttribute(Qt::WA_Moved)) {
        window->setGeometry(keptPlace(available, window->geometry(), decoration));
        lastPlacedWindow() = window;
        return;
    }
    const QSize frameSize = window->size().grownBy(decoration);
    const std::optional<QRect> lastFrame
        = last ? std::optional<QRect>(frameOf(last)) : std::nullopt;
    // A window with no place of its own (none stored) starts in the middle of the area.
    const QPoint requested = window->testAttribute(Qt::WA_Moved)
        ? window->pos()
        : available.center() - QPoint(frameSize.width() / 2, frameSize.height() / 2);
    const QRect frame = cascadedFrame(available, frameSize, lastFrame, requested);
    // Position is the frame's corner; size is the inside's.
    window->resize(frame.size().shrunkBy(decoration).expandedTo(window->minimumSize()));
    window->move(frame.topLeft());
    lastPlacedWindow() = window;
}

void placeBeside(QWidget *window, const QWidget *beside)
{
    if (!window || !beside)
        return;
    QScreen *screen = beside->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QMargins decoration = decorationOf(beside);
    const QRect last = frameOf(beside);
    const QRect frame = cascadedFrame(available, last.size(), last, last.topLeft());
    window->resize(frame.size().shrunkBy(decoration).expandedTo(window->minimumSize()));
    window->move(frame.topLeft());
    lastPlacedWindow() = window;
}

} // namespace WindowPlacement
