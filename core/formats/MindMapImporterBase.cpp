/*
 * Supplies the default import, which reports failure without touching a map.
 */
#include "core/formats/MindMapImporterBase.h"

bool MindMapImporterBase::importMindMap()
{
    return false;
}
