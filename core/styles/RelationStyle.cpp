/*
 * Resolves the look of a relation line from two sources: the style's own values, with a bit for
 * each property that is customised, and a parent style asked for the rest. The plain getters
 * resolve at the style's own level, while the get methods take a level and pass it up the parent
 * chain. Setters write an own value and leave its bit alone; the change methods handle bit and
 * value together, as an edit to one property needs. The parent chain must stay free of loops,
 * since lookups recurse along it.
 */
#include "core/styles/RelationStyle.h"

#include "core/styles/InheritedStyleValue.h"

// Constant-initialised: styles made by other static objects may read it.
constinit const RelationStyle::OwnValues RelationStyle::s_resetValues {};

RelationStyle::RelationStyle(std::shared_ptr<RelationStyleBase> parentStyle)
    : m_parentStyle(std::move(parentStyle))
{ }

// The own values are allocated on the first write, so a style that merely inherits does not carry
// them.
RelationStyle::OwnValues &RelationStyle::ownForWriting()
{
    if (!m_own)
        m_own = std::make_unique<OwnValues>();
    return *m_own;
}

template<typename T, typename U> void RelationStyle::assignOwn(T OwnValues::*field, const U &value)
{
    // Comparing through own() first means that setting the value already held neither allocates
    // nor reports a change.
    if (own().*field == value)
        return;
    ownForWriting().*field = value;
    changed();
}

bool RelationStyle::setParentStyle(std::shared_ptr<RelationStyleBase> parentStyle)
{
    // Setting the same parent again counts as success but reports no change.
    if (m_parentStyle == parentStyle)
        return true;
    // A loop would make every inherited lookup recurse without end. A style offered as its own
    // parent is refused too, because resolvesThrough() also matches the style itself.
    if (parentStyle && parentStyle->resolvesThrough(this)) {
        qWarning("RelationStyle.setParentStyle: refused a parent that leads back to the style");
        return false;
    }
    m_parentStyle = std::move(parentStyle);
    changed();
    return true;
}

void RelationStyle::setLevel(qint64 level)
{
    assignAndNotify(m_level, level);
}

void RelationStyle::assignNodeLevel(qint64 nodeLevel)
{
    // Node levels 0 and 1 both give style level 0, and deeper ones move down by one: 2 gives 1, 5
    // gives 4.
    setLevel(nodeLevel < 2 ? 0 : nodeLevel - 1);
}

bool RelationStyle::isPropDefined(quint64 mask) const
{
    return isPropDefined(mask, m_level);
}

bool RelationStyle::isPropDefined(quint64 mask, qint64 level) const
{
    if (isPropCustomized(mask))
        return true;
    // The parent is asked about the caller's level, not its own, so one parent can answer
    // differently for styles at different levels.
    return m_parentStyle && m_parentStyle->isPropDefined(mask, level);
}

// Copies the bits and the resolved values, so a property the other style inherits arrives here as
// a plain own value without its bit. The parent and the level of this style stay as they are.
void RelationStyle::assign(const RelationStyleBase *style)
{
    // The cast gives null both for a null pointer and for another kind of style; either way
    // nothing is changed.
    const auto *other = dynamic_cast<const RelationStyle *>(style);
    if (!other) {
        qWarning("RelationStyle.assign(nil)");
        return;
    }
    beginUpdate();
    setCustomizedProps(other->customizedProps());
    setLineStyle(other->lineStyle());
    setLineWidth(other->lineWidth());
    setRelationPathStyle(other->relationPathStyle());
    setSourceArrowStyle(other->sourceArrowStyle());
    setTargetArrowStyle(other->targetArrowStyle());
    setColor(other->color());
    endUpdate();
}

// Lays the customised properties of the other style over this one. If it customises line style and
// colour and this one customises line width, all three bits are set afterwards and the width keeps
// its value.
void RelationStyle::merge(const RelationStyle *style)
{
    if (!style) {
        qWarning("RelationStyle.merge(nil)");
        return;
    }
    const quint64 bits = style->customizedProps();
    beginUpdate();
    setCustomizedProps(customizedProps() | bits);
    if (bits & RelationStylePropLineStyle)
        setLineStyle(style->lineStyle());
    if (bits & RelationStylePropLineWidth)
        setLineWidth(style->lineWidth());
    if (bits & RelationStylePropPathStyle)
        setRelationPathStyle(style->relationPathStyle());
    if (bits & RelationStylePropSourceArrow)
        setSourceArrowStyle(style->sourceArrowStyle());
    if (bits & RelationStylePropTargetArrow)
        setTargetArrowStyle(style->targetArrowStyle());
    if (bits & RelationStylePropColor)
        setColor(style->color());
    endUpdate();
}

