#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class MindMap;

// The shapes of the generated maps: ten children a topic level by level, one theme with every
// other topic as its child, or one chain in which each topic is the only child of the one before.
// A stacked map is a chain whose topics are all stored at the origin and, in an iThoughts
// archive, show no picture: a small file that asks much of a reader. A long text is one topic
// whose text has as many bytes as the count of topics asks for.
enum class MapShape { Spread, Flat, Chain, Stacked, LongText };

// The shape named "spread", "flat", "chain", "stacked" or "text"; false for any other name.
bool mapShapeFromName(const QString &name, MapShape *shape);

// A native map of that shape: spread and flat maps placed as `placeAsUsersDo` places them, a
// chain down a diagonal.
std::unique_ptr<MindMap> shapedMap(MapShape shape, int topicCount);

// The bytes of a file of that shape in the format its suffix names: ".ovmx" (the native
// container), ".mm" (Freemind), ".opml", ".itmz" (an iThoughts archive in which every topic
// shows a picture of its own) or ".pdf" (a page whose outline holds all topics but the first).
// Null for any other suffix, and for a long text in any but the native format.
QByteArray shapedMapFile(MapShape shape, int topicCount, const QString &fileName);
