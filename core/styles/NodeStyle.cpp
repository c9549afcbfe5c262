/*
 * Resolves and edits the look of a topic from two layers: values stored here and those of a parent
 * style. A customisation bit per property tells which layer answers, and the level goes up the
 * chain with the question, so that a shared parent can answer by depth. The set methods store raw
 * values and report changes, while the change methods also switch the bits. Edits of several
 * values run between beginUpdate() and endUpdate(), which must stay paired. Storage is a block
 * made on the first write; until then reads go to shared reset values.
 */
#include "core/styles/NodeStyle.h"

#include "core/styles/InheritedStyleValue.h"
#include "core/text/FontStyles.h"

#include <cmath>

namespace {

// Border width of the last style of a topic chain when nothing customises it.
double defaultBorderWidth(qint64 level)
{
    if (level == 0)
        return 2.5;
    if (level == 1)
        return 1.5;
    // Level 2 and deeper.
    return 1.0;
}

} // namespace

// Constant-initialised: styles made by other static objects may read it.
constinit const NodeStyle::OwnValues NodeStyle::s_resetValues {};

NodeStyle::NodeStyle(std::shared_ptr<NodeStyleBase> parentStyle)
    : m_parentStyle(std::move(parentStyle))
{
    NodeStyle::reset();
}

// A new block starts with the reset values, so the first write alters just its own field. A
// reference taken from own() before that write keeps reading s_resetValues, so fetch it again
// afterwards.
NodeStyle::OwnValues &NodeStyle::ownForWriting()
{
    if (!m_own)
        m_own = std::make_unique<OwnValues>();
    return *m_own;
}

// Compares with the stored value, not the resolved one. With 0.0 stored and 3.0 inherited,
// setBorderWidth(3.0) still writes and reports a change, although borderWidth() gave 3.0 before.
template<typename T, typename U> void NodeStyle::assignOwn(T OwnValues::*field, const U &value)
{
    if (own().*field == value)
        return;
    ownForWriting().*field = value;
    changed();
}

void NodeStyle::assignOwnColor(QColor OwnValues::*field, const QColor &value)
{
    if (colorsEqual(own().*field, value))
        return;
    ownForWriting().*field = value;
    changed();
}

void NodeStyle::setLevel(qint64 level)
{
    // The level selects which inherited values apply, so a new level can alter the look without
    // any stored value changing.
    assignAndNotify(m_level, level);
}

bool NodeStyle::isPropDefined(quint64 mask) const
{
    return isPropDefined(mask, m_level);
}

bool NodeStyle::isPropDefined(quint64 mask, qint64 level) const
{
    if (isPropCustomized(mask))
        return true;
    // The caller's level is passed on, not the parent's own, because the parent may define the
    // property for some levels only.
    return m_parentStyle && m_parentStyle->isPropDefined(mask, level);
}

// Copies resolved values, taken at the other style's level and through its parent, together with
// its bits. An inherited fill is therefore stored here too, but its bit stays off. The parent and
// level of this style are kept.
void NodeStyle::assign(const NodeStyleBase *style)
{
    // The cast gives null both for a null argument and for a style of another class, so either one
    // ends in the warning.
    const auto *other = dynamic_cast<const NodeStyle *>(style);
    if (!other) {
        qWarning("NodeStyle.assign(nil)");
        return;
    }
    beginUpdate();
    setCustomizedProps(other->customizedProps());
    setAlignment(other->alignment());
    setFontScale(other->fontScale());
    setFontStyle(other->fontStyle());
    setFillColor(other->fillColor());
    setStrokeColor(other->strokeColor());
    setTextColor(other->textColor());
    setBorderStyle(other->borderStyle());
    setBorderWidth(other->borderWidth());
    setStrokeStyle(other->strokeStyle());
    setMinWidth(other->minWidth());
    setMinHeight(other->minHeight());
    endUpdate();
}