// Compares what is customised: the bits must match, and then only values whose bit is set count.
// Unused own values, the parent and the level play no part, so two equal styles can still resolve
// differently.
bool RelationStyle::equals(const RelationStyleBase *style) const
{
    const auto *other = dynamic_cast<const RelationStyle *>(style);
    if (!other || other->m_customizedProps != m_customizedProps)
        return false;
    const quint64 bits = m_customizedProps;
    const OwnValues &mine = own();
    const OwnValues &theirs = other->own();
    if ((bits & RelationStylePropLineStyle) && mine.lineStyle != theirs.lineStyle)
        return false;
    if ((bits & RelationStylePropLineWidth) && mine.lineWidth != theirs.lineWidth)
        return false;
    if ((bits & RelationStylePropPathStyle) && mine.relationPathStyle != theirs.relationPathStyle)
        return false;
    if ((bits & RelationStylePropSourceArrow) && mine.sourceArrowStyle != theirs.sourceArrowStyle)
        return false;
    if ((bits & RelationStylePropTargetArrow) && mine.targetArrowStyle != theirs.targetArrowStyle)
        return false;
    if ((bits & RelationStylePropColor) && !colorsEqual(mine.color, theirs.color))
        return false;
    return true;
}

void RelationStyle::reset()
{
    // Unlike topic and label styles the reset is silent.
    m_customizedProps = 0;
    // The values are overwritten in place; the parent and the level survive the reset.
    if (m_own)
        *m_own = OwnValues();
}

// Walks up the parent chain, starting with the style itself. It ends because setParentStyle()
// refuses loops.
bool RelationStyle::resolvesThrough(const RelationStyleBase *style) const
{
    return style == this || (m_parentStyle && m_parentStyle->resolvesThrough(style));
}

qint32 RelationStyle::getLineStyle(qint64 level) const
{
    return ownOrInherited(*this, RelationStylePropLineStyle, own().lineStyle, m_parentStyle,
                          &RelationStyleBase::getLineStyle, level);
}

double RelationStyle::getLineWidth(qint64 level) const
{
    // Without a parent an unset width follows the line style.
    if (!m_parentStyle && !isPropCustomized(RelationStylePropLineWidth))
        return defaultLineWidth(own().lineStyle);
    return ownOrInherited(*this, RelationStylePropLineWidth, own().lineWidth, m_parentStyle,
                          &RelationStyleBase::getLineWidth, level);
}

qint32 RelationStyle::getRelationPathStyle(qint64 level) const
{
    return ownOrInherited(*this, RelationStylePropPathStyle, own().relationPathStyle, m_parentStyle,
                          &RelationStyleBase::getRelationPathStyle, level);
}

qint32 RelationStyle::getSourceArrowStyle(qint64 level) const
{
    return ownOrInherited(*this, RelationStylePropSourceArrow, own().sourceArrowStyle,
                          m_parentStyle, &RelationStyleBase::getSourceArrowStyle, level);
}

qint32 RelationStyle::getTargetArrowStyle(qint64 level) const
{
    return ownOrInherited(*this, RelationStylePropTargetArrow, own().targetArrowStyle,
                          m_parentStyle, &RelationStyleBase::getTargetArrowStyle, level);
}

QColor RelationStyle::getColor(qint64 level) const
{
    return ownOrInherited(*this, RelationStylePropColor, own().color, m_parentStyle,
                          &RelationStyleBase::getColor, level);
}

qint32 RelationStyle::lineStyle() const
{
    return getLineStyle(m_level);
}

void RelationStyle::setLineStyle(qint32 lineStyle)
{
    assignOwn(&OwnValues::lineStyle, lineStyle);
}

double RelationStyle::lineWidth() const
{
    return getLineWidth(m_level);
}

void RelationStyle::setLineWidth(double lineWidth)
{
    assignOwn(&OwnValues::lineWidth, lineWidth);
}

qint32 RelationStyle::relationPathStyle() const
{
    return getRelationPathStyle(m_level);
}

void RelationStyle::setRelationPathStyle(qint32 pathStyle)
{
    assignOwn(&OwnValues::relationPathStyle, pathStyle);
}

qint32 RelationStyle::sourceArrowStyle() const
{
    return getSourceArrowStyle(m_level);
}

void RelationStyle::setSourceArrowStyle(qint32 arrowStyle)
{
    assignOwn(&OwnValues::sourceArrowStyle, arrowStyle);
}

qint32 RelationStyle::targetArrowStyle() const
{
    return getTargetArrowStyle(m_level);
}

void RelationStyle::setTargetArrowStyle(qint32 arrowStyle)
{
    assignOwn(&OwnValues::targetArrowStyle, arrowStyle);
}

QColor RelationStyle::color() const
{
    return getColor(m_level);
}

void RelationStyle::setColor(const QColor &color)
{
    // Colours are compared with colorsEqual(), as in equals(), which is why this setter does not
    // go through assignOwn().
    if (colorsEqual(own().color, color))
        return;
    ownForWriting().color = color;
    changed();
}

