#pragma once

#include "core/styles/ElementStyle.h"
#include "core/support/ValueForms.h"

// What a topic style's parent answers: a plain topic style or a levelled container. The base
// answers are those of a chain that defines nothing.
class NodeStyleBase : public ElementStyle
{
public:
    using ElementStyle::isPropDefined;

    virtual bool isPropDefined(quint64 /*mask*/, qint64 /*level*/) const { return false; }
    virtual void assign(const NodeStyleBase * /*style*/) { }
    virtual void reset() { }
    virtual bool equals(const NodeStyleBase * /*style*/) const { return false; }
    virtual qint32 getAlignment(qint64 /*level*/) const { return textAlignmentAuto; }
    virtual quint64 getFontStyle(qint64 /*level*/) const { return 0; }
    virtual double getFontScale(qint64 /*level*/) const { return 1.0; }
    virtual QColor getFillColor(qint64 /*level*/) const { return QColor(); }
    virtual QColor getStrokeColor(qint64 /*level*/) const { return QColor(); }
    virtual QColor getTextColor(qint64 /*level*/) const { return QColor(); }
    virtual quint64 getBorderStyle(qint64 /*level*/) const { return sbsNone; }
    virtual double getBorderWidth(qint64 /*level*/) const { return 0.0; }
    virtual qint32 getStrokeStyle(qint64 /*level*/) const { return borderStrokeSolid; }
};
