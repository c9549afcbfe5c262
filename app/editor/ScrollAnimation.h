#pragma once

#include "platform/foundation/Clock.h"

#include <QPointF>

class MindMapViewer;

// An animated scroll of the map view by a fixed vector over 0.35 s, eased in and out. Every step
// goes through the view's setPosition(), so it is constrained like any other scroll.
class ScrollAnimation
{
public:
    static constexpr double Duration = 0.35;
    // Steps per second while running.
    static constexpr double FrameRate = 60;

    ScrollAnimation(MindMapViewer *editor, const QPointF &scrollDelta, Clock *clock);
    ScrollAnimation(const ScrollAnimation &) = delete;
    ScrollAnimation &operator=(const ScrollAnimation &) = delete;

    void startAnimation();
    // Ends early; the view is told through animationDidStop().
    void stopAnimation();
    void setCurrentProgress(double progress);
    bool isAnimating() const { return m_timer.isActive(); }

    // The ease-in-out curve over [0, 1].
    static double easeInOut(double t);

private:
    void step();

    MindMapViewer *m_editor;
    QPointF m_scrollDelta;
    QPointF m_startPosition;
    double m_startTime = 0;
    ClockTimer m_timer;
};