void RelationStyle::changeLineStyle(qint32 lineStyle)
{
    // Going back to the parent's value drops the customisation, so the property follows the parent
    // again if that changes later. This applies only when the bit is already set: choosing the
    // parent's value on a style that inherits it sets the bit and pins the value.
    if (isPropCustomized(RelationStylePropLineStyle) && m_parentStyle
        && m_parentStyle->getLineStyle(m_level) == lineStyle) {
        setPropCustomized(RelationStylePropLineStyle, false);
        return;
    }
    // The bit and the value belong together, so both change within one update.
    beginUpdate();
    setPropCustomized(RelationStylePropLineStyle, true);
    setLineStyle(lineStyle);
    endUpdate();
}

void RelationStyle::changePathStyle(qint32 pathStyle)
{
    // The same return to inheritance as in changeLineStyle(), measured against the parent's path
    // style at this style's level.
    if (isPropCustomized(RelationStylePropPathStyle) && m_parentStyle
        && m_parentStyle->getRelationPathStyle(m_level) == pathStyle) {
        setPropCustomized(RelationStylePropPathStyle, false);
        return;
    }
    beginUpdate();
    setPropCustomized(RelationStylePropPathStyle, true);
    setRelationPathStyle(pathStyle);
    endUpdate();
}

void RelationStyle::changeSourceArrow(qint32 arrowStyle)
{
    // Choosing the arrow the parent gives removes the customisation instead of storing a copy of
    // it.
    if (isPropCustomized(RelationStylePropSourceArrow) && m_parentStyle
        && m_parentStyle->getSourceArrowStyle(m_level) == arrowStyle) {
        setPropCustomized(RelationStylePropSourceArrow, false);
        return;
    }
    beginUpdate();
    setPropCustomized(RelationStylePropSourceArrow, true);
    setSourceArrowStyle(arrowStyle);
    endUpdate();
}

void RelationStyle::changeTargetArrow(qint32 arrowStyle)
{
    // Each end of the line has its own bit, so giving up the target arrow leaves a customised
    // source arrow alone.
    if (isPropCustomized(RelationStylePropTargetArrow) && m_parentStyle
        && m_parentStyle->getTargetArrowStyle(m_level) == arrowStyle) {
        setPropCustomized(RelationStylePropTargetArrow, false);
        return;
    }
    beginUpdate();
    setPropCustomized(RelationStylePropTargetArrow, true);
    setTargetArrowStyle(arrowStyle);
    endUpdate();
}

// Unlike the other change methods this one never returns to the parent: a width equal to the
// inherited one stays customised.
void RelationStyle::changeLineWidth(double lineWidth)
{
    beginUpdate();
    setPropCustomized(RelationStylePropLineWidth, true);
    setLineWidth(lineWidth);
    endUpdate();
}

bool RelationStyle::hasArrows() const
{
    // Resolved values are used, so an arrow inherited from the parent counts as well.
    return sourceArrowStyle() != relationArrowNone || targetArrowStyle() != relationArrowNone;
}

// Maps the line style of the parent relation to the one for a cross link, by family: thick and
// tapered lines become penWideCable, double ones penDashedDouble, thin ones penDashedThin, and
// others are kept. For example, penDouble with a default arrow gives penDashedDouble and
// relationArrowOpen, while penSolidThick gives penWideCable and relationArrowSingle.
void RelationStyle::deriveCrossLinkLineStyle(qint32 parentRelationLineStyle, bool hasDefaultArrow)
{
    qint32 derived = parentRelationLineStyle;
    switch (parentRelationLineStyle) {
    case penCable:
    case penSolidThick:
    case penWideCable:
    case penTapered:
    case penReverseTapered:
    case penAutoTapered:
        derived = penWideCable;
        break;
    case penDouble:
    case penDashedDouble:
        derived = penDashedDouble;
        break;
    case penSolidThin:
    case penDashedThin:
        derived = penDashedThin;
        break;
    default:
        break;
    }
    setLineStyle(derived);
    // Without a default arrow the present target arrow stays; it is not cleared.
    if (hasDefaultArrow)
        setTargetArrowStyle(derived == penDashedDouble ? relationArrowOpen : relationArrowSingle);
}

// Supplies the width for a style that has neither a parent nor a customised width. Line styles not
// named here, penWideCable among them, get 3.0.
double RelationStyle::defaultLineWidth(qint64 lineStyle)
{
    switch (lineStyle) {
    case penDouble:
    case penDashedDouble:
        return 4.0;
    case penSolidThin:
    case penTapered:
    case penReverseTapered:
    case penAutoTapered:
        return 1.7;
    case penDashedThin:
        return 2.0;
    default:
        return 3.0;
    }
}
