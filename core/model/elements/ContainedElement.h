#pragma once

#include "core/model/elements/MindMapElement.h"

class CompositeElement;

// A label or floating picture, placed relative to the location of the topic or line carrying it.
class ContainedElement : public MindMapElement
{
public:
    bool isVisible() const override;
    virtual bool isNestedLabel() const;
    QPointF location() const override;
    void setLocation(const QPointF &location) override;
    QPointF absLocation() const;
    void setAbsLocation(const QPointF &location);
    void setRelLocation(const QPointF &location);
    void assignDefaultLocation();
    bool hitTest(const QPointF &point) const override;
    virtual void validateState();
    void linkToContainer(CompositeElement *container);
    // Only stores the new container; the lists are the caller's business.
    void relinkedToContainer(CompositeElement *container);
    // May end the element's life: the container's list is usually its only owner.
    void remove();
    qsizetype indexInContainer() const;
    // Nested labels and the other contained elements keep separate z-orders in the one list.
    qsizetype nextOrderedIndex() const;
    qsizetype previousOrderedIndex() const;
    void orderForward();
    void orderBackward();

    CompositeElement *container() const { return m_container; }
    QPointF relLocation() const { return m_relLocation; }

protected:
    explicit ContainedElement(CompositeElement *container);
    // For layout that places the element itself: stores without telling the map.
    void storeRelLocation(const QPointF &location);

private:
    CompositeElement *m_container = nullptr;
    QPointF m_relLocation;
};
