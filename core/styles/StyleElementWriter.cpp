/*
 * Stores styles as XML in the form StyleElementReader reads back. The methods that take a tag name
 * append the element only for a style that reports itself stored; those that take an element fill
 * it with the customised properties alone, so what is absent reads back as not customised. Map and
 * sheet writers build the surrounding elements and delegate to these. Group styles are compared
 * with defaults instead of being asked for customised bits. The order of the calls fixes the order
 * of the output.
 */
#include "core/styles/StyleElementWriter.h"

#include "core/styles/LeveledMindMapStyle.h"
#include "core/styles/LeveledNodeStyle.h"
#include "core/styles/LeveledRelationStyle.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"

namespace {

// Font-style bits in the order of their attributes.
constexpr struct
{
    // The same values are spelled out in the reader's readLabelPart; a bit changed here alone
    // would come back as a different font style.
    quint64 bit;
    const char *name;
} fontStyleAttributes[] = {
    {1, "bold"},
    {2, "italic"},
    {4, "strikethrough"},
    {8, "underline"},
};

void writeFont(pugi::xml_node root, quint64 fontStyle, double fontScale)
{
    // Appended even if it stays empty: the bare element tells the reader that the font is
    // customised to plain style at scale 1.
    pugi::xml_node font = root.append_child("font");
    // Set bits alone are written, since the reader takes a missing flag as false. Style 5 gives
    // bold and strikethrough.
    for (const auto &attribute : fontStyleAttributes) {
        if (fontStyle & attribute.bit)
            addBoolAttribute(font, attribute.name, true);
    }
    // 1.0 is also the reader's fallback, so leaving it out loses nothing.
    if (fontScale != 1.0)
        addFloatAttribute(font, "scale", fontScale);
}

// Levelled entries go into "levels", one "level" each; an empty "level" keeps its place.
template<class Leveled, class Write>
void writeLevels(const Leveled &leveled, pugi::xml_node element, Write write)
{
    // A single level is already described by the parent element, which the reader takes as level
    // zero when "levels" is missing. With three levels, three "level" children follow, level zero
    // included.
    if (leveled.numberOfLevels() < 2)
        return;
    pugi::xml_node levels = element.append_child("levels");
    for (const auto &entry : leveled.styles())
        write(entry.get(), levels.append_child("level"));
}

} // namespace

void StyleElementWriter::writeNodeStyle(const NodeStyle *style, pugi::xml_node root,
                                        const char *styleTagName)
{
    // Returning before append_child keeps an empty element out of the output; on reading, the
    // absence simply clears the customisation.
    if (!style || !style->isStored())
        return;
    writeNodeStyle(style, root.append_child(styleTagName));
}

void StyleElementWriter::writeRelationStyle(const RelationStyle *style, pugi::xml_node root,
                                            const char *styleTagName)
{
    if (!style || !style->isStored())
        return;
    writeRelationStyle(style, root.append_child(styleTagName));
}

void StyleElementWriter::writeTextStyle(const TextStyle *style, pugi::xml_node root,
                                        const char *styleTagName)
{
    if (!style || !style->isStored())
        return;
    writeTextStyleAttributes(style, root.append_child(styleTagName));
}

void StyleElementWriter::writeNodeStyle(const NodeStyle *style, pugi::xml_node element)
{
    if (!style || !element)
        return;
    if (style->isPropCustomized(NodeStylePropFillColor))
        setColor(element, style->fillColor(), "fillcolor");
    if (style->isPropCustomized(NodeStylePropTextColor))
        setColor(element, style->textColor(), "textcolor");
    if (style->isPropCustomized(NodeStylePropAlignment))
        addStringAttribute(element, "align", textAlignmentToString(style->alignment()));
    if (style->isPropCustomized(NodeStylePropFont))
        writeFont(element, style->fontStyle(), style->fontScale());
    if (style->isPropCustomized(NodeStylePropStrokeColor))
        setColor(element, style->strokeColor(), "strokecolor");
    if (style->isPropCustomized(NodeStylePropBorderStyle))
        addStringAttribute(element, "borderstyle",
                           nodeBorderStyleToString(qint64(style->borderStyle())));
    if (style->isPropCustomized(NodeStylePropBorderWidth))
        addFloatAttribute(element, "borderwidth", style->borderWidth());
    if (style->isPropCustomized(NodeStylePropStrokeStyle))
        addStringAttribute(element, "strokestyle", borderStrokeStyleToString(style->strokeStyle()));
    if (style->isPropCustomized(NodeStylePropMinWidth))
        addFloatAttribute(element, "min-width", style->minWidth());
    if (style->isPropCustomized(NodeStylePropMinHeight))
        addFloatAttribute(element, "min-height", style->minHeight());
}

