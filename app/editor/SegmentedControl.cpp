/*
 * Keeps a row of tool buttons in step with a tracking mode and a selected index. Pressing a button
 * starts the hold timer if its segment has a menu, releasing it stops the timer, and a click
 * updates the selection and emits segmentClicked(). Getters answer an out-of-range index with an
 * empty value, false or null. Changes to a segment's look or state go into one counter that all
 * controls share.
 */
#include "app/editor/SegmentedControl.h"

#include "app/kit/Presenters.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

quint64 &changeCount()
{
    static quint64 count = 0;
    return count;
}

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    // Uses the style's own delay for tool button menus, read once when the control is made.
    m_holdTimer->setInterval(style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this));
    connect(m_holdTimer, &QTimer::timeout, this, [this] { showHeldMenu(); });
}

quint64 SegmentedControl::segmentChanges()
{
    return changeCount();
}

void SegmentedControl::setSegmentCount(int count)
{
    count = std::max(0, count);
    // Segments are added and removed only at the end, so the index captured by each remaining
    // button's connections stays right.
    while (m_segments.size() > count)
        delete m_segments.takeLast().button;
    while (m_segments.size() < count) {
        const int index = int(m_segments.size());
        auto *button = new QToolButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(m_trackingMode != Momentary);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, [this, index] { clicked(index); });
        connect(button, &QToolButton::pressed, this, [this, index] { pressed(index); });
        connect(button, &QToolButton::released, m_holdTimer, &QTimer::stop);
        layout()->addWidget(button);
        m_segments.append({button, nullptr});
    }
    // A selection on a removed segment is dropped: with segment 4 selected, shrinking from five
    // segments to three leaves -1.
    if (!isValid(m_selectedSegment))
        m_selectedSegment = -1;
}

// Clears the selection and switches every button off, even when the mode is the one already set.
void SegmentedControl::setTrackingMode(TrackingMode mode)
{
    m_trackingMode = mode;
    for (const Segment &segment : std::as_const(m_segments)) {
        segment.button->setCheckable(mode != Momentary);
        segment.button->setChecked(false);
    }
    m_selectedSegment = -1;
}

void SegmentedControl::setImage(const QIcon &image, int segment)
{
    if (!isValid(segment))
        return;
    // QIcon has no equality operator, so there is no check for an unchanged picture and each valid
    // call counts as a change.
    m_segments[segment].button->setIcon(image);
    ++changeCount();
}

QIcon SegmentedControl::image(int segment) const
{
    return isValid(segment) ? m_segments.at(segment).button->icon() : QIcon();
}

void SegmentedControl::setLabel(const QString &label, int segment)
{
    if (!isValid(segment) || m_segments.at(segment).button->text() == label)
        return;
    m_segments[segment].button->setText(label);
    updateButtonStyle(segment);
    ++changeCount();
}

QString SegmentedControl::label(int segment) const
{
    return isValid(segment) ? m_segments.at(segment).button->text() : QString();
}

void SegmentedControl::setToolTip(const QString &toolTip, int segment)
{
    if (!isValid(segment) || m_segments.at(segment).button->toolTip() == toolTip)
        return;
    m_segments[segment].button->setToolTip(toolTip);
    ++changeCount();
}

QString SegmentedControl::toolTip(int segment) const
{
    return isValid(segment) ? m_segments.at(segment).button->toolTip() : QString();
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (!isValid(segment) || m_segments.at(segment).button->isEnabled() == enabled)
        return;
    m_segments[segment].button->setEnabled(enabled);
    ++changeCount();
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    // A widget counts as disabled while its parent is, so this is false for each segment of a
    // disabled control.
    return isValid(segment) && m_segments.at(segment).button->isEnabled();
}

void SegmentedControl::setMenu(QMenu *menu, int segment)
{
    if (!isValid(segment))
        return;
    m_segments[segment].menu = menu;
    updateButtonStyle(segment);
}

QMenu *SegmentedControl::menu(int segment) const
{
    // The QPointer becomes null when the menu is destroyed elsewhere, so callers get null and not
    // a stale pointer.
    return isValid(segment) ? m_segments.at(segment).menu.data() : nullptr;
}

void SegmentedControl::setSelectedSegment(int segment)
{
    if (!isValid(segment))
        segment = -1;
    if (segment == m_selectedSegment)
        return;
    m_selectedSegment = segment;
    // In the other modes the index is just recorded and the buttons keep their state.
    if (m_trackingMode != SelectOne)
        return;
    // setChecked() does not emit clicked(), so a selection made from code sends no
    // segmentClicked().
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments.at(i).button->setChecked(i == segment);
    ++changeCount();
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    return isValid(segment) && m_segments.at(segment).button->isChecked();
}

void SegmentedControl::setSelected(bool selected, int segment)
{
    // In a select-one control, switching off matters only for the selected segment: with 1
    // selected, setSelected(false, 2) changes nothing.
    if (m_trackingMode == SelectOne) {
        if (selected)
            setSelectedSegment(segment);
        else if (segment == m_selectedSegment)
            setSelectedSegment(-1);
        return;
    }
    if (!isValid(segment) || m_trackingMode == Momentary
        || m_segments.at(segment).button->isChecked() == selected)
        return;
    m_segments.at(segment).button->setChecked(selected);
    ++changeCount();
}

QToolButton *SegmentedControl::segmentButton(int segment) const
{
    return isValid(segment) ? m_segments.at(segment).button : nullptr;
}

void SegmentedControl::pressed(int segment)
{
    // Remembered for showHeldMenu(), which runs later from the timer and gets no index of its own.
    m_heldSegment = segment;
    if (menu(segment))
        m_holdTimer->start();
}

void SegmentedControl::showHeldMenu()
{
    // The segments, the menu or the enabled state may have changed while the timer ran, so they
    // are checked again before anything opens.
    if (!isValid(m_heldSegment))
        return;
    QToolButton *button = m_segments.at(m_heldSegment).button;
    QMenu *held = m_segments.at(m_heldSegment).menu;
    if (!held || !button->isDown() || !button->isEnabled())
        return;
    // Released over the menu, the press is no click.
    button->setDown(false);
    // Two pixels in from the button's left side and two below the control, in the control's own
    // coordinates.
    const QPoint below(button->x() + 2, height() + 2);
    MenuPresenter::presenter()->popUpMenu(held, mapToGlobal(below));
}

void SegmentedControl::clicked(int segment)
{
    if (m_trackingMode == SelectOne) {
        // The clicked segment stays selected unless the receiver selects another.
        m_selectedSegment = segment;
        // A checkable button toggles itself when clicked, so a second click on the selected
        // segment has just switched it off. Setting every button again leaves exactly the clicked
        // one on.
        for (int i = 0; i < m_segments.size(); ++i)
            m_segments.at(i).button->setChecked(i == segment);
        Q_EMIT segmentClicked(segment);
        return;
    }
    // A select-any segment's button has switched itself on or off already.
    m_selectedSegment = segment;
    // selectedSegment() gives the clicked index only while this signal is being delivered. A
    // receiver on a queued connection finds -1 there and has to use the signal's argument.
    Q_EMIT segmentClicked(segment);
    m_selectedSegment = -1;
}

void SegmentedControl::updateButtonStyle(int segment)
{
    QToolButton *button = m_segments.at(segment).button;
    const bool hasLabel = !button->text().isEmpty();
    // An emptied label brings the button back to the icon alone.
    button->setToolButtonStyle(hasLabel ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}
