#pragma once

#include <QList>

#include <functional>
#include <memory>

class MindMapNode;

// Set once the process is about to end with nothing left to save: topics that a map lets go of
// from then on are left to the end of the process, which hands all memory back at once, instead
// of being taken apart one by one.
void setProcessEnding(bool ending);

// While the process ends, takes every topic of a map that is cleared or released and leaves it
// to the end of the process (true); otherwise the map cuts them loose and releases them.
bool leaveTopicsToProcessEnd(QList<std::shared_ptr<MindMapNode>> &nodes);

// Set by a program whose main thread runs an event loop: the topics of a big map that is released
// on that thread are then taken apart in short slices between events, so that closing the map
// returns at once. Off by default (tools and tests release at once).
void setReleaseTopicsInSlices(bool enabled);

// Releases topics whose tree links the map has cut: at once, or in slices (above), then runs
// `afterwards` (at once too when the topics go at once). Empties the list.
void releaseTopics(QList<std::shared_ptr<MindMapNode>> &nodes,
                   std::function<void()> afterwards = {});
// Whether topics released in slices are still waiting.
bool hasTopicsWaitingForRelease();