void StyleElementWriter::writeRelationStyle(const RelationStyle *style, pugi::xml_node element)
{
    if (!style || !element)
        return;
    // An unset property resolves through the parent style, so each getter is asked only behind its
    // bit; otherwise inherited values would be written as the style's own.
    if (style->isPropCustomized(RelationStylePropLineStyle))
        addStringAttribute(element, "line-style", relationLineStyleToString(style->lineStyle()));
    if (style->isPropCustomized(RelationStylePropLineWidth))
        addFloatAttribute(element, "line-width", style->lineWidth());
    if (style->isPropCustomized(RelationStylePropPathStyle))
        addStringAttribute(element, "path-style",
                           relationPathStyleToString(style->relationPathStyle()));
    if (style->isPropCustomized(RelationStylePropSourceArrow))
        addStringAttribute(element, "source-arrow",
                           relationArrowStyleToString(style->sourceArrowStyle()));
    if (style->isPropCustomized(RelationStylePropTargetArrow))
        addStringAttribute(element, "target-arrow",
                           relationArrowStyleToString(style->targetArrowStyle()));
    if (style->isPropCustomized(RelationStylePropColor))
        setColor(element, style->color(), "color");
}

void StyleElementWriter::writeTextStyleAttributes(const TextStyle *style, pugi::xml_node styleRoot)
{
    if (!style || !styleRoot)
        return;
    if (style->isPropCustomized(TextStylePropFillColor))
        setColor(styleRoot, style->fillColor(), "fillcolor");
    if (style->isPropCustomized(TextStylePropTextColor))
        setColor(styleRoot, style->textColor(), "textcolor");
    if (style->isPropCustomized(TextStylePropAlignment))
        addStringAttribute(styleRoot, "align", textAlignmentToString(style->alignment()));
    if (style->isPropCustomized(TextStylePropCallOut))
        addStringAttribute(styleRoot, "callout", callOutStyleToString(qint64(style->callOut())));
    if (style->isPropCustomized(TextStylePropFont))
        writeFont(styleRoot, style->fontStyle(), style->fontScale());
}

void StyleElementWriter::writeNodeGroupStyle(const NodeGroupStyle *style, pugi::xml_node root)
{
    if (!style || !root)
        return;
    // Omitted values are not reset on reading, so the style being read into must start with these
    // same defaults: round rectangle, cDefaultGroupBorderWidth and solid. Colours and padding are
    // written regardless.
    if (style->borderStyle() != groupBorderRoundRect)
        addStringAttribute(root, "borderstyle", groupBorderStyleToString(style->borderStyle()));
    if (style->borderWidth() != cDefaultGroupBorderWidth)
        addFloatAttribute(root, "borderwidth", style->borderWidth());
    if (style->strokeStyle() != borderStrokeSolid)
        addStringAttribute(root, "strokestyle", borderStrokeStyleToString(style->strokeStyle()));
    setColor(root, style->fillColor(), "fillcolor");
    setColor(root, style->strokeColor(), "strokecolor");
    addIntAttribute(root, "padding", style->padding());
}

