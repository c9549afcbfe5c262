/*
 * Paints the rounded panel behind an action bar and closes the surrounding popover on Escape. The
 * popover is found by walking up the parents at the time of the key press, so a bar outside one
 * simply ignores the cancel.
 */
#include "app/editor/actionbars/EditorActionBar.h"

#include "app/editor/actionbars/ActionBarPopover.h"

#include <QKeyEvent>
#include <QPainter>

EditorActionBar::EditorActionBar(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

ActionBarPopover *EditorActionBar::getPopover() const
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *popover = qobject_cast<ActionBarPopover *>(widget))
            return popover;
    }
    return nullptr;
}

void EditorActionBar::cancelOperation()
{
    if (ActionBarPopover *popover = getPopover())
        popover->close();
}

void EditorActionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Window));
    // The half-pixel inset centres the one-pixel outline on the border pixels: at a width of 100
    // it runs from 0.5 to 99.5 and is not cut off at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void EditorActionBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted so that Escape does not travel on to the parent widgets.
        event->accept();
        cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}