void NodeStyle::merge(const NodeStyle *style)
{
    if (!style) {
        qWarning("NodeStyle.merge(nil)");
        return;
    }
    // Only what the other style customises is taken over. With bits 0x002 (fill) here and 0x008
    // (font) there, the result is 0x00A: the fill stays and both font values are replaced.
    const quint64 bits = style->customizedProps();
    beginUpdate();
    setCustomizedProps(customizedProps() | bits);
    if (bits & NodeStylePropTextColor)
        setTextColor(style->textColor());
    if (bits & NodeStylePropFillColor)
        setFillColor(style->fillColor());
    if (bits & NodeStylePropAlignment)
        setAlignment(style->alignment());
    if (bits & NodeStylePropFont) {
        setFontScale(style->fontScale());
        setFontStyle(style->fontStyle());
    }
    if (bits & NodeStylePropStrokeColor)
        setStrokeColor(style->strokeColor());
    if (bits & NodeStylePropBorderStyle)
        setBorderStyle(style->borderStyle());
    if (bits & NodeStylePropBorderWidth)
        setBorderWidth(style->borderWidth());
    if (bits & NodeStylePropStrokeStyle)
        setStrokeStyle(style->strokeStyle());
    if (bits & NodeStylePropMinWidth)
        setMinWidth(style->minWidth());
    if (bits & NodeStylePropMinHeight)
        setMinHeight(style->minHeight());
    endUpdate();
}

// Compares bits first, then the stored values behind the set bits. Two styles with no bits are
// equal even if one still stores an old colour, and differences in parent or level don't count.
bool NodeStyle::equals(const NodeStyleBase *style) const
{
    const auto *other = dynamic_cast<const NodeStyle *>(style);
    if (!other || other->m_customizedProps != m_customizedProps)
        return false;
    const quint64 bits = m_customizedProps;
    const OwnValues &mine = own();
    const OwnValues &theirs = other->own();
    if ((bits & NodeStylePropTextColor) && !colorsEqual(mine.textColor, theirs.textColor))
        return false;
    if ((bits & NodeStylePropFillColor) && !colorsEqual(mine.fillColor, theirs.fillColor))
        return false;
    if ((bits & NodeStylePropAlignment) && mine.alignment != theirs.alignment)
        return false;
    if ((bits & NodeStylePropFont)
        && (mine.fontStyle != theirs.fontStyle || mine.fontScale != theirs.fontScale))
        return false;
    if ((bits & NodeStylePropStrokeColor) && !colorsEqual(mine.strokeColor, theirs.strokeColor))
        return false;
    if ((bits & NodeStylePropBorderStyle) && mine.borderStyle != theirs.borderStyle)
        return false;
    if ((bits & NodeStylePropBorderWidth) && mine.borderWidth != theirs.borderWidth)
        return false;
    if ((bits & NodeStylePropStrokeStyle) && mine.strokeStyle != theirs.strokeStyle)
        return false;
    if ((bits & NodeStylePropMinWidth) && mine.minWidth != theirs.minWidth)
        return false;
    if ((bits & NodeStylePropMinHeight) && mine.minHeight != theirs.minHeight)
        return false;
    return true;
}

void NodeStyle::reset()
{
    // These values must match the initialisers of OwnValues, because a style without a block reads
    // those as its reset state. A block that already exists is overwritten, not freed, since
    // helper threads may be reading it.
    beginUpdate();
    setCustomizedProps(0);
    setTextColor(QColor());
    setFillColor(QColor());
    setAlignment(textAlignmentAuto);
    setFontStyle(0);
    setFontScale(1.0);
    setStrokeColor(QColor());
    setBorderStyle(sbsDropRoundRect);
    setBorderWidth(0.0);
    setStrokeStyle(borderStrokeSolid);
    setMinWidth(0.0);
    setMinHeight(0.0);
    endUpdate();
}

