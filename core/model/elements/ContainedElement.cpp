/*
 * Places a label or picture by its offset from the container, so it follows when the topic or line
 * moves. The container owns the list; linking, removing and reordering are passed on to it, and it
 * calls back relinkedToContainer to store the new link. Offset changes mark the saved form and,
 * except through storeRelLocation, are reported to the map.
 */
#include "core/model/elements/ContainedElement.h"

#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/RectRules.h"

ContainedElement::ContainedElement(CompositeElement *container)
    : MindMapElement(container ? container->mindMap() : nullptr)
    , m_container(container)
{ }

bool ContainedElement::isVisible() const
{
    return m_container && m_container->isVisible();
}

bool ContainedElement::isNestedLabel() const
{
    return false;
}

QPointF ContainedElement::location() const
{
    return absLocation();
}

void ContainedElement::setLocation(const QPointF &location)
{
    setAbsLocation(location);
}

// With the container at (100, 50) and an offset of (10, -5) this gives (110, 45). Without a
// container the offset itself counts as the absolute place, and setAbsLocation follows the same
// rule.
QPointF ContainedElement::absLocation() const
{
    return m_container ? m_container->location() + m_relLocation : m_relLocation;
}

void ContainedElement::setAbsLocation(const QPointF &location)
{
    setRelLocation(m_container ? location - m_container->location() : location);
}

void ContainedElement::setRelLocation(const QPointF &location)
{
    // An equal offset ends here, so placing an element again where it stands neither marks the
    // saved form nor sets off a report.
    if (location == m_relLocation)
        return;
    m_relLocation = location;
    MindMapNode::savedFormChangedAt(this);
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(this);
}

void ContainedElement::storeRelLocation(const QPointF &location)
{
    if (location == m_relLocation)
        return;
    m_relLocation = location;
    MindMapNode::savedFormChangedAt(this);
}

void ContainedElement::assignDefaultLocation()
{
    validateState();
    if (m_container)
        m_container->assignDefaultLocation(this);
}

bool ContainedElement::hitTest(const QPointF &point) const
{
    return pointInRect(point, bounds());
}

void ContainedElement::validateState() { }

// Only moves an element that already has a container; a first one is entered through
// addContainedElement.
void ContainedElement::linkToContainer(CompositeElement *container)
{
    if (m_container)
        m_container->moveContainedElement(this, container);
}

void ContainedElement::relinkedToContainer(CompositeElement *container)
{
    m_container = container;
}

void ContainedElement::remove()
{
    CompositeElement *former = m_container;
    // Unlinked first, while the element surely still exists: the call below may destroy it, so no
    // member may be touched after that.
    m_container = nullptr;
    if (former)
        former->removeContainedElement(this);
}

qsizetype ContainedElement::indexInContainer() const
{
    return m_container ? m_container->indexOfContainedElement(this) : NotFound;
}

// In [T1, N1, T2], with only N1 nested, T1's next index is 2 and N1 has none. Moving T1 there
// gives [N1, T2, T1], which leaves the order among nested labels as it was.
qsizetype ContainedElement::nextOrderedIndex() const
{
    const qsizetype index = indexInContainer();
    if (index == NotFound)
        return NotFound;
    const auto &elements = m_container->containedElements();
    const bool nested = isNestedLabel();
    for (qsizetype i = index + 1; i < elements.size(); ++i) {
        if (elements.at(i)->isNestedLabel() == nested)
            return i;
    }
    return NotFound;
}

qsizetype ContainedElement::previousOrderedIndex() const
{
    const qsizetype index = indexInContainer();
    if (index == NotFound || index == 0)
        return NotFound;
    const auto &elements = m_container->containedElements();
    const bool nested = isNestedLabel();
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (elements.at(i)->isNestedLabel() == nested)
            return i;
    }
    return NotFound;
}

// For the topmost of its kind the index is NotFound, which the container ignores.
void ContainedElement::orderForward()
{
    if (m_container)
        m_container->moveContainedElement(this, nextOrderedIndex());
}

void ContainedElement::orderBackward()
{
    if (m_container)
        m_container->moveContainedElement(this, previousOrderedIndex());
}
