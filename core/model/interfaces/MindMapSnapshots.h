#pragma once

#include <QByteArray>

#include "platform/foundation/ServiceRegistry.h"

class MindMap;

// What snapshot undo needs of the formats: the map as bytes. The formats register the one
// implementation (registerCoreServices); until one is registered, snapshots are empty.
class MindMapSnapshots
{
public:
    virtual ~MindMapSnapshots() = default;

    // The map exactly as it would be saved.
    virtual QByteArray captureState(MindMap *mindMap) = 0;

    // The registered implementation, or a stand-in that keeps nothing.
    static MindMapSnapshots &snapshots();
};
