#pragma once

class MindMap;

// What the map needs of the layout engine. The engine registers itself; until one does, a layout
// that keeps every topic where it is stands in, so that validation still works off the rest.
class MindMapLayoutEngine
{
public:
    virtual ~MindMapLayoutEngine() = default;

    // Positions every branch from its central theme inside one batch of the map.
    virtual void layoutMindMap(MindMap *mindMap) = 0;
    // Re-routes relation paths only; used while a drag holds the layout lock.
    virtual void updateRelationPaths(MindMap *mindMap) = 0;
    virtual void compressLayoutModes(MindMap *mindMap) = 0;

    // The registered engine, or the position-keeping stand-in.
    static MindMapLayoutEngine &layoutEngine();
    // Weak; pass null to go back to the stand-in.
    static void registerLayoutEngine(MindMapLayoutEngine *engine);
};
