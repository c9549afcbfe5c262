#pragma once

#include "core/styles/ElementStyle.h"
#include "core/styles/ElementStyleListener.h"

#include <QBrush>

#include <memory>

class NodeStyleBase;
class NodeStyleListener;
class PatternInfo;
class RelationStyle;
class RelationStyleBase;
class TextStyle;

// Customised-property bits of map styles.
enum MindMapStyleProp : quint64 {
    MindMapStylePropConnectionStyle = 0x01,
    MindMapStylePropBackgroundColor = 0x02,
    MindMapStylePropBackgroundPattern = 0x04,
    MindMapStylePropCheckboxColor = 0x08,
    MindMapStylePropNoteIndicatorColor = 0x10,
};

// The properties of a map as a whole and one style per element kind (topics, parent relations,
// cross-links, labels). It listens to its element styles and reports their changes as its own;
// a change of the topic style also goes to the node-style listener, which hears first at the end
// of an update.
class MindMapStyleBase : public ElementStyle, public ElementStyleListener
{
public:
    ~MindMapStyleBase() override;

    bool isPropDefined(quint64 mask) const override;
    virtual void nodeStyleChanged();
    void styleChanged(ElementStyle *style) override;
    void setUpdating(bool updating) override;
    // Restores the map properties without signalling them, then resets the element styles.
    virtual void reset();
    virtual void clearElementCustomization();
    virtual void assign(const MindMapStyleBase *style);
    virtual bool equals(const MindMapStyleBase *style) const;

    virtual qint32 connectionStyle() const;
    virtual void setConnectionStyle(qint32 connectionStyle);
    // White when nothing in the chain defines one.
    virtual QColor backgroundColor() const;
    virtual void setBackgroundColor(const QColor &color);
    virtual std::shared_ptr<PatternInfo> backgroundPattern() const;
    virtual void setBackgroundPattern(const std::shared_ptr<PatternInfo> &pattern);
    // A background colour customised here hides any pattern.
    virtual bool useBackgroundPattern() const;
    // The brush that tiles the pattern when one is used, else the background colour.
    virtual QBrush backgroundFillColor() const;
    // One solid colour for the background: the pattern's average colour when one is used.
    virtual QColor effectiveBackgroundColor() const;
    // The shared clear colour when nothing in the chain defines one.
    virtual QColor checkboxColor() const;
    virtual void setCheckboxColor(const QColor &color);
    // True when checkboxes take the topic's colours.
    virtual bool tintedCheckboxColor() const;
    virtual QColor noteIndicatorColor() const;
    virtual void setNoteIndicatorColor(const QColor &color);
    virtual bool tintedNoteIndicatorColor() const;
    virtual const std::shared_ptr<MindMapStyleBase> &parentStyle() const;
    virtual const std::shared_ptr<RelationStyle> &crossLinkStyle() const;
    virtual const std::shared_ptr<TextStyle> &textStyle() const;
    virtual NodeStyleListener *nodeStyleListener() const;
    // Not owned.
    virtual void setNodeStyleListener(NodeStyleListener *listener);

    // The values as this style stores them, without inheritance, defaults or a colour scheme:
    // what files keep for customised properties.
    qint32 storedConnectionStyle() const { return m_connectionStyle; }
    QColor storedBackgroundColor() const { return m_backgroundColor; }
    const std::shared_ptr<PatternInfo> &storedBackgroundPattern() const
    {
        return m_backgroundPattern;
    }
    QColor storedCheckboxColor() const { return m_checkboxColor; }
    QColor storedNoteIndicatorColor() const { return m_noteIndicatorColor; }

    const std::shared_ptr<NodeStyleBase> &nodeStyleBase() const { return m_nodeStyleBase; }
    const std::shared_ptr<RelationStyleBase> &parentRelationStyleBase() const
    {
        return m_parentRelationStyleBase;
    }

protected:
    explicit MindMapStyleBase(std::shared_ptr<MindMapStyleBase> parentStyle);
    // The rest of the construction, run by the factories once the object is complete: creates the
    // element styles, derives the cross-link line and listens to all four.
    void initialize();
    virtual void initElementStyles() { }
    void deriveCrossLinkStyle();

    qint32 m_connectionStyle = 0;
    QColor m_backgroundColor;
    std::shared_ptr<PatternInfo> m_backgroundPattern;
    QColor m_checkboxColor;
    QColor m_noteIndicatorColor;
    NodeStyleListener *m_nodeStyleListener = nullptr;
    bool m_nodeStyleChanged = false;
    std::shared_ptr<MindMapStyleBase> m_parentStyle;
    std::shared_ptr<NodeStyleBase> m_nodeStyleBase;
    std::shared_ptr<RelationStyleBase> m_parentRelationStyleBase;
    std::shared_ptr<RelationStyle> m_crossLinkStyle;
    std::shared_ptr<TextStyle> m_textStyle;
};
