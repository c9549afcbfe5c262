#pragma once

#include "core/model/MindMapUndoState.h"

#include "platform/foundation/ServiceRegistry.h"

class MindMap;

// What snapshot undo needs of the formats: the map's state. The formats register the one
// implementation (registerCoreServices); until one is registered, snapshots are empty.
class MindMapSnapshots
{
public:
    virtual ~MindMapSnapshots() = default;

    // The map exactly as it would be saved, made of pieces the states before it share.
    virtual MindMapUndoState captureState(MindMap *mindMap) = 0;
    // Writes ahead, up to `topics` topics a call, what the map's next snapshot can take over, so
    // that a big map's first snapshot can be prepared in slices while the window is idle. True
    // once nothing is left to write ahead.
    virtual bool prepareState(MindMap *mindMap, qsizetype topics)
    {
        Q_UNUSED(mindMap);
        Q_UNUSED(topics);
        return true;
    }
    // Drops what is kept for the map's next snapshot; called as the map goes.
    virtual void forgetState(const MindMap *mindMap) { Q_UNUSED(mindMap); }

    // The registered implementation, or a stand-in that keeps nothing.
    static MindMapSnapshots &snapshots();
};
