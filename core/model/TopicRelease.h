#pragma once

#include <QList>

#include <memory>

class MindMapNode;

// Set once the process is about to end with nothing left to save: topics that a map lets go of
// from then on are left to the end of the process, which hands all memory back at once, instead
// of being taken apart one by one.
void setProcessEnding(bool ending);
bool isProcessEnding();

// While the process ends, takes every topic of a map that is cleared or released and leaves it
// to the end of the process (true); otherwise the map cuts them loose and releases them.
bool leaveTopicsToProcessEnd(QList<std::shared_ptr<MindMapNode>> &nodes);
