/*
 * Keeps a bit mask of the properties a style customises itself and turns edits into notifications
 * to one listener. An edit ends in changed(), which calls the listener at once or, between
 * beginUpdate and endUpdate, just sets a flag. Updates nest by counting, and when the outermost
 * one ends a set flag becomes a single notification.
 */
#include "core/styles/ElementStyle.h"

#include "core/styles/ElementStyleListener.h"

void ElementStyle::setCustomizedProps(quint64 props)
{
    if (m_customizedProps == props)
        return;
    m_customizedProps = props;
    changed();
}

bool ElementStyle::isPropCustomized(quint64 mask) const
{
    return (m_customizedProps & mask) != 0;
}

void ElementStyle::setPropCustomized(quint64 mask, bool customized)
{
    // Goes through the setter, so a mask whose bits already have the wanted state reports nothing.
    setCustomizedProps(customized ? m_customizedProps | mask : m_customizedProps & ~mask);
}

bool ElementStyle::isPropDefined(quint64 mask) const
{
    return isPropCustomized(mask);
}

bool ElementStyle::isStored() const
{
    return m_customizedProps != 0;
}

void ElementStyle::setUpdating(bool updating)
{
    if (updating)
        m_changed = false;
    else if (m_changed)
        changed();
}

void ElementStyle::beginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdating(true);
}

void ElementStyle::endUpdate()
{
    // An unbalanced end must not drive the count negative and swallow later notifications.
    if (m_updateCount <= 0)
        return;
    // The count is already zero when setUpdating runs, so the changed() it calls reaches the
    // listener instead of being remembered again.
    if (m_updateCount-- == 1)
        setUpdating(false);
}

void ElementStyle::changed()
{
    if (m_updateCount > 0) {
        m_changed = true;
        return;
    }
    if (m_listener)
        m_listener->styleChanged(this);
}

quint64 ElementStyle::customizedProps() const
{
    return m_customizedProps;
}

ElementStyleListener *ElementStyle::listener() const
{
    return m_listener;
}

void ElementStyle::setListener(ElementStyleListener *listener)
{
    m_listener = listener;
}

bool ElementStyle::colorsEqual(const QColor &a, const QColor &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    return a.spec() == b.spec() && a == b;
}
