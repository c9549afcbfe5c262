#include "core/layout/CoreServices.h"

#include "core/formats/MindMapFormatFiling.h"
#include "core/formats/OvmxUndoSnapshots.h"
#include "core/layout/NestedNodeLayouter.h"

void registerCoreServices()
{
    static NestedLayoutEngine layoutEngine;
    ServiceRegistry<MindMapLayoutEngine>::registerService(&layoutEngine);
    ServiceRegistry<MindMapFiling>::registerService(&MindMapFormatFiling::instance());
    ServiceRegistry<MindMapSnapshots>::registerService(&OvmxUndoSnapshots::instance());
}
