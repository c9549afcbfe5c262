#include "core/model/elements/MindMapElement.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/StringUtils.h"

MindMapElement::MindMapElement(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

MindMapElement::~MindMapElement() = default;

QString MindMapElement::guid()
{
    if (m_guid.isEmpty()) {
        m_guid = createBase64GUIDString();
        MindMapNode::savedFormChangedAt(this);
        // An identity given while the map is read (a group of an older form has none) is kept
        // in memory and written with the user's next change: opening is no change.
        if (m_mindMap && m_mindMap->loadingState() == 0)
            m_mindMap->markModified();
    }
    return m_guid;
}

void MindMapElement::setGuid(const QString &guid)
{
    // A null string, never an empty one, stands for "no identity".
    const QString identity = guid.isEmpty() ? QString() : guid;
    if (identity != m_guid)
        MindMapNode::savedFormChangedAt(this);
    m_guid = identity;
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
