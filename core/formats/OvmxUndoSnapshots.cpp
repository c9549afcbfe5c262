/*
 * Passes the model's snapshot calls on to the native writer's static functions and adds no state
 * of its own, so the one instance, created on first use, serves every map.
 */
#include "core/formats/OvmxUndoSnapshots.h"

#include "core/formats/OvmxMindMapWriter.h"

OvmxUndoSnapshots &OvmxUndoSnapshots::instance()
{
    static OvmxUndoSnapshots snapshots;
    return snapshots;
}

MindMapUndoState OvmxUndoSnapshots::captureState(MindMap *mindMap)
{
    // The snapshot is the map exactly as it would be saved.
    return OvmxMindMapWriter::captureUndoState(mindMap);
}

bool OvmxUndoSnapshots::prepareState(MindMap *mindMap, qsizetype topics)
{
    return OvmxMindMapWriter::prepareUndoPieces(mindMap, topics);
}

void OvmxUndoSnapshots::forgetState(const MindMap *mindMap)
{
    OvmxMindMapWriter::forgetUndoPieces(mindMap);
}
