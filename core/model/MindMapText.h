#pragma once

#include "core/model/ContainedElement.h"

// A label carried by a topic or a line.
class MindMapText final : public ContainedElement
{
public:
    static std::shared_ptr<MindMapText> create(CompositeElement *container);
    ~MindMapText() override;

    int elementType() const override { return ElementTypeText; }

private:
    explicit MindMapText(CompositeElement *container);
};
