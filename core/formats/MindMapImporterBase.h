#pragma once

#include "core/formats/MindMapFilerBase.h"

// Base of the importers that the map runs through its importer load cycle.
class MindMapImporterBase : public MindMapFilerBase
{
public:
    using MindMapFilerBase::MindMapFilerBase;

    // Fills the map; true on success. The base imports nothing.
    virtual bool importMindMap();
};
