/*
 * Keeps a list of segments, each pairing a tool button with its tag, width, image name and menu,
 * and lays the buttons out from left to right. Changing the count, a width or the height runs
 * layoutSegments, while sizeToFit is the separate step that resizes the control itself. Button
 * clicks reach segmentPressed, which finds the segment's position and emits clicked() while
 * selectedSegment() holds it. For an index out of range the getters return zero, empty, false or
 * null.
 */
#include "app/editor/actionbars/ActionBarSegments.h"

#include <QMenu>
#include <QToolButton>

ActionBarSegments::ActionBarSegments(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

ActionBarSegments::~ActionBarSegments()
{
    // The buttons are child widgets and go with the control, but the menus are held only by
    // QPointer and must be deleted here. A menu destroyed elsewhere has become null, which delete
    // accepts.
    for (const Segment &segment : std::as_const(m_segments))
        delete segment.menu;
}

void ActionBarSegments::setSegmentCount(int count)
{
    count = std::max(0, count);
    // Dropping from the end keeps the remaining indexes valid: going from 5 to 3 removes segment
    // 4, then segment 3.
    while (m_segments.size() > count) {
        Segment segment = m_segments.takeLast();
        delete segment.button;
        delete segment.menu;
    }
    while (m_segments.size() < count) {
        Segment segment;
        segment.button = new QToolButton(this);
        segment.button->setFocusPolicy(Qt::NoFocus);
        segment.button->setAutoRaise(true);
        segment.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        segment.button->setIconSize(QSize(16, 16));
        QToolButton *button = segment.button;
        // The lambda captures the button rather than an index; the index is looked up when the
        // click arrives.
        connect(button, &QToolButton::clicked, this, [this, button] { segmentPressed(button); });
        // A child added to an already visible parent stays hidden until shown. Its width is still
        // 0, so it takes no room before setWidthForSegment.
        segment.button->show();
        m_segments.append(segment);
    }
    layoutSegments();
}

qint64 ActionBarSegments::tagForSegment(int index) const
{
    return isValidIndex(index) ? m_segments.at(index).tag : 0;
}

void ActionBarSegments::setTagForSegment(int index, qint64 tag)
{
    if (isValidIndex(index))
        m_segments[index].tag = tag;
}

int ActionBarSegments::widthForSegment(int index) const
{
    return isValidIndex(index) ? m_segments.at(index).width : 0;
}

void ActionBarSegments::setWidthForSegment(int index, int width)
{
    if (!isValidIndex(index))
        return;
    m_segments[index].width = std::max(0, width);
    layoutSegments();
}

QString ActionBarSegments::toolTipForSegment(int index) const
{
    return isValidIndex(index) ? m_segments.at(index).button->toolTip() : QString();
}

void ActionBarSegments::setToolTipForSegment(int index, const QString &toolTip)
{
    if (isValidIndex(index))
        m_segments.at(index).button->setToolTip(toolTip);
}

QString ActionBarSegments::imageNameForSegment(int index) const
{
    return isValidIndex(index) ? m_segments.at(index).imageName : QString();
}

void ActionBarSegments::setImageForSegment(int index, const QIcon &image, const QString &name)
{
    if (!isValidIndex(index))
        return;
    m_segments[index].imageName = name;
    m_segments.at(index).button->setIcon(image);
}

QMenu *ActionBarSegments::menuForSegment(int index) const
{
    return isValidIndex(index) ? m_segments.at(index).menu.data() : nullptr;
}

void ActionBarSegments::setMenuForSegment(int index, QMenu *menu)
{
    if (!isValidIndex(index)) {
        // Ownership passes to this call even when the index is wrong, so the menu is deleted
        // instead of leaking.
        delete menu;
        return;
    }
    Segment &segment = m_segments[index];
    // Without this check, setting the same menu again would delete it and then store it.
    if (segment.menu == menu)
        return;
    delete segment.menu;
    segment.menu = menu;
}

bool ActionBarSegments::isEnabledForSegment(int index) const
{
    return isValidIndex(index) && m_segments.at(index).button->isEnabled();
}

void ActionBarSegments::setEnabledForSegment(int index, bool enabled)
{
    if (isValidIndex(index))
        m_segments.at(index).button->setEnabled(enabled);
}

void ActionBarSegments::setSegmentHeight(int height)
{
    m_segmentHeight = std::max(1, height);
    layoutSegments();
}

void ActionBarSegments::sizeToFit()
{
    resize(sizeHint());
}

QSize ActionBarSegments::sizeHint() const
{
    int width = 0;
    for (const Segment &segment : m_segments)
        width += segment.width;
    return QSize(width, m_segmentHeight);
}

QToolButton *ActionBarSegments::buttonForSegment(int index) const
{
    return isValidIndex(index) ? m_segments.at(index).button : nullptr;
}

void ActionBarSegments::segmentPressed(QToolButton *button)
{
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments.at(i).button != button)
            continue;
        // Momentary: the segment is selected only while its click is handled.
        m_selectedSegment = i;
        // Directly connected slots can read selectedSegment() during this call; a queued one would
        // already find -1.
        Q_EMIT clicked();
        m_selectedSegment = -1;
        return;
    }
}

void ActionBarSegments::layoutSegments()
{
    // Widths 30, 40 and 30 put the buttons at x = 0, 30 and 70, and sizeHint() then gives a width
    // of 100.
    int x = 0;
    for (const Segment &segment : std::as_const(m_segments)) {
        segment.button->setGeometry(x, 0, segment.width, m_segmentHeight);
        x += segment.width;
    }
    // Tells an enclosing layout that sizeHint() may have changed.
    updateGeometry();
}
