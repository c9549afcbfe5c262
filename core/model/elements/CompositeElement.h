#pragma once

#include "core/model/elements/MindMapElement.h"

#include <QList>

class ContainedElement;
class MindMapImage;
class MindMapNode;
class MindMapText;

// An element that carries labels and floating pictures. The list index is the z-order: a higher
// index is drawn later and hit first.
class CompositeElement : public MindMapElement
{
public:
    ~CompositeElement() override;

    // The element itself when it is a topic.
    MindMapNode *asNode();
    bool hasContainedElements() const
    {
        return knownElementExtras() && !knownElementExtras()->containedElements.isEmpty();
    }
    bool hasCustomImages() const;
    qsizetype indexOfContainedElement(const ContainedElement *element) const;

    virtual void containedElementChanged(ContainedElement *element);
    // Appends the element to the target's list (on top) and gives it the target's default place.
    void moveContainedElement(ContainedElement *element, CompositeElement *container);
    void removeContainedElement(ContainedElement *element);
    void removeAllContainedElements();
    // Index counted after the element has been taken out.
    void moveContainedElement(ContainedElement *element, qsizetype index);
    ContainedElement *hitTestContainedElements(const QPointF &point,
                                               const ContainedElement *excluded) const;
    QRectF unionContainedElementBounds(const QRectF &rect) const;
    ContainedElement *findContainedElementWithGuid(const QString &guid) const;
    virtual void assignDefaultLocation(ContainedElement *element);
    void validateContainedElements();
    // The labels re-measure with the current fonts.
    void textStyleChanged();

    // The list becomes the new element's only owner.
    MindMapImage *addCustomImage(const QString &imageHash, const QString &thumbnailHash);
    MindMapText *addLabel();
    // The common last step of adding a label or a picture: the list becomes the element's owner.
    void addContainedElement(std::shared_ptr<ContainedElement> element);

    const QList<std::shared_ptr<ContainedElement>> &containedElements() const
    {
        return knownElementExtras() ? knownElementExtras()->containedElements
                                    : noContainedElements();
    }

protected:
    explicit CompositeElement(MindMap *mindMap);

private:
    static const QList<std::shared_ptr<ContainedElement>> &noContainedElements();
    // Held in the element's extras, made with the first label or picture: most topics and lines
    // never carry one.
    QList<std::shared_ptr<ContainedElement>> &elementList()
    {
        return elementExtras().containedElements;
    }
};
