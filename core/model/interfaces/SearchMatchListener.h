#pragma once

class SearchMatchListener
{
public:
    virtual ~SearchMatchListener() = default;

    // After every recomputation of the map's search matches.
    virtual void searchMatchesChanged() = 0;
};
