#include "app/editor/actionbars/CrossLinkBarContainer.h"

#include <QMouseEvent>
#include <QPainter>

CrossLinkBarContainer::CrossLinkBarContainer(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CrossLinkBarContainer::paintEvent(QPaintEvent *)
{
    // The window's own sidebar tone stands in for a blended material.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
}

void CrossLinkBarContainer::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}
