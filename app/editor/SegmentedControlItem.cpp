/*
 * Builds a momentary segmented control from a list of ToolbarSegments and ties the two by index,
 * so entry i of the list describes button i. Clicks come in through handleSegmentClicked(), which
 * opens the segment's menu or calls its doClicked(); validate() works the other way and sets each
 * button's enabled state. The control is held by a QPointer because it may be destroyed by a
 * parent first, so the methods that work on it check it beforehand.
 */
#include "app/editor/SegmentedControlItem.h"

#include "app/editor/SegmentedControl.h"
#include "app/editor/ToolbarSegment.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/Presenters.h"

#include <QApplication>
#include <QMenu>

SegmentedControlItem::SegmentedControlItem(const Segments &segments)
    : m_segments(segments)
    , m_control(new SegmentedControl)
    , m_ownsControl(true)
{
    m_control->resize(25, 25);
    configure();
}

SegmentedControlItem::~SegmentedControlItem()
{
    // A control placed in a toolbar or strip belongs to it from then on.
    if (m_ownsControl && m_control && !m_control->parent())
        delete m_control;
}

void SegmentedControlItem::configure()
{
    if (!m_control)
        return;
    m_control->setTrackingMode(SegmentedControl::Momentary);
    m_control->setSegmentCount(int(m_segments.size()));
    bool labelled = false;
    for (int i = 0; i < m_segments.size(); ++i) {
        const ToolbarSegment &segment = *m_segments.at(i);
        m_control->setImage(segment.image(), i);
        if (!segment.label().isEmpty()) {
            m_control->setLabel(segment.label(), i);
            labelled = true;
        }
        m_control->setToolTip(segment.toolTip(), i);
    }
    if (labelled) {
        // One labelled segment is enough to shrink the font of the whole control. An application
        // font of 9 points gives 7, and the result stays at 1 or above because Qt rejects a point
        // size of zero or less.
        QFont small = m_control->font();
        small.setPointSizeF(std::max(1.0, QApplication::font().pointSizeF() - 2));
        m_control->setFont(small);
    }
    m_control->adjustSize();
    connect(m_control, &SegmentedControl::segmentClicked, this,
            &SegmentedControlItem::handleSegmentClicked);
}

QWidget *SegmentedControlItem::segmentedControl() const
{
    return m_control;
}

bool SegmentedControlItem::containsSegment(const ToolbarSegment *segment) const
{
    for (const std::shared_ptr<ToolbarSegment> &candidate : m_segments) {
        // Matches by address, so another segment with the same contents is not found.
        if (candidate.get() == segment)
            return true;
    }
    return false;
}

void SegmentedControlItem::handleSegmentClicked(int index)
{
    if (!m_control || index < 0 || index >= m_segments.size())
        return;
    // Keep the segment alive through its action, which may rebuild the control's owner.
    const std::shared_ptr<ToolbarSegment> segment = m_segments.at(index);
    QMenu *menu = m_control->menu(index);
    // When both hold, the click only opens the menu and doClicked() is not called.
    if (segment->handleMenu() && menu) {
        const int count = m_control->segmentCount();
        // Shares the width out evenly: for segment 2 of 4 in a control 100 wide, x is 2 * 25 + 2 =
        // 52. The menu found above proves the index valid, so count is at least 1.
        const QPoint below(index * (m_control->width() / count) + 2, m_control->height() + 2);
        MenuPresenter::presenter()->popUpMenu(menu, m_control->mapToGlobal(below));
        return;
    }
    segment->doClicked(m_control);
}

void SegmentedControlItem::validate()
{
    if (!m_control)
        return;
    for (int i = 0; i < m_segments.size(); ++i) {
        const ToolbarSegment &segment = *m_segments.at(i);
        QMenu *menu = m_control->menu(i);
        // A menu filled only as it opens has no items to ask yet.
        if (segment.action().isEmpty() && menu && !menu->actions().isEmpty()) {
            QWidget *window = m_control->window();
            QWidget *focus = ActionDispatch::commandFocusWidget(window);
            // A segment with no action of its own takes its state from its menu, validated from
            // the focus widget or, without one, from the window.
            m_control->setEnabled(ActionDispatch::validateMenu(menu, focus ? focus : window), i);
        } else {
            m_control->setEnabled(segment.validateSegment(), i);
        }
    }
}

void SegmentedControlItem::dropTargetReferences()
{
    // With an empty list, later clicks fail the index check and validate() has nothing to loop
    // over, while the buttons stay as they are.
    m_segments.clear();
}
