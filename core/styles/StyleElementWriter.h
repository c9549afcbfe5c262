#pragma once

#include <pugixml.hpp>

class LeveledMindMapStyle;
class MindMapStyle;
class MindMapStyleBase;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;

// Writes style elements of the native XML form. Maps, presets and style-sheet files share them.
// Each stores only what the style customises, in a fixed order.
class StyleElementWriter
{
public:
    // Adds a child of that name holding the style, only when the style is stored.
    static void writeNodeStyle(const NodeStyle *style, pugi::xml_node root,
                               const char *styleTagName);
    static void writeRelationStyle(const RelationStyle *style, pugi::xml_node root,
                                   const char *styleTagName);
    static void writeTextStyle(const TextStyle *style, pugi::xml_node root,
                               const char *styleTagName);
    // Put the customised items on the element itself.
    static void writeNodeStyle(const NodeStyle *style, pugi::xml_node element);
    static void writeRelationStyle(const RelationStyle *style, pugi::xml_node element);
    static void writeTextStyleAttributes(const TextStyle *style, pugi::xml_node styleRoot);
    // Group styles have no customisation bits: written in full, defaults left out.
    static void writeNodeGroupStyle(const NodeGroupStyle *style, pugi::xml_node root);
    // The map-wide attributes on a "mindmap" child, when the style customises any.
    static void writeMapStyleAttributes(pugi::xml_node element, const MindMapStyleBase *style);
    // The map attributes, "topics", "relations" and "texts"; the sheet key is the caller's.
    static void writeMindMapStyle(const MindMapStyle *style, pugi::xml_node element);
    static void writeStyleSheet(const LeveledMindMapStyle *styleSheet, pugi::xml_node element);
};
