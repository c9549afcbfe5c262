#pragma once

#include <pugixml.hpp>

class LeveledMindMapStyle;
class MindMap;
class MindMapStyle;
class MindMapStyleBase;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;

// Reads native XML documents into a map. Reading is lenient: unknown elements and attributes are
// ignored and missing or unreadable values keep their defaults.
class OvmxMindMapReader
{
public:
    // A reader without a map cannot resolve custom background patterns from an image store.
    OvmxMindMapReader() = default;
    // Not owned.
    explicit OvmxMindMapReader(MindMap *mindMap);

    // Style elements without a map (presets, style-sheet files).

    // Clears the style's customisation and reads the named child when present; true when it was.
    static bool readNodeStyle(NodeStyle *style, pugi::xml_node root, const char *styleTagName);
    static bool readTextStyle(TextStyle *style, pugi::xml_node root, const char *styleTagName);
    static void readRelationStyle(RelationStyle *style, pugi::xml_node root,
                                  const char *styleTagName);
    // Replaces each value that is present and readable; the rest stays.
    static void readNodeGroupStyle(NodeGroupStyle *style, pugi::xml_node root);
    static void readStyleSheet(LeveledMindMapStyle *styleSheet, pugi::xml_node element);

    // The same steps with this reader's map. Each clears the style's customisation first.
    void readNodeStyle(NodeStyle *style, pugi::xml_node element) const;
    void readRelationStyle(RelationStyle *style, pugi::xml_node element) const;
    void readTextStyleAttributes(TextStyle *style, pugi::xml_node styleRoot) const;
    // The map-wide attributes of the "mindmap" child; only present items change the style.
    void readMapStyleAttributes(pugi::xml_node element, MindMapStyleBase *style) const;
    // Resets the style, then reads the whole map style element.
    void readMindMapStyle(MindMapStyle *style, pugi::xml_node element) const;
    // Cross-links and parent relations from "relations", cleared also when it is absent.
    void readMapRelationsStyle(pugi::xml_node element, MindMapStyle *style) const;

private:
    void readStyleSheetElement(LeveledMindMapStyle *styleSheet, pugi::xml_node element) const;

    MindMap *m_mindMap = nullptr;
};
