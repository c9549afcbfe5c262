#pragma once

#include "core/model/elements/ContainedElement.h"
#include "core/styles/ElementStyleListener.h"
#include "core/text/StyledText.h"
#include "core/text/WordWrappableElement.h"

#include <QFont>
#include <QSizeF>

#include <memory>

class ElementStyle;
class TextStyle;
class WordWrapState;

// Process-wide switch written by the map view: automatic alignment follows the topic.
bool autoTextAlignment();
void setAutoTextAlignment(bool enabled);

// A label carried by a topic or a line. A label of a topic may be nested: it is then stacked
// inside the topic below its content instead of floating freely.
class MindMapText final : public ContainedElement,
                          public ElementStyleListener,
                          public WordWrappableElement
{
public:
    // Pending work bits.
    enum UpdateState : quint64 {
        UpdateSize = 0x1,
        UpdateFont = 0x2,
    };

    static std::shared_ptr<MindMapText> create(CompositeElement *container);
    ~MindMapText() override;

    int elementType() const override { return ElementTypeText; }
    bool isNestedLabel() const override { return m_nested; }
    // Only a label of a topic can be nested.
    void setNested(bool nested);
    void includeTextUpdateState(quint64 bits);
    void validateState() override;
    void updateDisplayText();
    QSizeF calcTextSize(const QString &string) const override;
    bool isEditing() const override { return m_editingState > 1; }
    void setEditingState(qint32 state);
    void setText(const QString &text, quint64 textFormat);
    qint32 alignment() const;
    void updateAlignment();
    void setFont(const QFont &font);
    unsigned fontEffects() const;
    // Font style bits: 1 bold, 2 italic.
    quint64 getFontStyle() const;
    double getFontSize() const;
    bool isEmpty() const { return m_displayText.length() == 0; }
    void setColor(const QColor &color) override;
    void clearStyleCustomization() override;
    void clearStyleCustomizationAspects(quint64 aspects) override;
    QColor resolvedFillColor() const;
    QColor resolvedTextColor() const;
    void styleChanged(ElementStyle *style) override;
    void textStyleChanged();
    void assignToStyle(TextStyle *style) const;
    // Only label styles are taken; other styles are ignored.
    void applyPreset(const ElementStyle *preset);
    QSizeF requiredSize() const { return m_size; }
    QRectF textBounds() const;
    QRectF bounds() const override;
    // Places a nested label in the topic's cell without notifying anyone.
    void alignInCell(qreal cellTop, qreal cellWidth);
    QSizeF minTextSize() const override { return m_minSize; }

    void applyWrappedText(const QString &text) override;
    bool isWordWrapping() const override { return m_wrapState != nullptr; }
    void wordWrappingStarted();
    void wordWrappingEnded();
    void setWrapWidth(int width);
    int maxWrapWidth() const;
    int minWrapWidth() const;

    // Until the map keeps a style sheet, whoever binds the label names the style its own style
    // inherits from (the map style's label style); the label's own settings are kept.
    void setParentStyle(std::shared_ptr<TextStyle> parentStyle);
    // Text colour used when no style sets one and the label belongs to no map; none until bound.
    void setSchemeTextColor(const QColor &color) { m_schemeTextColor = color; }

    const std::shared_ptr<TextStyle> &style() const { return m_style; }
    QString text() const override { return m_text; }
    quint64 textFormat() const { return m_textFormat; }
    const StyledText &displayText() const { return m_displayText; }
    QSizeF textSize() const override { return m_textSize; }
    QFont font() const { return m_font; }
    qint32 editingState() const { return m_editingState; }
    bool nested() const { return m_nested; }
    QSizeF size() const { return m_size; }
    QSizeF minSize() const { return m_minSize; }
    qreal requiredWidth() const { return m_requiredWidth; }
    quint64 updateState() const { return m_updateState; }
    // The alignment last applied to the display text.
    qint32 appliedAlignment() const { return m_alignment; }

private:
    explicit MindMapText(CompositeElement *container);
    qint32 computeAlignment() const;

    StyledText m_displayText;
    qint32 m_alignment = 1;
    std::unique_ptr<WordWrapState> m_wrapState;
    qreal m_requiredWidth = 0;
    quint64 m_updateState = 0;
    bool m_validatingState = false;
    QSizeF m_minSize;
    bool m_nested = false;
    qint32 m_editingState = 0;
    std::shared_ptr<TextStyle> m_style;
    QString m_text;
    quint64 m_textFormat = 0; // Markdown
    QFont m_font;
    QSizeF m_textSize;
    QSizeF m_size;
    QColor m_schemeTextColor;
};
