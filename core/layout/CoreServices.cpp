#include "core/layout/CoreServices.h"

#include "core/layout/NestedNodeLayouter.h"

void registerCoreServices()
{
    static NestedLayoutEngine layoutEngine;
    ServiceRegistry<MindMapLayoutEngine>::registerService(&layoutEngine);
}
