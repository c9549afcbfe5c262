/*
 * Ties each kind of preset to its style class, its preview drawing and its XML form. A preset
 * creates one style object and keeps it under two pointers, the general one in the base class and
 * a typed one in the subclass, so edits through either are seen by both. Assigning and reading
 * fill that object in place and never replace it. Previews are redrawn only when updateImage() is
 * called, so a caller that changes the style has to ask for a new picture.
 */
#include "core/styles/StylePreset.h"

#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleElementReader.h"
#include "core/styles/StyleElementWriter.h"
#include "core/styles/StylePresetPreview.h"
#include "core/styles/TextStyle.h"
#include "core/support/XmlElementUtils.h"

namespace {

// Writing and reading share this name; presets already stored can no longer be read if it changes.
constexpr char StyleTagName[] = "style";

} // namespace

// The base only keeps the style. Its virtual methods do nothing, so a subclass that leaves one out
// silently lacks that ability.
StylePreset::StylePreset(std::shared_ptr<ElementStyle> style)
    : m_style(std::move(style))
{ }

StylePreset::~StylePreset() = default;

void StylePreset::updateImage(const ElementStyle * /*referenceStyle*/) { }

void StylePreset::assignStyle(const ElementStyle * /*style*/) { }

void StylePreset::writeToElement(pugi::xml_node /*element*/) const { }

void StylePreset::readFromElement(pugi::xml_node /*element*/) { }

// Delegates to the private constructor because the base class is initialised before the members:
// the style has to exist first, so that base and member can receive the same object.
TextStylePreset::TextStylePreset()
    : TextStylePreset(std::make_shared<TextStyle>())
{ }

TextStylePreset::TextStylePreset(const std::shared_ptr<TextStyle> &style)
    : StylePreset(style)
    , m_textStyle(style)
{ }

// The cast gives null for a missing reference or one of another kind, and the picture then shows
// the preset's own values alone.
void TextStylePreset::updateImage(const ElementStyle *referenceStyle)
{
    setImage(textStylePresetImage(*m_textStyle, dynamic_cast<const TextStyle *>(referenceStyle)));
}

// Null fails the cast as well and leaves the preset untouched. The values are copied into the
// existing object, so pointers handed out by style() or textStyle() stay valid.
void TextStylePreset::assignStyle(const ElementStyle *style)
{
    if (const auto *textStyle = dynamic_cast<const TextStyle *>(style))
        m_textStyle->assign(textStyle);
}

// The writer adds the child only when the style is stored, so the preset element may end up
// without one.
void TextStylePreset::writeToElement(pugi::xml_node element) const
{
    StyleElementWriter::writeTextStyle(m_textStyle.get(), element, StyleTagName);
}

void TextStylePreset::readFromElement(pugi::xml_node element)
{
    StyleElementReader::readTextStyle(m_textStyle.get(), element, StyleTagName);
}

NodeStylePreset::NodeStylePreset()
    : NodeStylePreset(std::make_shared<NodeStyle>())
{ }

NodeStylePreset::NodeStylePreset(const std::shared_ptr<NodeStyle> &style)
    : StylePreset(style)
    , m_nodeStyle(style)
{ }

// Properties the preset does not customise are taken from the reference, so the picture shows the
// preset as applied to that topic style.
void NodeStylePreset::updateImage(const ElementStyle *referenceStyle)
{
    setImage(nodeStylePresetImage(*m_nodeStyle, dynamic_cast<const NodeStyle *>(referenceStyle)));
}

void NodeStylePreset::assignStyle(const ElementStyle *style)
{
    if (const auto *nodeStyle = dynamic_cast<const NodeStyle *>(style))
        m_nodeStyle->assign(nodeStyle);
}

void NodeStylePreset::writeToElement(pugi::xml_node element) const
{
    StyleElementWriter::writeNodeStyle(m_nodeStyle.get(), element, StyleTagName);
}

// Reads into the style object the base class also holds, so style() shows the loaded values
// without further work.
void NodeStylePreset::readFromElement(pugi::xml_node element)
{
    StyleElementReader::readNodeStyle(m_nodeStyle.get(), element, StyleTagName);
}

RelationStylePreset::RelationStylePreset()
    : RelationStylePreset(std::make_shared<RelationStyle>())
{ }

RelationStylePreset::RelationStylePreset(const std::shared_ptr<RelationStyle> &style)
    : StylePreset(style)
    , m_relationStyle(style)
{ }

// The relation preview takes its path, line and arrow properties from the reference one by one
// wherever the preset leaves them open.
void RelationStylePreset::updateImage(const ElementStyle *referenceStyle)
{
    setImage(relationStylePresetImage(*m_relationStyle,
                                      dynamic_cast<const RelationStyle *>(referenceStyle)));
}

void RelationStylePreset::assignStyle(const ElementStyle *style)
{
    if (const auto *relationStyle = dynamic_cast<const RelationStyle *>(style))
        m_relationStyle->assign(relationStyle);
}

void RelationStylePreset::writeToElement(pugi::xml_node element) const
{
    StyleElementWriter::writeRelationStyle(m_relationStyle.get(), element, StyleTagName);
}

void RelationStylePreset::readFromElement(pugi::xml_node element)
{
    StyleElementReader::readRelationStyle(m_relationStyle.get(), element, StyleTagName);
}

NodeGroupStylePreset::NodeGroupStylePreset()
    : NodeGroupStylePreset(std::make_shared<NodeGroupStyle>())
{ }

NodeGroupStylePreset::NodeGroupStylePreset(const std::shared_ptr<NodeGroupStyle> &style)
    : StylePreset(style)
    , m_nodeGroupStyle(style)
{ }

// Group previews show the preset alone.
void NodeGroupStylePreset::updateImage(const ElementStyle * /*referenceStyle*/)
{
    setImage(nodeGroupStylePresetImage(*m_nodeGroupStyle));
}

// A group style is copied as a whole; a topic, text or relation style leaves the preset as it was.
void NodeGroupStylePreset::assignStyle(const ElementStyle *style)
{
    if (const auto *groupStyle = dynamic_cast<const NodeGroupStyle *>(style))
        m_nodeGroupStyle->assign(groupStyle);
}

// The group writer fills the element it is given instead of adding one by name, so the child is
// created here. It is therefore added even when the style has only default values.
void NodeGroupStylePreset::writeToElement(pugi::xml_node element) const
{
    if (element)
        StyleElementWriter::writeNodeGroupStyle(m_nodeGroupStyle.get(),
                                                element.append_child(StyleTagName));
}

// Finds the child itself for the same reason: the group reader takes the style element directly,
// while the other readers take the parent and a tag name.
void NodeGroupStylePreset::readFromElement(pugi::xml_node element)
{
    StyleElementReader::readNodeGroupStyle(m_nodeGroupStyle.get(),
                                           firstElementForName(element, StyleTagName));
}
