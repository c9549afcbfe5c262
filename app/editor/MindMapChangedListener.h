#pragma once

class MindMap;

// Told by the map view about every change of the map it shows (the editor window's title and
// counters, say).
class MindMapChangedListener
{
public:
    virtual ~MindMapChangedListener() = default;
    virtual void mindMapChanged(MindMap *mindMap) = 0;
};
