#pragma once

#include <QByteArray>
#include <QPointF>

#include <memory>

class MindMap;

// A map of that many topics, ten children to a topic, placed as placeAsUsersDo places them.
std::unique_ptr<MindMap> spreadMap(int topicCount);
// Stores the places a user's map would have: the first-level topics on both sides of their
// central theme and clear of it, each branch beside its parent, as the strict horizontal layout
// arranges them; the themes stay free form, so the places are kept as they are stored.
void placeAsUsersDo(MindMap *map);
// The same map as a native container.
QByteArray spreadMapContainer(int topicCount);
// The middle of the longest parent line: the region of the map crossed by the most long lines.
QPointF longLinesRegion(const MindMap &map);
