#pragma once

#include <QPointF>

// One alignment line shown while a topic is dragged, in map coordinates: from the dragged
// point to the topic it was aligned with.
struct GuideLine
{
    QPointF anchor;
    QPointF endPoint;
};
