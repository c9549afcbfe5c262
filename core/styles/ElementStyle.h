#pragma once

#include <QColor>
#include <QtGlobal>

class ElementStyleListener;

// Base of every style: the set of properties the style defines itself and the batched change
// notification to its owner.
class ElementStyle
{
public:
    ElementStyle() = default;
    ElementStyle(const ElementStyle &) = delete;
    ElementStyle &operator=(const ElementStyle &) = delete;
    virtual ~ElementStyle() = default;

    // Signals a change only when the set differs.
    virtual void setCustomizedProps(quint64 props);
    // True when any bit of the mask is set.
    virtual bool isPropCustomized(quint64 mask) const;
    virtual void setPropCustomized(quint64 mask, bool customized);
    // Styles with a parent also look up the chain.
    virtual bool isPropDefined(quint64 mask) const;
    // Writers store only styles that answer true.
    virtual bool isStored() const;
    virtual void setUpdating(bool updating);
    virtual void beginUpdate();
    virtual void endUpdate();
    // Inside an update only remembers the change; otherwise tells the listener at once.
    virtual void changed();
    virtual quint64 customizedProps() const;
    virtual ElementStyleListener *listener() const;
    // Not owned.
    virtual void setListener(ElementStyleListener *listener);

    qint64 updateCount() const { return m_updateCount; }

    // Colour equality of styles: none equals none, and the shared clear colour equals only
    // itself (QColor's own == takes it for any transparent black).
    static bool colorsEqual(const QColor &a, const QColor &b);

protected:
    // Stores a new value and reports the change; an equal value changes nothing.
    template<typename T, typename U> void assignAndNotify(T &field, const U &value)
    {
        if (field == value)
            return;
        field = value;
        changed();
    }
    void assignColorAndNotify(QColor &field, const QColor &value)
    {
        if (colorsEqual(field, value))
            return;
        field = value;
        changed();
    }

    // Every topic and line has a style: the nesting depth and flag share eight bytes.
    quint64 m_customizedProps = 0;
    ElementStyleListener *m_listener = nullptr;
    qint32 m_updateCount = 0;
    bool m_changed = false;
};
