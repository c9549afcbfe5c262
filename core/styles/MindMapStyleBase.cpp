/*
 * Holds the map-wide properties, such as background and indicator colours, and owns the four
 * element styles for topics, parent relations, cross links and text. Subclasses create those in
 * initElementStyles, and initialize() then makes this object their listener, so an element edit
 * surfaces as a change of the map style. Topic style edits are also reported to a second listener,
 * batched by the same update count. Getters resolve through the parent chain, while setters write
 * the own value.
 */
#include "core/styles/MindMapStyleBase.h"

#include "core/styles/InheritedStyleValue.h"
#include "core/styles/NodeStyleBase.h"
#include "core/styles/NodeStyleListener.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"

// The element styles do not exist yet; initialize() has to run before the style is used.
MindMapStyleBase::MindMapStyleBase(std::shared_ptr<MindMapStyleBase> parentStyle)
    : m_checkboxColor(normalizedClearColor())
    , m_noteIndicatorColor(normalizedClearColor())
    , m_parentStyle(std::move(parentStyle))
{ }

MindMapStyleBase::~MindMapStyleBase()
{
    // Element styles of other maps' styles may still resolve through ours and keep them alive;
    // they must not report to this dead object.
    ElementStyle *styles[] = {m_nodeStyleBase.get(), m_parentRelationStyleBase.get(),
                              m_crossLinkStyle.get(), m_textStyle.get()};
    for (ElementStyle *style : styles) {
        if (style && style->listener() == this)
            style->setListener(nullptr);
    }
}

void MindMapStyleBase::initialize()
{
    // If a subclass leaves one of the four styles out, nothing is derived and no listener is
    // attached. The cross-link style is derived before the listeners are set, so that step is not
    // reported to this object.
    initElementStyles();
    if (!m_nodeStyleBase || !m_parentRelationStyleBase || !m_crossLinkStyle || !m_textStyle)
        return;
    deriveCrossLinkStyle();
    m_nodeStyleBase->setListener(this);
    m_parentRelationStyleBase->setListener(this);
    m_crossLinkStyle->setListener(this);
    m_textStyle->setListener(this);
}

// The source is the line style of level 0, which in a style sheet is the first relation entry.
void MindMapStyleBase::deriveCrossLinkStyle()
{
    if (m_crossLinkStyle && m_parentRelationStyleBase)
        m_crossLinkStyle->deriveCrossLinkLineStyle(m_parentRelationStyleBase->getLineStyle(0),
                                                   true);
}

// Climbs the parents until one customises a bit of the mask.
bool MindMapStyleBase::isPropDefined(quint64 mask) const
{
    return isPropCustomized(mask) || (m_parentStyle && m_parentStyle->isPropDefined(mask));
}

// Mirrors changed() with a flag of its own: inside an update the call is remembered, and
// setUpdating(false) repeats it once the count is zero.
void MindMapStyleBase::nodeStyleChanged()
{
    if (m_updateCount > 0) {
        m_nodeStyleChanged = true;
        return;
    }
    if (m_nodeStyleListener)
        m_nodeStyleListener->nodeStyleChanged(this);
    m_nodeStyleChanged = false;
}

void MindMapStyleBase::styleChanged(ElementStyle *style)
{
    // An edit to a topic style raises both notifications; edits to the other element styles raise
    // just the general one.
    changed();
    if (style && style == m_nodeStyleBase.get())
        nodeStyleChanged();
}

// At the end of a batch the topic listener is told before the general listener, the reverse of
// styleChanged outside a batch.
void MindMapStyleBase::setUpdating(bool updating)
{
    if (updating)
        m_nodeStyleChanged = false;
    else if (m_nodeStyleChanged)
        nodeStyleChanged();
    ElementStyle::setUpdating(updating);
}

void MindMapStyleBase::reset()
{
    // With the mask cleared, a style that has a parent resolves these properties from it again.
    // Without one the own values count, and the invalid background colour reads as white.
    m_customizedProps = 0;
    m_connectionStyle = 0;
    m_backgroundColor = QColor();
    m_backgroundPattern.reset();
    m_checkboxColor = normalizedClearColor();
    m_noteIndicatorColor = normalizedClearColor();
    clearElementCustomization();
}

