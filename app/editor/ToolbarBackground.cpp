/*
 * Places the controls of a list of row items side by side and keeps their enabled state current.
 * addSegmentedControlItems() stores the items and makes each control a child of this widget; once
 * shown, the widget validates all items on every update tick of its window. Null items are skipped
 * throughout.
 */
#include "app/editor/ToolbarBackground.h"

#include "app/kit/WindowUpdateTick.h"

#include <QEvent>

ToolbarBackground::ToolbarBackground(QWidget *parent)
    : QWidget(parent)
{
    updateMaterial();
}

// Returns the height the row takes: that of the first control plus the top inset twice, or 0 if no
// item has a control. Later controls do not change it.
int ToolbarBackground::addSegmentedControlItems(
    const QList<std::shared_ptr<SegmentedControlRowItem>> &items)
{
    m_segmentedControlItems = items;
    int x = RowLeftInset;
    int height = 0;
    bool first = true;
    for (const std::shared_ptr<SegmentedControlRowItem> &item : items) {
        QWidget *control = item ? item->segmentedControl() : nullptr;
        if (!control)
            continue;
        const QSize size = control->sizeHint();
        control->setFocusPolicy(Qt::NoFocus);
        control->setParent(this);
        control->setGeometry(x, RowTopInset, size.width(), size.height());
        // setParent() hides a widget, so each control has to be shown again.
        control->show();
        if (first) {
            height = size.height() + 2 * RowTopInset;
            first = false;
        }
        x += size.width() + ControlSpacing;
    }
    return height;
}

void ToolbarBackground::validateSegmentedControlItems()
{
    for (const std::shared_ptr<SegmentedControlRowItem> &item : m_segmentedControlItems) {
        if (item)
            item->validate();
    }
}

void ToolbarBackground::dropTargetReferences()
{
    for (const std::shared_ptr<SegmentedControlRowItem> &item : m_segmentedControlItems) {
        if (item)
            item->dropTargetReferences();
    }
}

QWidget *ToolbarBackground::locateToolbarSegment(const ToolbarSegment *segment) const
{
    for (const std::shared_ptr<SegmentedControlRowItem> &item : m_segmentedControlItems) {
        if (item && item->containsSegment(segment))
            return item->segmentedControl();
    }
    return nullptr;
}

void ToolbarBackground::updateMaterial() { }

void ToolbarBackground::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateMaterial();
}

void ToolbarBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The widget may be shown many times; the unique connection keeps a single tick from
    // validating the items more than once.
    connect(WindowUpdateTick::forWindow(this), &WindowUpdateTick::windowDidUpdate, this,
            &ToolbarBackground::validateSegmentedControlItems, Qt::UniqueConnection);
}
