/*
 * Shows a progress value and a mode through a ProgressIconPainter and repaints when either
 * changes. The tint is picked at each paint from the enabled state; both tints are read from the
 * palette once, in the constructor. Mouse presses are accepted here, and a left release inside the
 * control becomes clicked().
 */
#include "app/editor/ProgressIconView.h"

#include "core/render/ProgressIconPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ProgressIconView::ProgressIconView(QWidget *parent)
    : QWidget(parent)
    , m_painter(std::make_shared<ProgressIconPainter>())
{
    // Hands the painter the view's starting values, since the setters return early on an unchanged
    // value and would not pass on a first 0.
    m_painter->setProgress(m_progress);
    m_painter->setCheckboxMode(m_checkboxMode);
    m_enabledTintColor = palette().color(QPalette::Active, QPalette::Highlight);
    m_disabledTintColor = palette().color(QPalette::Disabled, QPalette::WindowText);
    setAttribute(Qt::WA_TranslucentBackground);
}

ProgressIconView::ProgressIconView(const QRect &frame, QWidget *parent)
    : ProgressIconView(parent)
{
    setGeometry(frame);
}

ProgressIconView::~ProgressIconView() = default;

void ProgressIconView::setProgress(qint64 progress)
{
    progress = std::clamp<qint64>(progress, 0, 100);
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_painter->setProgress(progress);
    update();
}

void ProgressIconView::setCheckboxMode(qint32 mode)
{
    if (mode == m_checkboxMode)
        return;
    m_checkboxMode = mode;
    m_painter->setCheckboxMode(mode);
    update();
}

void ProgressIconView::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    QWidget::setEnabled(enabled);
    update();
}

void ProgressIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_painter->setTintColor(isEnabled() ? m_enabledTintColor : m_disabledTintColor);
    m_painter->draw(painter, QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ProgressIconView::mousePressEvent(QMouseEvent *event)
{
    // An accepted press makes Qt send the matching release here too, even when the pointer has
    // left the control.
    event->accept();
}

void ProgressIconView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
