#pragma once

#include <QByteArray>
#include <QPointF>

#include <memory>

class MindMap;

// A map of that many topics, ten children to a topic, laid out in columns by depth so that the
// picture is not one heap of topics.
std::unique_ptr<MindMap> spreadMap(int topicCount);
// The same map as a native container.
QByteArray spreadMapContainer(int topicCount);
// The middle of the longest parent line: the region of the map crossed by the most long lines.
QPointF longLinesRegion(const MindMap &map);
