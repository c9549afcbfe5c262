#pragma once

#include "core/styles/ElementStyle.h"
#include "core/support/ValueForms.h"

// What a relation style's parent answers: a plain relation style or a levelled container. The
// base answers are those of a chain that defines nothing.
class RelationStyleBase : public ElementStyle
{
public:
    using ElementStyle::isPropDefined;

    virtual bool isPropDefined(quint64 /*mask*/, qint64 /*level*/) const { return false; }
    virtual void assign(const RelationStyleBase * /*style*/) { }
    virtual void reset() { }
    virtual bool equals(const RelationStyleBase * /*style*/) const { return false; }
    virtual qint32 getLineStyle(qint64 /*level*/) const { return penSolidThick; }
    virtual double getLineWidth(qint64 /*level*/) const { return 1.0; }
    virtual qint32 getRelationPathStyle(qint64 /*level*/) const { return relationPathBezier; }
    virtual qint32 getSourceArrowStyle(qint64 /*level*/) const { return relationArrowNone; }
    virtual qint32 getTargetArrowStyle(qint64 /*level*/) const { return relationArrowNone; }
    virtual QColor getColor(qint64 /*level*/) const { return QColor(); }

    // Whether this style is the given one or resolves through it; guards parent changes against
    // cycles.
    virtual bool resolvesThrough(const RelationStyleBase *style) const { return style == this; }
};
