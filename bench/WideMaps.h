#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class MindMap;

// The shapes of the generated maps: ten children a topic level by level, one theme with every
// other topic as its child, or one chain in which each topic is the only child of the one before.
// A stacked map is a chain whose topics are all stored at the origin and, in an iThoughts
// archive, show no picture: a small file that asks much of a reader. A long text is one topic
// whose text has as many bytes as the count of topics asks for. A map of words is written as people
// write: six children a topic, texts of two to fourteen characters and a note on every eighth
// topic, drawn from a fixed seed, in Chinese or, as its twin of the same shape and the same count
// of characters in every text, in ASCII letters and spaces.
enum class MapShape { Spread, Flat, Chain, Stacked, LongText, ChineseWords, AsciiWords };

// The shape named "spread", "flat", "chain", "stacked", "text", "chinese" or "ascii"; false for
// any other name.
bool mapShapeFromName(const QString &name, MapShape *shape);

// A native map of that shape: spread and flat maps placed as `placeAsUsersDo` places them, a
// chain down a diagonal. A layout mode other than 0 is given to the central theme.
std::unique_ptr<MindMap> shapedMap(MapShape shape, int topicCount, int themeLayoutMode = 0);

// The bytes of a file of that shape in the format its suffix names: ".ovmx" (the native
// container), ".mm" (Freemind), ".opml", ".itmz" (an iThoughts archive in which every topic
// shows a picture of its own) or ".pdf" (a page whose outline holds all topics but the first).
// Null for any other suffix, and for a long text or a theme's layout mode in any but the native
// format.
QByteArray shapedMapFile(MapShape shape, int topicCount, const QString &fileName,
                         int themeLayoutMode = 0);
