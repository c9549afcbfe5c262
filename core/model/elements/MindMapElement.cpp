#include "core/model/elements/MindMapElement.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/StringUtils.h"

#include <cmath>

MindMapElement::MindMapElement(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

MindMapElement::~MindMapElement() = default;

MindMapElement::ElementExtras &MindMapElement::elementExtras()
{
    if (!m_elementExtras)
        m_elementExtras = std::make_unique<ElementExtras>();
    return *m_elementExtras;
}

QString MindMapElement::guid()
{
    if (!hasGuid()) {
        elementExtras().guid = createBase64GUIDString();
        MindMapNode::savedFormChangedAt(this);
        // An identity given while the map is read (a group of an older form has none) is kept
        // in memory and written with the user's next change: opening is no change.
        if (m_mindMap && m_mindMap->loadingState() == 0)
            m_mindMap->markModified();
    }
    return m_elementExtras->guid;
}

void MindMapElement::setGuid(const QString &guid)
{
    // A null string, never an empty one, stands for "no identity".
    const QString identity = guid.isEmpty() ? QString() : guid;
    const QString current = m_elementExtras ? m_elementExtras->guid : QString();
    if (identity != current)
        MindMapNode::savedFormChangedAt(this);
    if (m_elementExtras || !identity.isNull())
        elementExtras().guid = identity;
}

void MindMapElement::setDragOffset(const QPointF &offset)
{
    // The default offset needs no extras; a negative zero is kept as given.
    const bool isDefault = offset.x() == 0 && offset.y() == 0 && !std::signbit(offset.x())
        && !std::signbit(offset.y());
    if (m_elementExtras || !isDefault)
        elementExtras().dragOffset = offset;
}

bool MindMapElement::hitTest(const QPointF &) const
{
    return false;
}

QRectF MindMapElement::bounds() const
{
    return {};
}

QPointF MindMapElement::location() const
{
    return {};
}

void MindMapElement::setLocation(const QPointF &) { }

bool MindMapElement::isEditing() const
{
    return false;
}

bool MindMapElement::isVisible() const
{
    return true;
}

void MindMapElement::setColor(const QColor &) { }

void MindMapElement::clearStyleCustomization() { }

void MindMapElement::clearStyleCustomizationAspects(quint64) { }

void MindMapElement::collectReferencedImages(QSet<QString> &) const { }
