/*
 * Scrolls the map view by computing each position from the elapsed clock time, not by adding up
 * steps, so a late tick does not shift the end point. A run finishes in step() with
 * animationDidEnd(), or early in stopAnimation() with animationDidStop().
 */
#include "app/editor/ScrollAnimation.h"

#include "app/editor/MindMapViewer.h"

#include <algorithm>

ScrollAnimation::ScrollAnimation(MindMapViewer *editor, const QPointF &scrollDelta, Clock *clock)
    : m_editor(editor)
    , m_scrollDelta(scrollDelta)
    , m_startPosition(editor->position())
    , m_timer(clock)
{ }

double ScrollAnimation::easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Slow at both ends: at a quarter of the time, 0.0625 * 2.5 gives about 0.16 of the way.
    return t * t * (3 - 2 * t);
}

void ScrollAnimation::startAnimation()
{
    m_startTime = m_timer.clock()->now();
    m_timer.startRepeating(1.0 / FrameRate, [this] { step(); });
}

void ScrollAnimation::step()
{
    const double t = (m_timer.clock()->now() - m_startTime) / Duration;
    setCurrentProgress(easeInOut(t));
    if (t >= 1) {
        m_timer.stop();
        // May destroy this animation: nothing may follow.
        m_editor->animationDidEnd(this);
    }
}

void ScrollAnimation::stopAnimation()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_editor->animationDidStop(this);
}

void ScrollAnimation::setCurrentProgress(double progress)
{
    m_editor->setPosition(m_startPosition + m_scrollDelta * progress);
}
