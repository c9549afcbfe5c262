/*
 * Turns style XML into style objects for topics, labels, relations, groups, whole maps and style
 * sheets. Static entry points look up the element and hand it to a temporary reader's instance
 * methods, and the map and sheet readers use those same methods for their parts. Topic, label and
 * relation reads run inside readCleared, so a missing element still wipes the old customisation,
 * whereas group styles and map-wide attributes only overlay what is present. Changes are bracketed
 * by beginUpdate and endUpdate, which must stay paired. Subclasses can supply the pictures of
 * custom background patterns.
 */
#include "core/styles/StyleElementReader.h"

#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// True also for an attribute that is present but unreadable, which lets callers tell that case
// from a missing one. A null element gives an empty handle and so false.
bool hasAttribute(pugi::xml_node element, const char *name)
{
    return bool(element.attribute(name));
}

// "nan" and "inf" parse as numbers but are no usable style values: they count as unreadable.
double finiteAttribute(pugi::xml_node element, const char *name, double defaultValue)
{
    // The fallback is returned as it is, even when it is not finite itself; readNodeGroupStyle
    // passes NAN to learn that nothing usable was read.
    const double value = attributeAsDouble(element, name, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

// Parses a present attribute with one of the enumeration parsers; false when absent or unknown.
bool enumAttribute(pugi::xml_node element, const char *name, bool (*parse)(const QString &, int &),
                   int &value)
{
    // Callers reuse one value variable for several attributes, so it may still hold an earlier
    // result; it counts only after a true answer.
    const QString text = attributeAsString(element, name);
    return !text.isNull() && parse(text, value);
}

// Common scope of every style read: one update, customisation cleared first.
template<class Style, class Read> void readCleared(Style *style, Read read)
{
    // The read step is a lambda so that its early return for a missing element still reaches
    // endUpdate. Clearing the bits first means that a property left out of the XML ends up not
    // customised, whatever the style held before.
    style->beginUpdate();
    style->setCustomizedProps(0);
    read();
    style->endUpdate();
}

// The part shared by topic and label styles: colours, alignment, call-out (labels only), font.
template<class Style>
void readLabelPart(Style *style, pugi::xml_node element, quint64 fillBit, quint64 textBit,
                   quint64 alignBit, quint64 fontBit, quint64 callOutBit)
{
    if (const pugi::xml_node fill = firstElementForName(element, "fillcolor")) {
        style->setPropCustomized(fillBit, true);
        style->setFillColor(getRGBColor(fill));
    }
    if (const pugi::xml_node text = firstElementForName(element, "textcolor")) {
        style->setPropCustomized(textBit, true);
        style->setTextColor(getRGBColor(text));
    }
    int alignment = 0;
    if (enumAttribute(element, "align", stringToTextAlignment, alignment)) {
        style->setPropCustomized(alignBit, true);
        style->setAlignment(alignment);
    }
    // Decided at compile time: for NodeStyle the setCallOut branch is dropped, and the call-out
    // bit it passes is an unused 0.
    if constexpr (std::is_same_v<Style, TextStyle>) {
        int callOut = 0;
        if (enumAttribute(element, "callout", stringToCallOutStyle, callOut)) {
            style->setPropCustomized(callOutBit, true);
            style->setCallOut(quint64(callOut));
        }
    } else {
        Q_UNUSED(callOutBit);
    }
    // The element alone customises the font: an empty one means plain style at scale 1. The flags
    // are bits to be combined, so bold with underline gives 1 | 8 = 9, and they must agree with
    // fontStyleAttributes in the writer.
    if (const pugi::xml_node font = firstElementForName(element, "font")) {
        style->setPropCustomized(fontBit, true);
        quint64 fontStyle = 0;
        if (attributeAsBool(font, "bold", false))
            fontStyle |= 1;
        if (attributeAsBool(font, "italic", false))
            fontStyle |= 2;
        if (attributeAsBool(font, "strikethrough", false))
            fontStyle |= 4;
        if (attributeAsBool(font, "underline", false))
            fontStyle |= 8;
        style->setFontStyle(fontStyle);
        style->setFontScale(finiteAttribute(font, "scale", 1.0));
    }
}

// Levelled entries from "levels" > "level"; answers whether "levels" was there.
template<class Leveled, class Read>
bool readLevels(Leveled &leveled, pugi::xml_node element, Read read)
{
    // An empty "levels" also answers true but leaves the entries alone, so the caller does not
    // fall back to reading the parent element as level zero.
    const pugi::xml_node levels = firstElementForName(element, "levels");
    if (!levels)
        return false;
    // Counting comes first because the entries must exist before at() fetches them. With three
    // "level" children, setNumberOfLevels(3) runs and indexes 0, 1 and 2 are read in document
    // order; the list must then hold at least that many entries.
    qint64 count = 0;
    for (pugi::xml_node level = levels.child("level"); level; level = level.next_sibling("level"))
        ++count;
    if (count > 0) {
        leveled.setNumberOfLevels(count);
        qsizetype index = 0;
        for (pugi::xml_node level = levels.child("level"); level;
             level = level.next_sibling("level"))
            read(leveled.styles().at(index++).get(), level);
    }
    return true;
}

} // namespace

bool StyleElementReader::readNodeStyle(NodeStyle *style, pugi::xml_node root,
                                       const char *styleTagName)
{
    if (!style)
        return false;
    const pugi::xml_node element = firstElementForName(root, styleTagName);
    // Runs even when the element was not found: the null handle makes the instance method clear
    // the bits and read nothing.
    StyleElementReader().readNodeStyle(style, element);
    return bool(element);
}

bool StyleElementReader::readTextStyle(TextStyle *style, pugi::xml_node root,
                                       const char *styleTagName)
{
    if (!style)
        return false;
    const pugi::xml_node element = firstElementForName(root, styleTagName);
    StyleElementReader().readTextStyleAttributes(style, element);
    return bool(element);
}

void StyleElementReader::readRelationStyle(RelationStyle *style, pugi::xml_node root,
                                           const char *styleTagName)
{
    StyleElementReader().readRelationStyle(style, firstElementForName(root, styleTagName));
}

void StyleElementReader::readNodeGroupStyle(NodeGroupStyle *style, pugi::xml_node root)
{
    if (!style || !root)
        return;
    style->beginUpdate();
    int value = 0;
    if (enumAttribute(root, "borderstyle", stringToGroupBorderStyle, value))
        style->setBorderStyle(value);
    if (hasAttribute(root, "borderwidth")) {
        // NAN marks an unreadable width, since any finite number could be a real one. For "inf"
        // the helper answers NAN and the old width stays.
        const double width = finiteAttribute(root, "borderwidth", NAN);
        if (!std::isnan(width))
            style->setBorderWidth(width);
    }
    if (enumAttribute(root, "strokestyle", stringToBorderStrokeStyle, value))
        style->setStrokeStyle(value);
    // A colour child that holds neither components nor "none" is unreadable.
    if (const QColor fill = getNamedColor(root, "fillcolor"); fill.isValid())
        style->setFillColor(fill);
    if (const QColor stroke = getNamedColor(root, "strokecolor"); stroke.isValid())
        style->setStrokeColor(stroke);
    if (hasAttribute(root, "padding")) {
        // The smallest 64-bit integer stands for unreadable, so 0 and ordinary negative paddings
        // still get through to the style.
        constexpr qint64 unreadable = std::numeric_limits<qint64>::min();
        const qint64 padding = attributeAsInteger(root, "padding", unreadable);
        if (padding != unreadable)
            style->setPadding(padding);
    }
    style->endUpdate();
}

void StyleElementReader::readStyleSheet(LeveledMindMapStyle *styleSheet, pugi::xml_node element)
{
    // A plain reader has no pictures, so a custom background pattern in a sheet can only come from
    // PatternManager.
    StyleElementReader().readStyleSheetElement(styleSheet, element);
}

void StyleElementReader::readNodeStyle(NodeStyle *style, pugi::xml_node element) const
{
    if (!style)
        return;
    readCleared(style, [&] {
        if (!element)
            return;
        readLabelPart(style, element, NodeStylePropFillColor, NodeStylePropTextColor,
                      NodeStylePropAlignment, NodeStylePropFont, 0);
        if (const pugi::xml_node stroke = firstElementForName(element, "strokecolor")) {
            style->setPropCustomized(NodeStylePropStrokeColor, true);
            style->setStrokeColor(getRGBColor(stroke));
        }
        int value = 0;
        if (enumAttribute(element, "borderstyle", stringToNodeBorderStyle, value)) {
            style->setPropCustomized(NodeStylePropBorderStyle, true);
            style->setBorderStyle(quint64(value));
        }
        // Presence is enough here, unlike in group styles: a borderwidth of "nan" customises the
        // width with the fallback 1.0. The two minimum sizes behave likewise with 0.0.
        if (hasAttribute(element, "borderwidth")) {
            style->setPropCustomized(NodeStylePropBorderWidth, true);
            style->setBorderWidth(finiteAttribute(element, "borderwidth", 1.0));
        }
        if (enumAttribute(element, "strokestyle", stringToBorderStrokeStyle, value)) {
            style->setPropCustomized(NodeStylePropStrokeStyle, true);
            style->setStrokeStyle(value);
        }
        if (hasAttribute(element, "min-width")) {
            style->setPropCustomized(NodeStylePropMinWidth, true);
            style->setMinWidth(finiteAttribute(element, "min-width", 0.0));
        }
        if (hasAttribute(element, "min-height")) {
            style->setPropCustomized(NodeStylePropMinHeight, true);
            style->setMinHeight(finiteAttribute(element, "min-height", 0.0));
        }
    });
}

void StyleElementReader::readRelationStyle(RelationStyle *style, pugi::xml_node element) const
{
    if (!style)
        return;
    readCleared(style, [&] {
        if (!element)
            return;
        int value = 0;
        if (enumAttribute(element, "line-style", stringToRelationLineStyle, value)) {
            // RelationStyle's setters change nothing when the value equals the current one, so the
            // bit is set separately; otherwise a choice that matches the reset value would leave
            // no trace.
            style->setPropCustomized(RelationStylePropLineStyle, true);
            style->setLineStyle(value);
        }
        // The fallback 0.0 doubles as the test for absence, so a missing, non-finite, zero or
        // negative width stays uncustomised and resolves through the parent. A width of 2.5 passes
        // and is stored.
        if (const double width = finiteAttribute(element, "line-width", 0.0); width > 0) {
            style->setPropCustomized(RelationStylePropLineWidth, true);
            style->setLineWidth(width);
        }
        if (enumAttribute(element, "path-style", stringToRelationPathStyle, value)) {
            style->setPropCustomized(RelationStylePropPathStyle, true);
            style->setRelationPathStyle(value);
        }
        if (enumAttribute(element, "source-arrow", stringToRelationArrowStyle, value)) {
            style->setPropCustomized(RelationStylePropSourceArrow, true);
            style->setSourceArrowStyle(value);
        }
        if (enumAttribute(element, "target-arrow", stringToRelationArrowStyle, value)) {
            style->setPropCustomized(RelationStylePropTargetArrow, true);
            style->setTargetArrowStyle(value);
        }
        if (const pugi::xml_node color = firstElementForName(element, "color")) {
            style->setPropCustomized(RelationStylePropColor, true);
            style->setColor(getRGBColor(color));
        }
    });
}

void StyleElementReader::readTextStyleAttributes(TextStyle *style, pugi::xml_node styleRoot) const
{
    if (!style)
        return;
    readCleared(style, [&] {
        if (styleRoot)
            readLabelPart(style, styleRoot, TextStylePropFillColor, TextStylePropTextColor,
                          TextStylePropAlignment, TextStylePropFont, TextStylePropCallOut);
    });
}

// Unlike the topic, label and relation reads this clears nothing, so old values survive unless the
// caller has reset the style first, as readMindMapStyle does.
void StyleElementReader::readMapStyleAttributes(pugi::xml_node element,
                                                MindMapStyleBase *style) const
{
    const pugi::xml_node mindmap = firstElementForName(element, "mindmap");
    if (!style || !mindmap)
        return;
    style->beginUpdate();
    int connectionStyle = 0;
    // The mere presence of connection-style decides: if its text is unknown, natural-paths is not
    // consulted and the setting stays as it was. Only without it does natural-paths count, true
    // giving the baseline style and false the centred one.
    if (hasAttribute(mindmap, "connection-style")) {
        if (enumAttribute(mindmap, "connection-style", stringToConnectionStyle, connectionStyle)) {
            style->setPropCustomized(MindMapStylePropConnectionStyle, true);
            style->setConnectionStyle(connectionStyle);
        }
    } else if (hasAttribute(mindmap, "natural-paths")) {
        style->setPropCustomized(MindMapStylePropConnectionStyle, true);
        style->setConnectionStyle(attributeAsBool(mindmap, "natural-paths", false)
                                      ? connectionStyleBaseline
                                      : connectionStyleCentered);
    }
    if (const pugi::xml_node background = firstElementForName(mindmap, "backgroundcolor")) {
        style->setPropCustomized(MindMapStylePropBackgroundColor, true);
        style->setBackgroundColor(getRGBColor(background));
    }
    const QString patternKey = attributeAsString(mindmap, "background-pattern");
    // Three cases are kept apart: no attribute leaves the pattern alone, "nil" customises it to no
    // pattern, and any other key is looked up. The bit is set before the lookup and does not
    // depend on its result.
    if (!patternKey.isNull()) {
        style->setPropCustomized(MindMapStylePropBackgroundPattern, true);
        std::shared_ptr<PatternInfo> pattern;
        if (patternKey != QLatin1String("nil")) {
            const QString prefix = QString::fromLatin1(CustomPatternKeyPrefix);
            if (patternKey.startsWith(prefix)) {
                // The text after the prefix is the image hash. When the hook returns no image,
                // pattern stays empty and the whole key, prefix included, goes to PatternManager.
                const QImage image = customImageWithHash(patternKey.mid(prefix.size()));
                if (!image.isNull())
                    pattern = CustomPattern::customPatternWithKey(patternKey, image);
            }
            if (!pattern)
                pattern = PatternManager::instance().patternOnKey(patternKey);
        }
        style->setBackgroundPattern(pattern);
    }
    if (const pugi::xml_node checkbox = firstElementForName(mindmap, "checkbox-color")) {
        style->setPropCustomized(MindMapStylePropCheckboxColor, true);
        style->setCheckboxColor(getRGBColor(checkbox));
    }
    if (const pugi::xml_node note = firstElementForName(mindmap, "note-indicator-color")) {
        style->setPropCustomized(MindMapStylePropNoteIndicatorColor, true);
        style->setNoteIndicatorColor(getRGBColor(note));
    }
    style->endUpdate();
}

void StyleElementReader::readMindMapStyle(MindMapStyle *style, pugi::xml_node element) const
{
    if (!style)
        return;
    style->beginUpdate();
    style->reset();
    readMapStyleAttributes(element, style);
    const std::shared_ptr<NodeStyle> nodeStyle = style->nodeStyle();
    const std::shared_ptr<TextStyle> &textStyle = style->textStyle();
    // Both reads may set the font bit, so it can be cleared only after them.
    readNodeStyle(nodeStyle.get(), firstElementForName(element, "topics"));
    readTextStyleAttributes(textStyle.get(), firstElementForName(element, "texts"));
    // A document never customises fonts map-wide.
    if (nodeStyle)
        nodeStyle->setPropCustomized(NodeStylePropFont, false);
    if (textStyle)
        textStyle->setPropCustomized(TextStylePropFont, false);
    readMapRelationsStyle(element, style);
    style->endUpdate();
}

void StyleElementReader::readMapRelationsStyle(pugi::xml_node element, MindMapStyle *style) const
{
    if (!style)
        return;
    const pugi::xml_node relations = firstElementForName(element, "relations");
    readRelationStyle(style->crossLinkStyle().get(), firstElementForName(relations, "cross-links"));
    readRelationStyle(style->parentRelationStyle().get(),
                      firstElementForName(relations, "hierarchical-relations"));
}

void StyleElementReader::readStyleSheetElement(LeveledMindMapStyle *styleSheet,
                                               pugi::xml_node element) const
{
    if (!styleSheet)
        return;
    styleSheet->beginUpdate();
    readMapStyleAttributes(element, styleSheet);
    // Decides whether fonts count. The attribute or a "levels" element under topics or relations
    // turns it on; the writer puts has-levels on each sheet, so a sheet with a single level, and
    // hence no "levels", still keeps its fonts.
    bool levels = attributeAsBool(element, "has-levels", false);

    const pugi::xml_node topics = firstElementForName(element, "topics");
    const std::shared_ptr<LeveledNodeStyle> nodeStyles = styleSheet->leveledNodeStyle();
    if (nodeStyles) {
        nodeStyles->beginUpdate();
        nodeStyles->reset();
        // With "levels" present only its children are read and values on "topics" itself are
        // ignored; without it "topics" describes level zero. That fallback needs reset() to leave
        // at least one entry, because first() requires a non-empty list.
        if (readLevels(*nodeStyles, topics, [this](NodeStyle *style, pugi::xml_node level) {
                readNodeStyle(style, level);
            }))
            levels = true;
        else
            readNodeStyle(nodeStyles->styles().first().get(), topics);
        nodeStyles->endUpdate();
    }

    const pugi::xml_node relations = firstElementForName(element, "relations");
    readRelationStyle(styleSheet->crossLinkStyle().get(),
                      firstElementForName(relations, "cross-links"));
    const pugi::xml_node hierarchical = firstElementForName(relations, "hierarchical-relations");
    if (const std::shared_ptr<LeveledRelationStyle> relationStyles
        = styleSheet->leveledRelationStyle()) {
        relationStyles->beginUpdate();
        relationStyles->reset();
        // The same choice as for topics: either levelled entries or the element itself as level
        // zero. A "levels" found only here also preserves the topic and label fonts.
        if (readLevels(*relationStyles, hierarchical,
                       [this](RelationStyle *style, pugi::xml_node level) {
                           readRelationStyle(style, level);
                       }))
            levels = true;
        else
            readRelationStyle(relationStyles->styles().first().get(), hierarchical);
        relationStyles->endUpdate();
    }

    const std::shared_ptr<TextStyle> &textStyle = styleSheet->textStyle();
    readTextStyleAttributes(textStyle.get(), firstElementForName(element, "texts"));
    // Older sheets without levels kept no fonts of their own.
    if (!levels) {
        // Level zero is enough, as without "levels" no other entry was read. This has to come
        // after the topic and label reads, which may set the bits.
        if (nodeStyles)
            nodeStyles->styles().first()->setPropCustomized(NodeStylePropFont, false);
        if (textStyle)
            textStyle->setPropCustomized(TextStylePropFont, false);
    }
    styleSheet->endUpdate();
}
