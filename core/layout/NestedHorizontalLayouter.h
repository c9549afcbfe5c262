#pragma once

#include "core/layout/NestedStrictLayouter.h"

// Strict horizontal: children in a column 50 beside their parent, grandchildren in a further
// column. Central themes and "manual" roots split their children between a right and a left
// column.
class NestedHorizontalLayouter final : public NestedStrictLayouter
{
public:
    NestedHorizontalLayouter()
        : NestedStrictLayouter(horizontalAxis)
    { }

    qint64 firstLeftNode() const { return secondGroupStart(); }
    QSizeF leftColumnSize() const { return secondGroupSize(); }
    QSizeF rightColumnSize() const { return firstGroupSize(); }
};