qint32 NodeStyle::getAlignment(qint64 level) const
{
    // The member pointer names a virtual method, so a parent of another class answers with its own
    // override.
    return ownOrInherited(*this, NodeStylePropAlignment, own().alignment, m_parentStyle,
                          &NodeStyleBase::getAlignment, level);
}

quint64 NodeStyle::getFontStyle(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropFont, own().fontStyle, m_parentStyle,
                          &NodeStyleBase::getFontStyle, level);
}

double NodeStyle::getFontScale(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropFont, own().fontScale, m_parentStyle,
                          &NodeStyleBase::getFontScale, level);
}

QColor NodeStyle::getFillColor(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropFillColor, own().fillColor, m_parentStyle,
                          &NodeStyleBase::getFillColor, level);
}

QColor NodeStyle::getStrokeColor(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropStrokeColor, own().strokeColor, m_parentStyle,
                          &NodeStyleBase::getStrokeColor, level);
}

QColor NodeStyle::getTextColor(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropTextColor, own().textColor, m_parentStyle,
                          &NodeStyleBase::getTextColor, level);
}

quint64 NodeStyle::getBorderStyle(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropBorderStyle, own().borderStyle, m_parentStyle,
                          &NodeStyleBase::getBorderStyle, level);
}

double NodeStyle::getBorderWidth(qint64 level) const
{
    // Without a parent an unset width is the level's default.
    if (!m_parentStyle && !isPropCustomized(NodeStylePropBorderWidth))
        return defaultBorderWidth(level);
    // A customised width of 0 gets here and stays 0, while an unset one in a parentless style at
    // level 1 has already returned 1.5.
    return ownOrInherited(*this, NodeStylePropBorderWidth, own().borderWidth, m_parentStyle,
                          &NodeStyleBase::getBorderWidth, level);
}

qint32 NodeStyle::getStrokeStyle(qint64 level) const
{
    return ownOrInherited(*this, NodeStylePropStrokeStyle, own().strokeStyle, m_parentStyle,
                          &NodeStyleBase::getStrokeStyle, level);
}

qint32 NodeStyle::alignment() const
{
    return getAlignment(m_level);
}

void NodeStyle::setAlignment(qint32 alignment)
{
    assignOwn(&OwnValues::alignment, alignment);
}

quint64 NodeStyle::fontStyle() const
{
    return getFontStyle(m_level);
}

void NodeStyle::setFontStyle(quint64 fontStyle)
{
    assignOwn(&OwnValues::fontStyle, fontStyle);
}

double NodeStyle::fontScale() const
{
    return getFontScale(m_level);
}

void NodeStyle::setFontScale(double fontScale)
{
    // A NaN on either side counts as a change (it never compares equal).
    if (own().fontScale == fontScale)
        return;
    ownForWriting().fontScale = fontScale;
    changed();
}

double NodeStyle::fontSize() const
{
    // Rounded on reading only: a customised size set to 12.4 is stored as an unrounded scale and
    // reads back as 12.
    return std::round(fontScale() * cTextBaseFontSize);
}

void NodeStyle::setFontSize(double fontSize)
{
    setFontScale(fontSize / cTextBaseFontSize);
}

QColor NodeStyle::fillColor() const
{
    return getFillColor(m_level);
}

void NodeStyle::setFillColor(const QColor &color)
{
    assignOwnColor(&OwnValues::fillColor, color);
}

QColor NodeStyle::strokeColor() const
{
    return getStrokeColor(m_level);
}

void NodeStyle::setStrokeColor(const QColor &color)
{
    assignOwnColor(&OwnValues::strokeColor, color);
}

QColor NodeStyle::textColor() const
{
    return getTextColor(m_level);
}

void NodeStyle::setTextColor(const QColor &color)
{
    assignOwnColor(&OwnValues::textColor, color);
}

quint64 NodeStyle::borderStyle() const
{
    return getBorderStyle(m_level);
}

void NodeStyle::setBorderStyle(quint64 borderStyle)
{
    assignOwn(&OwnValues::borderStyle, borderStyle);
}