void MindMapStyleBase::clearElementCustomization()
{
    if (m_nodeStyleBase)
        m_nodeStyleBase->reset();
    if (m_textStyle)
        m_textStyle->reset();
    if (m_crossLinkStyle)
        m_crossLinkStyle->reset();
    if (m_parentRelationStyleBase)
        m_parentRelationStyleBase->reset();
    // Has to come last: it reads the line style of the parent relation, which must already be
    // reset, and writes to the cross-link style, whose own reset would wipe the result.
    deriveCrossLinkStyle();
}

void MindMapStyleBase::assign(const MindMapStyleBase *style)
{
    if (!style) {
        qWarning("MindMapStyle.assign(nil)");
        return;
    }
    // The batch folds the setters and element copies below into one notification per listener.
    beginUpdate();
    setCustomizedProps(style->customizedProps());
    // The getters return resolved values, so what the source inherits is copied as well. Its
    // customised bit stays clear, though: a target with a parent keeps showing the parent's value,
    // and one without a parent shows the copy.
    setConnectionStyle(style->connectionStyle());
    setBackgroundColor(style->backgroundColor());
    setBackgroundPattern(style->backgroundPattern());
    setCheckboxColor(style->checkboxColor());
    setNoteIndicatorColor(style->noteIndicatorColor());
    if (m_nodeStyleBase)
        m_nodeStyleBase->assign(style->m_nodeStyleBase.get());
    if (m_textStyle)
        m_textStyle->assign(style->m_textStyle.get());
    if (m_crossLinkStyle)
        m_crossLinkStyle->assign(style->m_crossLinkStyle.get());
    if (m_parentRelationStyleBase)
        m_parentRelationStyleBase->assign(style->m_parentRelationStyleBase.get());
    endUpdate();
}

// Compares what the two styles customise themselves. Equal masks are required first, and a stored
// value whose bit is clear is ignored even if it differs. Parents are not compared here.
bool MindMapStyleBase::equals(const MindMapStyleBase *style) const
{
    if (!style || style->m_customizedProps != m_customizedProps)
        return false;
    const quint64 bits = m_customizedProps;
    if ((bits & MindMapStylePropConnectionStyle) && m_connectionStyle != style->m_connectionStyle)
        return false;
    if ((bits & MindMapStylePropBackgroundColor)
        && !colorsEqual(m_backgroundColor, style->m_backgroundColor))
        return false;
    // Patterns are compared by pointer, so two separate objects with the same content count as
    // different.
    if ((bits & MindMapStylePropBackgroundPattern)
        && m_backgroundPattern != style->m_backgroundPattern)
        return false;
    if ((bits & MindMapStylePropCheckboxColor)
        && !colorsEqual(m_checkboxColor, style->m_checkboxColor))
        return false;
    if ((bits & MindMapStylePropNoteIndicatorColor)
        && !colorsEqual(m_noteIndicatorColor, style->m_noteIndicatorColor))
        return false;
    // A missing element style makes the result false, even when both sides lack it.
    if (!m_nodeStyleBase || !m_nodeStyleBase->equals(style->m_nodeStyleBase.get()))
        return false;
    if (!m_parentRelationStyleBase
        || !m_parentRelationStyleBase->equals(style->m_parentRelationStyleBase.get()))
        return false;
    if (!m_crossLinkStyle || !m_crossLinkStyle->equals(style->m_crossLinkStyle.get()))
        return false;
    return m_textStyle && m_textStyle->equals(style->m_textStyle.get());
}

qint32 MindMapStyleBase::connectionStyle() const
{
    // Without a parent the own value is returned whether or not its bit is set.
    return ownOrInherited(*this, MindMapStylePropConnectionStyle, m_connectionStyle, m_parentStyle,
                          &MindMapStyleBase::connectionStyle);
}

void MindMapStyleBase::setConnectionStyle(qint32 connectionStyle)
{
    // The setters here leave the customised bit alone. Under a parent, a new value shows only once
    // setPropCustomized has set its bit as well.
    assignAndNotify(m_connectionStyle, connectionStyle);
}

