#include "core/layout/CoreServices.h"

#include "core/formats/MindMapFormatFiling.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxUndoSnapshots.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/AudioManager.h"

void registerCoreServices()
{
    static NestedLayoutEngine layoutEngine;
    ServiceRegistry<MindMapLayoutEngine>::registerService(&layoutEngine);
    ServiceRegistry<MindMapFiling>::registerService(&MindMapFormatFiling::instance());
    ServiceRegistry<MindMapSnapshots>::registerService(&OvmxUndoSnapshots::instance());
    // The model knows storages only by name; a voice memo kept with the map opens through the
    // provider of the map's storage.
    AudioManager::setCloudLinkOpener([](MindMapStorage *storage, const QString &document) {
        if (MindMapProvider *provider = storage->provider())
            provider->openCloudLink(storage->expandCloudLink(document));
    });
}
