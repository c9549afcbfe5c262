#pragma once

#include <QImage>
#include <QString>

#include <pugixml.hpp>

class LeveledMindMapStyle;
class MindMapStyle;
class MindMapStyleBase;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;

// Reads style elements of the native XML form, leniently: missing or unreadable values keep
// their defaults. Maps, presets and style-sheet files share them.
class StyleElementReader
{
public:
    StyleElementReader() = default;
    virtual ~StyleElementReader() = default;

    // Clears the style's customisation and reads the named child when present; true when it was.
    static bool readNodeStyle(NodeStyle *style, pugi::xml_node root, const char *styleTagName);
    static bool readTextStyle(TextStyle *style, pugi::xml_node root, const char *styleTagName);
    static void readRelationStyle(RelationStyle *style, pugi::xml_node root,
                                  const char *styleTagName);
    // Replaces each value that is present and readable; the rest stays.
    static void readNodeGroupStyle(NodeGroupStyle *style, pugi::xml_node root);
    static void readStyleSheet(LeveledMindMapStyle *styleSheet, pugi::xml_node element);

    // The same steps on the element itself. Each clears the style's customisation first.
    void readNodeStyle(NodeStyle *style, pugi::xml_node element) const;
    void readRelationStyle(RelationStyle *style, pugi::xml_node element) const;
    void readTextStyleAttributes(TextStyle *style, pugi::xml_node styleRoot) const;
    // The map-wide attributes of the "mindmap" child; only present items change the style.
    void readMapStyleAttributes(pugi::xml_node element, MindMapStyleBase *style) const;
    // Resets the style, then reads the whole map style element.
    void readMindMapStyle(MindMapStyle *style, pugi::xml_node element) const;
    // Cross-links and parent relations from "relations", cleared also when it is absent.
    void readMapRelationsStyle(pugi::xml_node element, MindMapStyle *style) const;

protected:
    // The picture behind a custom background pattern; a reader without a map has none.
    virtual QImage customImageWithHash(const QString &hash) const
    {
        Q_UNUSED(hash)
        return {};
    }

private:
    void readStyleSheetElement(LeveledMindMapStyle *styleSheet, pugi::xml_node element) const;
};