QColor MindMapStyleBase::backgroundColor() const
{
    const QColor color = ownOrInherited(*this, MindMapStylePropBackgroundColor, m_backgroundColor,
                                        m_parentStyle, &MindMapStyleBase::backgroundColor);
    // Callers get a valid colour even when the chain holds none.
    return color.isValid() ? color : normalizedWhiteColor();
}

void MindMapStyleBase::setBackgroundColor(const QColor &color)
{
    assignColorAndNotify(m_backgroundColor, color);
}

std::shared_ptr<PatternInfo> MindMapStyleBase::backgroundPattern() const
{
    return ownOrInherited(*this, MindMapStylePropBackgroundPattern, m_backgroundPattern,
                          m_parentStyle, &MindMapStyleBase::backgroundPattern);
}

void MindMapStyleBase::setBackgroundPattern(const std::shared_ptr<PatternInfo> &pattern)
{
    assignAndNotify(m_backgroundPattern, pattern);
}

bool MindMapStyleBase::useBackgroundPattern() const
{
    // Tests this style's own bit, not the chain: a colour customised here hides even a pattern set
    // here, while a colour customised by a parent does not hide the pattern.
    return !isPropCustomized(MindMapStylePropBackgroundColor) && backgroundPattern() != nullptr;
}

QBrush MindMapStyleBase::backgroundFillColor() const
{
    // Gives the brush to paint with, whereas effectiveBackgroundColor reduces the same choice to
    // one solid RGB colour, using the average for a pattern.
    if (useBackgroundPattern())
        return backgroundPattern()->patternColor();
    return QBrush(backgroundColor());
}

QColor MindMapStyleBase::effectiveBackgroundColor() const
{
    if (useBackgroundPattern())
        return rgbColor(backgroundPattern()->averageColor());
    return rgbColor(backgroundColor());
}

QColor MindMapStyleBase::checkboxColor() const
{
    const QColor color = ownOrInherited(*this, MindMapStylePropCheckboxColor, m_checkboxColor,
                                        m_parentStyle, &MindMapStyleBase::checkboxColor);
    // An invalid colour turns into the shared clear colour, which tintedCheckboxColor recognises
    // as no colour chosen.
    return color.isValid() ? color : normalizedClearColor();
}

void MindMapStyleBase::setCheckboxColor(const QColor &color)
{
    assignColorAndNotify(m_checkboxColor, color);
}

bool MindMapStyleBase::tintedCheckboxColor() const
{
    // True when no style in the chain customises the colour, and also when one does but the
    // resolved colour is the clear one.
    return !isPropDefined(MindMapStylePropCheckboxColor) || isNormalizedClearColor(checkboxColor());
}

QColor MindMapStyleBase::noteIndicatorColor() const
{
    const QColor color
        = ownOrInherited(*this, MindMapStylePropNoteIndicatorColor, m_noteIndicatorColor,
                         m_parentStyle, &MindMapStyleBase::noteIndicatorColor);
    return color.isValid() ? color : normalizedClearColor();
}

void MindMapStyleBase::setNoteIndicatorColor(const QColor &color)
{
    assignColorAndNotify(m_noteIndicatorColor, color);
}

bool MindMapStyleBase::tintedNoteIndicatorColor() const
{
    // Same rule as for the checkbox: customising the clear colour counts as leaving it unset.
    return !isPropDefined(MindMapStylePropNoteIndicatorColor)
        || isNormalizedClearColor(noteIndicatorColor());
}

const std::shared_ptr<MindMapStyleBase> &MindMapStyleBase::parentStyle() const
{
    // Returned by reference, like the two element styles below; copy the pointer if it must
    // outlive this object.
    return m_parentStyle;
}

const std::shared_ptr<RelationStyle> &MindMapStyleBase::crossLinkStyle() const
{
    return m_crossLinkStyle;
}

const std::shared_ptr<TextStyle> &MindMapStyleBase::textStyle() const
{
    return m_textStyle;
}

NodeStyleListener *MindMapStyleBase::nodeStyleListener() const
{
    return m_nodeStyleListener;
}

void MindMapStyleBase::setNodeStyleListener(NodeStyleListener *listener)
{
    // Kept as a plain pointer, so the listener has to stay alive until it is replaced or set to
    // null. Null turns the topic notification off.
    m_nodeStyleListener = listener;
}
