/*
 * Creates labels owned by a shared_ptr; plain new is used because make_shared cannot reach the
 * private constructor.
 */
#include "core/model/MindMapText.h"

MindMapText::MindMapText(CompositeElement *container)
    : ContainedElement(container)
{ }

std::shared_ptr<MindMapText> MindMapText::create(CompositeElement *container)
{
    return std::shared_ptr<MindMapText>(new MindMapText(container));
}

MindMapText::~MindMapText() = default;
