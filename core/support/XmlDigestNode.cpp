/*
 * Feeds a running digest with the elements, attributes, text and colours that writer code would
 * otherwise put into an XML tree. Events go in as an event number followed by their data, so the
 * result depends on the order of calls as well as on the values. Attribute events carry no depth
 * and count for the element opened last, so an element's own attributes must be added before its
 * children. A node without a digest adds nothing.
 */
#include "core/support/XmlDigestNode.h"

#include "core/support/NamedColors.h"
#include "core/support/XmlElementUtils.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <bit>
#include <cstring>

namespace {

// What each event adds first, so that no two kinds of event give the same digest.
enum Event : quint64 {
    ElementEvent = 1,
    IntEvent,
    FloatEvent,
    BoolEvent,
    StringEvent,
    ColorEvent,
    NoColorEvent,
    TextEvent,
    CopiedAttributeEvent,
    CopiedValueEvent,
};

void addAttributeName(XmlDigest *digest, Event event, const char *name)
{
    digest->add(event);
    digest->addString(name);
}

} // namespace

void XmlDigest::addBytes(const void *data, qsizetype size)
{
    // The seed is fixed so that equal bytes add equal values within a run. Qt does not promise the
    // same qHashBits() results in another version, so digests are for comparing, not for storing.
    add(quint64(size));
    add(quint64(qHashBits(data, std::size_t(size), 0x9E3779B9U)));
}

void XmlDigest::addString(const char *value)
{
    // A null pointer counts as an empty string.
    addBytes(value, value ? qsizetype(std::strlen(value)) : 0);
}

XmlDigestNode XmlDigestNode::append_child(const char *name) const
{
    if (!m_digest)
        return {};
    m_digest->add(ElementEvent);
    // No event marks the end of an element, so the depth tells nesting from sequence: b inside a
    // gives depths 1 and 2, b after a gives 1 and 1.
    m_digest->add(quint64(m_depth + 1));
    m_digest->addString(name);
    return {m_digest, m_depth + 1};
}

void XmlDigestNode::appendCopy(pugi::xml_node node) const
{
    if (!m_digest)
        return;
    switch (node.type()) {
    case pugi::node_element: {
        const XmlDigestNode element = append_child(node.name());
        for (const pugi::xml_attribute attribute : node.attributes()) {
            addAttributeName(m_digest, CopiedAttributeEvent, attribute.name());
            m_digest->addString(attribute.value());
        }
        for (const pugi::xml_node child : node.children())
            element.appendCopy(child);
        break;
    }
    default:
        // Character data and anything else a tree holds: its kind and its value.
        m_digest->add(CopiedValueEvent);
        m_digest->add(quint64(node.type()));
        // The depth tells text that follows a child element from the same text inside that child.
        m_digest->add(quint64(m_depth));
        m_digest->addString(node.value());
        break;
    }
}

void addIntAttribute(XmlDigestNode element, const char *name, qint64 value)
{
    if (!element || !name)
        return;
    addAttributeName(element.digest(), IntEvent, name);
    element.digest()->add(quint64(value));
}

void addFloatAttribute(XmlDigestNode element, const char *name, double value)
{
    if (!element || !name)
        return;
    addAttributeName(element.digest(), FloatEvent, name);
    // The exact bits count, so 1.001 and 1.002 differ here though both are written as 1.00.
    element.digest()->add(std::bit_cast<quint64>(value));
}

void addBoolAttribute(XmlDigestNode element, const char *name, bool value)
{
    if (!element || !name)
        return;
    addAttributeName(element.digest(), BoolEvent, name);
    element.digest()->add(value ? 1 : 0);
}

void addStringAttribute(XmlDigestNode element, const char *name, const QString &value)
{
    // An empty value is not written.
    if (value.isEmpty() || !element || !name)
        return;
    addAttributeName(element.digest(), StringEvent, name);
    element.digest()->addBytes(value.constData(), value.size() * qsizetype(sizeof(QChar)));
}

void setColor(XmlDigestNode element, const QColor &color, const char *name)
{
    if (!element || !name)
        return;
    const XmlDigestNode child = element.append_child(name);
    // The very numbers the writer writes.
    const QColor rgb = isNormalizedClearColor(color) ? QColor() : rgbColor(color);
    if (!rgb.isValid()) {
        // A separate event keeps "no colour" apart from black, which adds three zeros.
        child.digest()->add(NoColorEvent);
        return;
    }
    child.digest()->add(ColorEvent);
    child.digest()->add(quint64(colorComponentForm(rgb.redF())));
    child.digest()->add(quint64(colorComponentForm(rgb.greenF())));
    child.digest()->add(quint64(colorComponentForm(rgb.blueF())));
}

void setElementText(XmlDigestNode element, const char *value)
{
    if (!element || !value)
        return;
    element.digest()->add(TextEvent);
    element.digest()->addString(value);
}
