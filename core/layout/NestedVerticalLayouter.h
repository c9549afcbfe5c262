#pragma once

#include "core/layout/NestedStrictLayouter.h"

// Strict vertical, the organisation chart: children in a row 60 below (or above) their parent.
// Central themes with the automatic direction and "manual" roots split their children between a
// row above and a row below.
class NestedVerticalLayouter final : public NestedStrictLayouter
{
public:
    NestedVerticalLayouter()
        : NestedStrictLayouter(verticalAxis)
    { }

    qint64 firstBottomNode() const { return secondGroupStart(); }
    QSizeF topRowSize() const { return firstGroupSize(); }
    QSizeF bottomRowSize() const { return secondGroupSize(); }
};
