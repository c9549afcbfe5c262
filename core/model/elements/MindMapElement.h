#pragma once

#include "core/model/elements/ElementTypes.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>

class ContainedElement;
class MindMap;

// Root of everything a map is made of. Elements are always held by shared_ptr (made by the
// factories of the concrete classes) so that containers can keep one alive across a move.
class MindMapElement : public std::enable_shared_from_this<MindMapElement>
{
public:
    virtual ~MindMapElement();
    MindMapElement(const MindMapElement &) = delete;
    MindMapElement &operator=(const MindMapElement &) = delete;

    virtual int elementType() const { return ElementTypeNone; }
    bool isLinkType() const { return isLinkElementType(elementType()); }

    // Creates the identity on first use and marks the map modified.
    QString guid();
    // An empty string clears the identity; never marks the map modified.
    void setGuid(const QString &guid);
    // Neither of these ever creates an identity.
    bool hasGuid() const { return m_elementExtras && !m_elementExtras->guid.isEmpty(); }
    bool hasEqualGuid(const QString &guid) const
    {
        return hasGuid() && m_elementExtras->guid == guid;
    }

    virtual bool hitTest(const QPointF &point) const;
    virtual QRectF bounds() const;
    virtual QPointF location() const;
    virtual void setLocation(const QPointF &location);
    virtual bool isEditing() const;
    virtual bool isVisible() const;
    virtual void setColor(const QColor &color);
    virtual void clearStyleCustomization();
    virtual void clearStyleCustomizationAspects(quint64 aspects);
    virtual void collectReferencedImages(QSet<QString> &hashes) const;

    MindMap *mindMap() const { return m_mindMap; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    bool isAutoFocused() const { return m_isAutoFocused; }
    void setIsAutoFocused(bool autoFocused) { m_isAutoFocused = autoFocused; }
    QPointF dragOffset() const { return m_elementExtras ? m_elementExtras->dragOffset : QPointF(); }
    void setDragOffset(const QPointF &offset);
    bool searchMatch() const { return m_searchMatch; }
    void setSearchMatch(bool match) { m_searchMatch = match; }

protected:
    explicit MindMapElement(MindMap *mindMap);
    // Detaches from the map so that nothing done during teardown reaches it.
    void clearMindMap() { m_mindMap = nullptr; }

    // What few elements carry, made on first use: a large map holds every field of an element
    // once per topic and once more per topic's line.
    struct ElementExtras
    {
        QString guid;
        QPointF dragOffset;
        // The labels and pictures of a composite element.
        QList<std::shared_ptr<ContainedElement>> containedElements;
    };
    const ElementExtras *knownElementExtras() const { return m_elementExtras.get(); }
    ElementExtras &elementExtras();

private:
    std::unique_ptr<ElementExtras> m_elementExtras;
    MindMap *m_mindMap = nullptr;
    bool m_searchMatch = false;
    bool m_isSelected = false;
    bool m_isAutoFocused = false;
};
