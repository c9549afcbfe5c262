#pragma once

class MapSlide;

// The view that may be showing a slide; it must stop showing slides that leave the list.
class MapSlidesPresenter
{
public:
    virtual ~MapSlidesPresenter() = default;

    // The slide is still alive during the call.
    virtual void slideDeleted(MapSlide *slide) = 0;
    virtual void allSlidesDeleted() = 0;
};
