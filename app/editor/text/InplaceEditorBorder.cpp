/*
 * Paints a filled rounded rectangle whose line width and corner radius both follow the scale. The
 * setters store their value and ask for a repaint, so several calls in a row need no particular
 * order.
 */
#include "app/editor/text/InplaceEditorBorder.h"

#include <QPainter>
#include <QPen>

InplaceEditorBorder::InplaceEditorBorder(QWidget *parent)
    : QWidget(parent)
{
    // The frame's rounded corners leave the map visible behind them.
    setAttribute(Qt::WA_NoSystemBackground);
}

void InplaceEditorBorder::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void InplaceEditorBorder::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    update();
}

void InplaceEditorBorder::setScale(double scale)
{
    m_scale = scale;
    update();
}

void InplaceEditorBorder::paintEvent(QPaintEvent *)
{
    const qreal width = strokeWidth();
    // The pen straddles the frame's edge, so the inset keeps its outer half inside the widget:
    // scale 1 gives width 3 and inset 4.
    const qreal inset = width + 1;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (frame.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_strokeColor, width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(m_strokeColor.alpha() == 0 ? QPen(Qt::NoPen) : pen);
    painter.setBrush(m_fillColor);
    const qreal radius = 2 * m_scale;
    painter.drawRoundedRect(frame, radius, radius);
}
