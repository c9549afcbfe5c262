/*
 * Paints a filled, rounded rectangle on a see-through widget and masks the widget to the same
 * outline. A new colour schedules a repaint, while a new size rebuilds the mask.
 */
#include "app/editor/NotificationView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

NotificationView::NotificationView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void NotificationView::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void NotificationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath banner;
    banner.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius);
    // Masks the children to the rounded corners as well.
    painter.setClipPath(banner);
    painter.fillPath(banner, m_backgroundColor);
}

void NotificationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Children are cut to the rounded corners too.
    QPainterPath banner;
    banner.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(event->size())), CornerRadius, CornerRadius);
    // A mask covers whole pixels, so the curves are first flattened to a polygon with integer
    // points.
    setMask(QRegion(banner.toFillPolygon().toPolygon()));
}
