/*
 * Draws a nearly opaque strip with a line along its lower edge and turns a plain Escape into a
 * notification, so whoever observes it decides what cancelling means.
 */
#include "app/inspector/outline/SearchBarContainer.h"

#include "platform/foundation/NotificationCenter.h"

#include <QKeyEvent>
#include <QPainter>

const QString SearchBarContainer::CancelledNotification
    = QStringLiteral("SearchBarContainerCancelledNotification");

SearchBarContainer::SearchBarContainer(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_StyledBackground, false);
}

void SearchBarContainer::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier goes on to QWidget, which ignores the event, so a parent widget can
    // still get it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        NotificationCenter::defaultCenter().postNotificationName(CancelledNotification, this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchBarContainer::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SearchBarContainer::paintEvent(QPaintEvent *)
{
    // A sidebar-like surface that lets the map show through a little.
    QPainter painter(this);
    QColor surface = palette().color(QPalette::Window);
    // At 0.92 the surface covers 92 percent of what lies behind it; the line below is drawn fully
    // opaque.
    surface.setAlphaF(0.92f);
    painter.fillRect(rect(), surface);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
