#pragma once

class ElementStyle;

// The owner of a style: told once per outermost update that the style changed.
class ElementStyleListener
{
public:
    virtual ~ElementStyleListener() = default;
    virtual void styleChanged(ElementStyle *style) = 0;
};
