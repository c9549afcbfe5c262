#pragma once

#include "core/model/interfaces/MindMapSnapshots.h"

// The snapshots of snapshot undo in the native format, captured as the writer saves the map.
// Registered as the model's MindMapSnapshots.
class OvmxUndoSnapshots final : public MindMapSnapshots
{
public:
    MindMapUndoState captureState(MindMap *mindMap) override;
    bool prepareState(MindMap *mindMap, qsizetype topics) override;
    void forgetState(const MindMap *mindMap) override;

    static OvmxUndoSnapshots &instance();
};