double NodeStyle::borderWidth() const
{
    return getBorderWidth(m_level);
}

void NodeStyle::setBorderWidth(double borderWidth)
{
    assignOwn(&OwnValues::borderWidth, borderWidth);
}

qint32 NodeStyle::strokeStyle() const
{
    return getStrokeStyle(m_level);
}

void NodeStyle::setStrokeStyle(qint32 strokeStyle)
{
    assignOwn(&OwnValues::strokeStyle, strokeStyle);
}

double NodeStyle::minWidth() const
{
    // The bit is checked because clearing it leaves the old number in the block.
    return isPropCustomized(NodeStylePropMinWidth) ? own().minWidth : 0.0;
}

void NodeStyle::setMinWidth(double minWidth)
{
    assignOwn(&OwnValues::minWidth, minWidth);
}

double NodeStyle::minHeight() const
{
    return isPropCustomized(NodeStylePropMinHeight) ? own().minHeight : 0.0;
}

void NodeStyle::setMinHeight(double minHeight)
{
    assignOwn(&OwnValues::minHeight, minHeight);
}

void NodeStyle::changeAlignment(qint32 alignment)
{
    // Dropping needs an existing customisation. On an uncustomised style, choosing the parent's
    // value sets the bit, which pins that value against later changes of the parent.
    if (isPropCustomized(NodeStylePropAlignment) && m_parentStyle
        && m_parentStyle->getAlignment(m_level) == alignment) {
        setPropCustomized(NodeStylePropAlignment, false);
        return;
    }
    // Between the next two calls the bit already points at the old stored value, so both belong in
    // one update.
    beginUpdate();
    setPropCustomized(NodeStylePropAlignment, true);
    setAlignment(alignment);
    endUpdate();
}

void NodeStyle::changeBorderStyle(quint64 borderStyle)
{
    // The parent is asked at this topic's level, since its answer may differ by depth.
    if (isPropCustomized(NodeStylePropBorderStyle) && m_parentStyle
        && m_parentStyle->getBorderStyle(m_level) == borderStyle) {
        setPropCustomized(NodeStylePropBorderStyle, false);
        return;
    }
    beginUpdate();
    setPropCustomized(NodeStylePropBorderStyle, true);
    setBorderStyle(borderStyle);
    endUpdate();
}

void NodeStyle::changeStrokeStyle(qint32 strokeStyle)
{
    if (isPropCustomized(NodeStylePropStrokeStyle) && m_parentStyle
        && m_parentStyle->getStrokeStyle(m_level) == strokeStyle) {
        setPropCustomized(NodeStylePropStrokeStyle, false);
        return;
    }
    beginUpdate();
    setPropCustomized(NodeStylePropStrokeStyle, true);
    setStrokeStyle(strokeStyle);
    endUpdate();
}

void NodeStyle::changeBorderWidth(double borderWidth)
{
    // No comparison with the parent here: a width equal to the inherited one stays customised.
    beginUpdate();
    setPropCustomized(NodeStylePropBorderWidth, true);
    setBorderWidth(borderWidth);
    // A visible width never stays on an invisible outline.
    if (this->borderWidth() > 0 && this->borderStyle() == sbsNone) {
        // For example, width 2 on a topic that inherits sbsNone also customises the border style,
        // as sbsRoundRect. Width 0 leaves the border style alone.
        setPropCustomized(NodeStylePropBorderStyle, true);
        setBorderStyle(sbsRoundRect);
    }
    endUpdate();
}

void NodeStyle::changeMinWidth(double minWidth)
{
    // Zero stands for "not customised". After 120 and then 0 the block still holds 120, but
    // minWidth() returns 0.
    if (minWidth == 0) {
        setPropCustomized(NodeStylePropMinWidth, false);
        return;
    }
    beginUpdate();
    setPropCustomized(NodeStylePropMinWidth, true);
    setMinWidth(minWidth);
    endUpdate();
}

