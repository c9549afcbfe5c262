/*
 * Shows a content view in a frameless popup beside an anchor rectangle. The content sets the
 * popover's size, which must be known before showing because the placement is computed from it.
 * The preferred edge is used unless only the opposite one has room, and the result is then pushed
 * back onto the screen. Keys other than Escape are passed to the anchor view, so typing carries on
 * there.
 */
#include "app/editor/ActionBarPopover.h"

#include "app/editor/EditorActionBar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// Gap between the anchor and the popover.
constexpr int AnchorGap = 2;

// An anchor at x = 100, 40 wide, with a popover 100 wide gives x = 100 - 30 = 70, so both are
// centred on 120.
QRect rectAtEdge(const QRect &anchor, const QSize &size, Qt::Edge edge)
{
    // Centred along the edge, computed from the edges (QRect::center rounds down).
    const int x = anchor.x() + (anchor.width() - size.width()) / 2;
    const int y = anchor.y() + (anchor.height() - size.height()) / 2;
    switch (edge) {
    case Qt::TopEdge:
        return QRect(QPoint(x, anchor.top() - AnchorGap - size.height()), size);
    case Qt::BottomEdge:
        // QRect::bottom() is the last row inside, hence the + 1: an anchor on rows 50 to 69 puts
        // the popover at 72, two rows clear.
        return QRect(QPoint(x, anchor.bottom() + 1 + AnchorGap), size);
    case Qt::LeftEdge:
        return QRect(QPoint(anchor.left() - AnchorGap - size.width(), y), size);
    case Qt::RightEdge:
        return QRect(QPoint(anchor.right() + 1 + AnchorGap, y), size);
    }
    return QRect(anchor.topLeft(), size);
}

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

// Checks only the direction away from the anchor; the other is left to placement(), which can
// slide the popover.
bool fitsAlongEdge(const QRect &rect, Qt::Edge edge, const QRect &screen)
{
    if (edge == Qt::TopEdge || edge == Qt::BottomEdge)
        return rect.top() >= screen.top() && rect.bottom() <= screen.bottom();
    return rect.left() >= screen.left() && rect.right() <= screen.right();
}

Qt::Edge chosenEdge(const QRect &anchor, const QSize &size, Qt::Edge preferred, const QRect &screen)
{
    if (screen.isEmpty() || fitsAlongEdge(rectAtEdge(anchor, size, preferred), preferred, screen))
        return preferred;
    const Qt::Edge other = oppositeEdge(preferred);
    // If neither side has room the preferred one stays, and the popover may then cover part of the
    // anchor.
    return fitsAlongEdge(rectAtEdge(anchor, size, other), other, screen) ? other : preferred;
}

} // namespace

ActionBarPopover::ActionBarPopover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // The popup takes no activation or focus, yet Qt sends it the keys while it is open, hence
    // forwardKey.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

ActionBarPopover::~ActionBarPopover() = default;

// Takes ownership: the previous view is deleted. Setting the same view again must return early, or
// it would delete the view being set.
void ActionBarPopover::setContentView(QWidget *view)
{
    if (m_contentView == view)
        return;
    delete m_contentView;
    m_contentView = view;
    if (!view)
        return;
    view->setParent(this);
    view->move(0, 0);
    view->show();
    setContentSize(view->size());
}

QSize ActionBarPopover::contentSize() const
{
    return size();
}

void ActionBarPopover::setContentSize(const QSize &size)
{
    setFixedSize(size);
    if (m_contentView)
        m_contentView->resize(size);
}

void ActionBarPopover::showRelativeToRect(const QRect &rect, QWidget *view, Qt::Edge preferredEdge)
{
    if (!view)
        return;
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    QRect screenArea;
    if (QScreen *screen = view->screen())
        screenArea = screen->availableGeometry();
    m_anchorView = view;
    // Chosen with the same inputs as in placement(), so the recorded edge matches the position.
    m_shownEdge = chosenEdge(anchor, size(), preferredEdge, screenArea);
    move(placement(anchor, size(), preferredEdge, screenArea));
    show();
}

QPoint ActionBarPopover::placement(const QRect &anchor, const QSize &size, Qt::Edge preferredEdge,
                                   const QRect &screen)
{
    const Qt::Edge edge = chosenEdge(anchor, size, preferredEdge, screen);
    QRect rect = rectAtEdge(anchor, size, edge);
    if (screen.isEmpty())
        return rect.topLeft();
    // Slide along the edge so that the whole popover stays on the screen.
    if (rect.right() > screen.right())
        rect.moveRight(screen.right());
    // Left is corrected after right, so a popover wider than the screen keeps its left part
    // visible; top and bottom work likewise.
    if (rect.left() < screen.left())
        rect.moveLeft(screen.left());
    if (rect.bottom() > screen.bottom())
        rect.moveBottom(screen.bottom());
    if (rect.top() < screen.top())
        rect.moveTop(screen.top());
    return rect.topLeft();
}

void ActionBarPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // An action bar gets to cancel its own operation; other content is simply closed.
        if (auto *bar = qobject_cast<EditorActionBar *>(m_contentView.data()))
            bar->cancelOperation();
        else
            close();
        return;
    }
    if (!forwardKey(event))
        QWidget::keyPressEvent(event);
}

void ActionBarPopover::keyReleaseEvent(QKeyEvent *event)
{
    if (!forwardKey(event))
        QWidget::keyReleaseEvent(event);
}

// Returns true whenever there is an anchor view, even if that view ignores the key.
bool ActionBarPopover::forwardKey(QKeyEvent *event)
{
    if (!m_anchorView)
        return false;
    QCoreApplication::sendEvent(m_anchorView, event);
    return true;
}

void ActionBarPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}
