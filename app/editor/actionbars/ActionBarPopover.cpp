/*
 * Floats one content widget beside an anchor rectangle and passes typing on to the view it was
 * anchored to. showRelativeToRect converts the anchor to global coordinates, lets
 * Popover::placementRect choose the position, and remembers the view for forwardKey. The position
 * is worked out from the current size, so the content and its size must be set before showing; a
 * later setContentSize resizes without moving the popover.
 */
#include "app/editor/actionbars/ActionBarPopover.h"

#include "app/editor/Popover.h"
#include "app/editor/actionbars/EditorActionBar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// Gap between the anchor and the action bar.
constexpr int AnchorGap = 2;

} // namespace

ActionBarPopover::ActionBarPopover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

ActionBarPopover::~ActionBarPopover() = default;

void ActionBarPopover::setContentView(QWidget *view)
{
    if (m_contentView == view)
        return;
    // The QPointer is null if the old view has already been destroyed, so this delete is then
    // harmless.
    delete m_contentView;
    m_contentView = view;
    if (!view)
        return;
    view->setParent(this);
    view->move(0, 0);
    view->show();
    setContentSize(view->size());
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
    move(Popover::placementRect(size(), anchor, preferredEdge, screenArea, &m_shownEdge, AnchorGap)
             .topLeft());
    show();
}

QPoint ActionBarPopover::placement(const QRect &anchor, const QSize &size, Qt::Edge preferredEdge,
                                   const QRect &screen)
{
    return Popover::placementRect(size, anchor, preferredEdge, screen, nullptr, AnchorGap)
        .topLeft();
}

void ActionBarPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // An action bar gets cancelOperation() and close() is not called here; other content, or
        // none, closes the popover directly.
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

bool ActionBarPopover::forwardKey(QKeyEvent *event)
{
    if (!m_anchorView)
        return false;
    // Delivered synchronously. The result is true even if the view ignores the key, so QWidget's
    // own handling is skipped.
    QCoreApplication::sendEvent(m_anchorView, event);
    return true;
}

void ActionBarPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A plain hide() ends here as well as close(), so closed() follows both.
    Q_EMIT closed();
}
