#pragma once

class MindMapStyleBase;

// Told when the topic style of a map style changed, before the map style's general listener.
class NodeStyleListener
{
public:
    virtual ~NodeStyleListener() = default;
    virtual void nodeStyleChanged(MindMapStyleBase *style) = 0;
};
