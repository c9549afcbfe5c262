/*
 * Places a frameless popup beside an anchor rectangle and signals when it is hidden.
 * showRelativeToRect() turns the anchor into global coordinates, finds the usable screen area and
 * passes both to placementRect(). That tries the preferred edge, then the opposite one, and last
 * shifts the frame into the screen. The placement works on rectangles alone and touches no widget.
 */
#include "app/editor/Popover.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

Qt::Edge oppositeEdge(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return Qt::BottomEdge;
    case Qt::BottomEdge:
        return Qt::TopEdge;
    case Qt::LeftEdge:
        return Qt::RightEdge;
    case Qt::RightEdge:
        return Qt::LeftEdge;
    }
    return edge;
}

// Adds the width to x() instead of using right(), which in a QRect is one less. An anchor at x
// 100, 40 wide, with a gap of 4 puts a right-edge frame at 144.
QRect frameOnEdge(const QSize &size, const QRect &anchor, Qt::Edge edge, int gap)
{
    // Centred on the anchor along the edge.
    const int left = anchor.x() + (anchor.width() - size.width()) / 2;
    const int top = anchor.y() + (anchor.height() - size.height()) / 2;
    switch (edge) {
    case Qt::TopEdge:
        return QRect(QPoint(left, anchor.y() - gap - size.height()), size);
    case Qt::BottomEdge:
        return QRect(QPoint(left, anchor.y() + anchor.height() + gap), size);
    case Qt::LeftEdge:
        return QRect(QPoint(anchor.x() - gap - size.width(), top), size);
    case Qt::RightEdge:
        return QRect(QPoint(anchor.x() + anchor.width() + gap, top), size);
    }
    return QRect(anchor.topLeft(), size);
}

// Tests just the axis that leads away from the anchor. Overflow along the edge is no reason to
// change sides, as placementRect() shifts the frame on that axis anyway.
bool fitsAlongEdge(const QRect &frame, const QRect &screen, Qt::Edge edge)
{
    if (edge == Qt::TopEdge || edge == Qt::BottomEdge)
        return frame.top() >= screen.top() && frame.bottom() <= screen.bottom();
    return frame.left() >= screen.left() && frame.right() <= screen.right();
}

} // namespace

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
}

Popover::~Popover() = default;

void Popover::setContentWidget(QWidget *content)
{
    if (m_content == content)
        return;
    // Deleting a widget also takes it out of its layout, so passing null leaves the popover empty.
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

QRect Popover::placementRect(const QSize &size, const QRect &anchor, Qt::Edge preferredEdge,
                             const QRect &screen, Qt::Edge *usedEdge, int gap)
{
    Qt::Edge edge = preferredEdge;
    QRect frame = frameOnEdge(size, anchor, edge, gap);
    if (screen.isValid() && !fitsAlongEdge(frame, screen, edge)) {
        const QRect opposite = frameOnEdge(size, anchor, oppositeEdge(edge), gap);
        // With no room on either side the preferred edge is kept, and the shift below may then
        // move the frame over the anchor.
        if (fitsAlongEdge(opposite, screen, oppositeEdge(edge))) {
            edge = oppositeEdge(edge);
            frame = opposite;
        }
    }
    if (screen.isValid()) {
        // The outer max wins, so a frame too wide for the screen starts at its left edge. On a
        // screen from 0 to 999, a frame 200 wide at 900 moves to 800.
        frame.moveLeft(
            std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width())));
        frame.moveTop(
            std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height())));
    }
    if (usedEdge)
        *usedEdge = edge;
    return frame;
}

void Popover::showRelativeToRect(const QRectF &rect, QWidget *view, Qt::Edge preferredEdge)
{
    QRect anchor = rect.toAlignedRect();
    QRect screenArea;
    // Without a view the rectangle is taken as global already.
    if (view) {
        anchor.moveTopLeft(view->mapToGlobal(anchor.topLeft()));
        if (QScreen *screen = view->screen())
            screenArea = screen->availableGeometry();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        screenArea = screen->availableGeometry();
    }
    adjustSize();
    setGeometry(placementRect(sizeHint().expandedTo(minimumSizeHint()), anchor, preferredEdge,
                              screenArea, &m_shownEdge));
    show();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Window));
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not cut off at the
    // widget's border.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT didClose(this);
}
