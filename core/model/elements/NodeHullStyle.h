#pragma once

#include <QColor>

// Settings of a topic's branch hull; a topic shows its hull while it has one of these.
class NodeHullStyle
{
public:
    // When set, the hull is filled with fillColor() instead of the colour the hull builder picks.
    bool customColor() const { return m_customColor; }
    void setCustomColor(bool customColor) { m_customColor = customColor; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }

private:
    bool m_customColor = false;
    QColor m_fillColor;
};
