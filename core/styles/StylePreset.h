/*
 * Declares the presets as a common base with one subclass per kind of style. Lists can handle
 * presets through the base, with its general style pointer and picture, while code that knows the
 * kind uses the typed accessor. Both lead to the same style object, which lives as long as someone
 * shares it. The picture is a stored value that does not follow later style changes.
 */
#pragma once

#include <QImage>

#include <memory>

#include <pugixml.hpp>

// Forward declarations are enough, since the header only holds shared pointers to these classes;
// users of a style's members include its own header.
class ElementStyle;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class TextStyle;

// A reusable partial style: a parentless style in which only some properties are customised,
// with a small preview picture. One subclass per element kind.
class StylePreset
{
public:
    // Virtual, so that deleting a preset through a base pointer also releases the typed pointer of
    // the subclass.
    virtual ~StylePreset();
    // A copy would share the style object with its source, and editing one preset would change
    // both.
    StylePreset(const StylePreset &) = delete;
    StylePreset &operator=(const StylePreset &) = delete;

    // Gives the shared object itself, not a copy: changes made through it alter the preset.
    const std::shared_ptr<ElementStyle> &style() const { return m_style; }
    // A null image until updateImage() or setImage() has run.
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }

    // Draws the preview over the reference style.
    virtual void updateImage(const ElementStyle *referenceStyle);
    // Copies a style of the preset's kind; other kinds are ignored.
    virtual void assignStyle(const ElementStyle *style);
    // The preset's "style" child, inside its "preset" element.
    virtual void writeToElement(pugi::xml_node element) const;
    // Fills the existing style from the "style" child; the picture stays as it was until
    // updateImage() is called.
    virtual void readFromElement(pugi::xml_node element);

protected:
    // The subclass passes in the object that it also keeps under its typed pointer; a different
    // one would let style() and the typed accessor drift apart.
    explicit StylePreset(std::shared_ptr<ElementStyle> style);

private:
    std::shared_ptr<ElementStyle> m_style;
    QImage m_image;
};

class TextStylePreset : public StylePreset
{
public:
    TextStylePreset();
    const std::shared_ptr<TextStyle> &textStyle() const { return m_textStyle; }
    void updateImage(const ElementStyle *referenceStyle) override;
    void assignStyle(const ElementStyle *style) override;
    void writeToElement(pugi::xml_node element) const override;
    void readFromElement(pugi::xml_node element) override;

private:
    // Private, so that outside code cannot hand in a style that is already in use elsewhere.
    explicit TextStylePreset(const std::shared_ptr<TextStyle> &style);
    std::shared_ptr<TextStyle> m_textStyle;
};

class NodeStylePreset : public StylePreset
{
public:
    NodeStylePreset();
    const std::shared_ptr<NodeStyle> &nodeStyle() const { return m_nodeStyle; }
    void updateImage(const ElementStyle *referenceStyle) override;
    void assignStyle(const ElementStyle *style) override;
    void writeToElement(pugi::xml_node element) const override;
    void readFromElement(pugi::xml_node element) override;

private:
    explicit NodeStylePreset(const std::shared_ptr<NodeStyle> &style);
    // The same object as the base class's style; never point it elsewhere.
    std::shared_ptr<NodeStyle> m_nodeStyle;
};

class RelationStylePreset : public StylePreset
{
public:
    RelationStylePreset();
    const std::shared_ptr<RelationStyle> &relationStyle() const { return m_relationStyle; }
    void updateImage(const ElementStyle *referenceStyle) override;
    void assignStyle(const ElementStyle *style) override;
    void writeToElement(pugi::xml_node element) const override;
    void readFromElement(pugi::xml_node element) override;

private:
    explicit RelationStylePreset(const std::shared_ptr<RelationStyle> &style);
    std::shared_ptr<RelationStyle> m_relationStyle;
};

class NodeGroupStylePreset : public StylePreset
{
public:
    NodeGroupStylePreset();
    // Typed access spares callers a cast from the general style.
    const std::shared_ptr<NodeGroupStyle> &nodeGroupStyle() const { return m_nodeGroupStyle; }
    void updateImage(const ElementStyle *referenceStyle) override;
    void assignStyle(const ElementStyle *style) override;
    void writeToElement(pugi::xml_node element) const override;
    void readFromElement(pugi::xml_node element) override;

private:
    explicit NodeGroupStylePreset(const std::shared_ptr<NodeGroupStyle> &style);
    std::shared_ptr<NodeGroupStyle> m_nodeGroupStyle;
};