void StyleElementWriter::writeMapStyleAttributes(pugi::xml_node element,
                                                 const MindMapStyleBase *style)
{
    // Without a customised property there is no "mindmap" element, and the reader then leaves the
    // map-wide values alone.
    if (!style || !element || style->customizedProps() == 0)
        return;
    pugi::xml_node mindmap = element.append_child("mindmap");
    // Stored values: the getters fill in defaults (white for no colour) and, for style sheets,
    // the colour scheme's background.
    if (style->isPropCustomized(MindMapStylePropConnectionStyle)) {
        addStringAttribute(mindmap, "connection-style",
                           connectionStyleToString(style->storedConnectionStyle()));
        // A reduced copy of the choice, which StyleElementReader ignores beside connection-style.
        // Any style but the baseline gives false, which on its own would read back as centred.
        addBoolAttribute(mindmap, "natural-paths",
                         style->storedConnectionStyle() == connectionStyleBaseline);
    }
    if (style->isPropCustomized(MindMapStylePropBackgroundColor))
        setColor(mindmap, style->storedBackgroundColor(), "backgroundcolor");
    if (style->isPropCustomized(MindMapStylePropBackgroundPattern)) {
        // "nil" keeps a deliberate absence of a pattern apart from a property that is not
        // customised, for which the attribute is missing.
        const std::shared_ptr<PatternInfo> &pattern = style->storedBackgroundPattern();
        addStringAttribute(mindmap, "background-pattern",
                           pattern ? pattern->key() : QStringLiteral("nil"));
    }
    if (style->isPropCustomized(MindMapStylePropCheckboxColor))
        setColor(mindmap, style->storedCheckboxColor(), "checkbox-color");
    if (style->isPropCustomized(MindMapStylePropNoteIndicatorColor))
        setColor(mindmap, style->storedNoteIndicatorColor(), "note-indicator-color");
}

void StyleElementWriter::writeMindMapStyle(const MindMapStyle *style, pugi::xml_node element)
{
    if (!style || !element)
        return;
    writeMapStyleAttributes(element, style);
    writeNodeStyle(style->nodeStyle().get(), element, "topics");
    const RelationStyle *crossLinks = style->crossLinkStyle().get();
    const RelationStyle *parentRelations = style->parentRelationStyle().get();
    // Checked beforehand so that "relations" appears only if at least one child will follow; the
    // two calls test isStored again for themselves.
    if ((crossLinks && crossLinks->isStored())
        || (parentRelations && parentRelations->isStored())) {
        pugi::xml_node relations = element.append_child("relations");
        writeRelationStyle(crossLinks, relations, "cross-links");
        writeRelationStyle(parentRelations, relations, "hierarchical-relations");
    }
    writeTextStyle(style->textStyle().get(), element, "texts");
}

void StyleElementWriter::writeStyleSheet(const LeveledMindMapStyle *styleSheet,
                                         pugi::xml_node element)
{
    if (!styleSheet || !element)
        return;
    writeMapStyleAttributes(element, styleSheet);
    // Written even for a single level, where no "levels" element shows up. Without it the reader
    // would drop the font customisation of level zero and of the labels in such a sheet.
    addBoolAttribute(element, "has-levels", true);

    const std::shared_ptr<LeveledNodeStyle> nodeStyles = styleSheet->leveledNodeStyle();
    if (nodeStyles) {
        const NodeStyle *levelZero = nodeStyles->styles().first().get();
        // One level with nothing stored yields no "topics". With two or more the element is
        // written even if level zero is bare, because it has to hold "levels".
        if (levelZero->isStored() || nodeStyles->numberOfLevels() > 1) {
            pugi::xml_node topics = element.append_child("topics");
            // Level zero goes on "topics" itself and, with several levels, also into the first
            // "level". StyleElementReader then uses the latter and skips the former.
            writeNodeStyle(levelZero, topics);
            writeLevels(*nodeStyles, topics, [](const NodeStyle *style, pugi::xml_node level) {
                writeNodeStyle(style, level);
            });
        }
    }

    // Unlike in writeMindMapStyle, "relations" and "hierarchical-relations" are appended
    // unconditionally and may stay empty; an empty element reads back as a style without
    // customisation.
    pugi::xml_node relations = element.append_child("relations");
    writeRelationStyle(styleSheet->crossLinkStyle().get(), relations, "cross-links");
    pugi::xml_node hierarchical = relations.append_child("hierarchical-relations");
    if (const std::shared_ptr<LeveledRelationStyle> relationStyles
        = styleSheet->leveledRelationStyle()) {
        // As with topics, level zero goes on the parent element before any "levels"; first() needs
        // the list to hold at least one entry.
        writeRelationStyle(relationStyles->styles().first().get(), hierarchical);
        writeLevels(*relationStyles, hierarchical,
                    [](const RelationStyle *style, pugi::xml_node level) {
                        writeRelationStyle(style, level);
                    });
    }

    writeTextStyle(styleSheet->textStyle().get(), element, "texts");
}
