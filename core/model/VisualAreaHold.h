#pragma once

// While one is alive on a thread, MindMap::getVisualArea() there answers again with what it last
// worked out for the same map, as long as no topic's place, size or visibility, no line and no
// tree changed since (GeometryRevision) and the map holds as many topics, cross-links, groups
// and hulls. The reports that follow one change ask for the area several times, and each time
// would walk every topic.
class VisualAreaHold
{
public:
    VisualAreaHold();
    ~VisualAreaHold();
    VisualAreaHold(const VisualAreaHold &) = delete;
    VisualAreaHold &operator=(const VisualAreaHold &) = delete;
};
