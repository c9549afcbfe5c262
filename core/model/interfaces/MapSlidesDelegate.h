#pragma once

class MapSlides;

// Hears every change of a slide list; the slides pane of the editor window implements it.
class MapSlidesDelegate
{
public:
    virtual ~MapSlidesDelegate() = default;

    virtual void slidesChanged(MapSlides *slides) = 0;
};
