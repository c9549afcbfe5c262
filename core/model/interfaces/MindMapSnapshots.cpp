#include "core/model/interfaces/MindMapSnapshots.h"

namespace {

// Stands in while no formats are registered.
class NoSnapshots final : public MindMapSnapshots
{
public:
    MindMapUndoState captureState(MindMap *) override { return MindMapUndoState::fromBytes({}); }
};

} // namespace

MindMapSnapshots &MindMapSnapshots::snapshots()
{
    if (MindMapSnapshots *registered = ServiceRegistry<MindMapSnapshots>::registered())
        return *registered;
    static NoSnapshots standIn;
    return standIn;
}
