#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Where a new document window goes: a step below and right of the window opened last (back to
// the area's corner when that would leave it), and never larger than the screen's free area.
namespace WindowPlacement {

// Pixels between the corners of two cascaded windows.
inline constexpr int CascadeStep = 24;

// The frame (decorations included) of a new window: frameSize shrunk to the available area,
// placed a step from the last window's frame when there is one, else at requested (moved inside
// the area).
QRect cascadedFrame(const QRect &available, QSize frameSize, const std::optional<QRect> &last,
                    const QPoint &requested);

// The inside of a window that has a place of its own (its stored frame, which keeps the inside's
// rectangle): where it was when its frame, the decoration around it, fits the area; else moved
// and shrunk just enough.
QRect keptPlace(const QRect &available, const QRect &inside, const QMargins &decoration);

// Sizes and places the window, not yet shown, by cascadedFrame on its screen, after the window
// placed last when that is still open, or by keptPlace when it has a place of its own; then
// remembers it as the last one.
void placeNewWindow(QWidget *window);

// Sizes and places the window, not yet shown, a step from `beside` (a shown window), as large as
// that one but inside the free area of its screen.
void placeBeside(QWidget *window, const QWidget *beside);

} // namespace WindowPlacement
