#include "core/layout/CoreServices.h"

#include "core/formats/MindMapFormatFiling.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/OvmxUndoSnapshots.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/AudioManager.h"

namespace {

// A change that forgets to mark its topic leaves undo without it: checked builds digest every
// topic at every snapshot to find such a change at once. ORVELLA_UNDO_CHECK_PIECES=1 checks in an
// optimised build too, =0 checks in none.
bool checkingUndoPiecesWanted()
{
#ifdef NDEBUG
    constexpr bool checkedBuild = false;
#else
    constexpr bool checkedBuild = true;
#endif
    const QByteArray wanted = qgetenv("ORVELLA_UNDO_CHECK_PIECES");
    return wanted.isNull() ? checkedBuild : wanted != "0";
}

} // namespace

void registerCoreServices()
{
    static NestedLayoutEngine layoutEngine;
    ServiceRegistry<MindMapLayoutEngine>::registerService(&layoutEngine);
    ServiceRegistry<MindMapFiling>::registerService(&MindMapFormatFiling::instance());
    ServiceRegistry<MindMapSnapshots>::registerService(&OvmxUndoSnapshots::instance());
    OvmxMindMapWriter::setCheckingUndoPieces(checkingUndoPiecesWanted());
    // The model knows storages only by name; a voice memo kept with the map opens through the
    // provider of the map's storage.
    AudioManager::setCloudLinkOpener([](MindMapStorage *storage, const QString &document) {
        if (MindMapProvider *provider = storage->provider())
            provider->openCloudLink(storage->expandCloudLink(document));
    });
}