void NodeStyle::changeMinHeight(double minHeight)
{
    if (minHeight == 0) {
        setPropCustomized(NodeStylePropMinHeight, false);
        return;
    }
    beginUpdate();
    setPropCustomized(NodeStylePropMinHeight, true);
    setMinHeight(minHeight);
    endUpdate();
}

void NodeStyle::changeFontStyleAspect(quint64 aspect, bool enable, quint64 defaultStyle,
                                      double defaultSize)
{
    const bool customized = isPropCustomized(NodeStylePropFont);
    // Without a customisation the stored style may be a leftover, so the caller's default is the
    // starting point. With default 1, enabling aspect 2 gives 3; disabling it again gives 1, which
    // drops the customisation if the rounded sizes match too.
    const quint64 start = customized ? fontStyle() : defaultStyle;
    const quint64 newStyle = enable ? start | aspect : start & ~aspect;
    if (customized && newStyle == defaultStyle
        && std::round(fontSize()) == std::round(defaultSize)) {
        setPropCustomized(NodeStylePropFont, false);
        return;
    }
    beginUpdate();
    // One bit covers style and size, so turning it on for the style needs a valid size as well. A
    // stored scale of 0 counts as no size.
    if (!(customized && own().fontScale != 0))
        setFontSize(defaultSize);
    setPropCustomized(NodeStylePropFont, true);
    setFontStyle(newStyle);
    endUpdate();
}

void NodeStyle::changeFontStyle(quint64 fontStyle, quint64 defaultStyle, double defaultSize)
{
    const bool customized = isPropCustomized(NodeStylePropFont);
    // Both halves must match the default before the shared bit may go; otherwise a custom size
    // would be lost with it.
    if (fontStyle == defaultStyle && customized
        && std::round(fontSize()) == std::round(defaultSize)) {
        setPropCustomized(NodeStylePropFont, false);
        return;
    }
    beginUpdate();
    if (!(customized && own().fontScale != 0))
        setFontSize(defaultSize);
    setPropCustomized(NodeStylePropFont, true);
    setFontStyle(fontStyle);
    endUpdate();
}

void NodeStyle::changeFontSize(double fontSize, quint64 defaultStyle, double defaultSize)
{
    const bool customized = isPropCustomized(NodeStylePropFont);
    // Sizes are compared as whole numbers: 13.6 matches a default of 14.
    if (customized && defaultStyle == this->fontStyle()
        && std::round(fontSize) == std::round(defaultSize)) {
        setPropCustomized(NodeStylePropFont, false);
        return;
    }
    beginUpdate();
    // The mirror case: the style is filled in from the default. This test must come before
    // setFontSize(), which overwrites the scale it reads.
    if (!(customized && own().fontScale != 0))
        setFontStyle(defaultStyle);
    setPropCustomized(NodeStylePropFont, true);
    setFontSize(fontSize);
    endUpdate();
}

bool NodeStyle::hasCustomFont() const
{
    return isPropDefined(NodeStylePropFont);
}

bool NodeStyle::getDefaultFontStyle(quint64 &fontStyle, double &fontSize) const
{
    // Reports the font that would apply without a customisation here. On false both output
    // arguments keep their previous values.
    if (!m_parentStyle || !m_parentStyle->isPropDefined(NodeStylePropFont, m_level))
        return false;
    fontStyle = m_parentStyle->getFontStyle(m_level);
    fontSize = std::round(m_parentStyle->getFontScale(m_level) * cTextBaseFontSize);
    return true;
}

QFont NodeStyle::derivedFont(const QFont &baseFont) const
{
    if (!hasCustomFont())
        return baseFont;
    // Falls back to the base font when no derived font can be made.
    return getDerivedFont(baseFont, fontStyle(), fontSize()).value_or(baseFont);
}

void NodeStyle::clearColorCustomization()
{
    // Bits 0x02B become 0x008: text, fill and stroke colours go back to the parent, the font
    // stays.
    setPropCustomized(NodeStylePropColors, false);
}
