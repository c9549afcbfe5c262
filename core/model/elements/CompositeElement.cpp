/*
 * Manages the labels and pictures that a topic or line carries in one ordered list: adding,
 * removing, reordering, hit-testing and handing them to another container. Each edit changes the
 * list first, then marks the saved form and the geometry as changed, and last reports to the map
 * through containedElementChanged. The list shares ownership of its elements, so code that takes
 * one out holds its own pointer until the reports are done.
 */
#include "core/model/elements/CompositeElement.h"

#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/GeometryRevision.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "platform/foundation/RectRules.h"

namespace {

// A topic's labels, and those of the line leading to it, count with the topic's branch.
void containedElementsChanged(const CompositeElement *container)
{
    MindMapNode::savedFormChangedAt(container);
    if (!MindMapNode::geometryChangedAt(container))
        GeometryRevision::changed();
}

} // namespace

CompositeElement::CompositeElement(MindMap *mindMap)
    : MindMapElement(mindMap)
{ }

CompositeElement::~CompositeElement()
{
    // The labels and pictures go while the container is still whole, as members of its own.
    if (knownElementExtras())
        QList<std::shared_ptr<ContainedElement>>().swap(elementExtras().containedElements);
}

MindMapNode *CompositeElement::asNode()
{
    return elementType() == ElementTypeNode ? static_cast<MindMapNode *>(this) : nullptr;
}

bool CompositeElement::hasCustomImages() const
{
    for (const auto &element : containedElements()) {
        if (element->elementType() == ElementTypeImage)
            return true;
    }
    return false;
}

// Compares addresses, not guids. NotFound doubles as the "not mine" answer on which the move and
// remove methods turn back without touching anything.
qsizetype CompositeElement::indexOfContainedElement(const ContainedElement *element) const
{
    for (qsizetype i = 0; i < containedElements().size(); ++i) {
        if (containedElements().at(i).get() == element)
            return i;
    }
    return NotFound;
}

// A null element means that the content changed with no single element left to point to, as after
// a removal.
void CompositeElement::containedElementChanged(ContainedElement *element)
{
    MindMapNode::savedFormChangedAt(this);
    if (MindMap *map = mindMap())
        map->elementBoundsChanged(element);
}

// With B moved from [A, B, C] to [X], the lists become [A, C] and [X, B]. An element that is not
// in this list, or a move to the same container, changes nothing.
void CompositeElement::moveContainedElement(ContainedElement *element, CompositeElement *container)
{
    if (!element || !container || container == this)
        return;
    const qsizetype index = indexOfContainedElement(element);
    if (index == NotFound)
        return;
    const std::shared_ptr<ContainedElement> keep = elementList().takeAt(index);
    container->elementList().append(keep);
    // Both branches: the element left one and joined the other.
    containedElementsChanged(this);
    containedElementsChanged(container);
    // Relinking comes before placing: assignDefaultLocation() asks the element's current container
    // for the place, which must already be the new one.
    keep->relinkedToContainer(container);
    keep->assignDefaultLocation();
    // Reported even if the default place equals the old offset, in which case setRelLocation()
    // stays silent. The former container reports null, as the element is no longer its own.
    container->containedElementChanged(keep.get());
    containedElementChanged(nullptr);
}

// The element may be destroyed when this returns, so a caller without a shared pointer of its own
// must not use it afterwards.
void CompositeElement::removeContainedElement(ContainedElement *element)
{
    const qsizetype index = indexOfContainedElement(element);
    if (index == NotFound)
        return;
    // Keeps the element alive until the bookkeeping is done.
    const std::shared_ptr<ContainedElement> keep = containedElements().at(index);
    keep->relinkedToContainer(nullptr);
    elementList().removeAt(index);
    containedElementsChanged(this);
    containedElementChanged(nullptr);
}

// Every element goes through removeContainedElement, so each is unlinked and reported. The list
// shrinks by one per round, and taking the last one shifts no others.
void CompositeElement::removeAllContainedElements()
{
    while (!containedElements().isEmpty())
        removeContainedElement(containedElements().constLast().get());
}

// Moving A to index 2 in [A, B, C, D] gives [B, C, A, D]. NotFound is an expected index: the
// ordering methods pass it on when there is no neighbour to swap past, and nothing happens.
void CompositeElement::moveContainedElement(ContainedElement *element, qsizetype index)
{
    const qsizetype current = indexOfContainedElement(element);
    if (index == NotFound || index < 0 || index >= containedElements().size() || index == current
        || current == NotFound)
        return;
    elementList().move(current, index);
    containedElementsChanged(this);
    containedElementChanged(element);
}

ContainedElement *CompositeElement::hitTestContainedElements(const QPointF &point,
                                                             const ContainedElement *excluded) const
{
    // From the top of the z-order down, so the first hit is the one drawn last. The excluded
    // element is passed over, which lets one beneath it be found; null excludes nothing.
    for (qsizetype i = containedElements().size() - 1; i >= 0; --i) {
        ContainedElement *element = containedElements().at(i).get();
        if (element != excluded && element->hitTest(point))
            return element;
    }
    return nullptr;
}

QRectF CompositeElement::unionContainedElementBounds(const QRectF &rect) const
{
    QRectF result = rect;
    for (const auto &element : containedElements())
        result = rectUnion(result, element->bounds());
    return result;
}

ContainedElement *CompositeElement::findContainedElementWithGuid(const QString &guid) const
{
    for (const auto &element : containedElements()) {
        if (element->hasEqualGuid(guid))
            return element.get();
    }
    return nullptr;
}

// A zero offset puts the element exactly on the container's own location; a container that wants
// another place overrides this.
void CompositeElement::assignDefaultLocation(ContainedElement *element)
{
    if (element)
        element->setRelLocation(QPointF());
}

void CompositeElement::validateContainedElements()
{
    // A copy: validation must not be disturbed by a list that changes under it.
    const auto elements = containedElements();
    for (const auto &element : elements)
        element->validateState();
}

void CompositeElement::textStyleChanged()
{
    for (const auto &element : containedElements()) {
        if (auto *label = dynamic_cast<MindMapText *>(element.get()))
            label->textStyleChanged();
    }
}

// One shared empty list lets containedElements() hand out a reference without making the extras
// just to be read.
const QList<std::shared_ptr<ContainedElement>> &CompositeElement::noContainedElements()
{
    static const QList<std::shared_ptr<ContainedElement>> none;
    return none;
}

// Does not set the element's container: the element must already have been made for this one. Null
// is ignored, so the loops over the list can use entries unchecked.
void CompositeElement::addContainedElement(std::shared_ptr<ContainedElement> element)
{
    if (!element)
        return;
    // Taken before the move, which leaves the shared pointer empty.
    ContainedElement *added = element.get();
    elementList().append(std::move(element));
    containedElementsChanged(this);
    containedElementChanged(added);
}

MindMapImage *CompositeElement::addCustomImage(const QString &imageHash,
                                               const QString &thumbnailHash)
{
    std::shared_ptr<MindMapImage> image = MindMapImage::create(this, imageHash, thumbnailHash);
    MindMapImage *added = image.get();
    addContainedElement(std::move(image));
    return added;
}

MindMapText *CompositeElement::addLabel()
{
    std::shared_ptr<MindMapText> label = MindMapText::create(this);
    MindMapText *added = label.get();
    addContainedElement(std::move(label));
    return added;
}
