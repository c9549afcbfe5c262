/*
 * Declares the font section, which keeps the last loaded values beside the controls that show
 * them. The setters compare with those values to avoid needless control updates, while
 * getFontStyle reads the buttons directly.
 */
#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

class QComboBox;
class QLabel;
class QToolButton;
class SegmentedControl;

// The Style page's section for the font style bits, font size and text alignment of topics and
// labels.
class FontStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    // Lies outside the 0 to 15 that the four style bits can form, so the first load is not
    // mistaken for a repeat, even when it brings 0.
    static constexpr quint64 NoFontStyle = ~quint64(0);
    static constexpr int MinimumFontSize = 8;
    static constexpr int MaximumFontSize = 30;

    explicit FontStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;

    // These answer the values last loaded, which can lag behind a click until the next
    // updateWithSelected.
    quint64 fontStyle() const { return m_fontStyle; }
    qint64 fontSize() const { return m_fontSize; }
    qint32 textAlignment() const { return m_textAlignment; }
    // The bit set the style segments show: bold 1, italic 2, strike-through 4, underline 8.
    quint64 getFontStyle() const;
    void setFontStyle(quint64 fontStyle);
    void setFontSize(qint64 fontSize);
    void setTextAlignment(qint32 alignment);

    void fontStyleSegmentsClick();
    void fontSizeClick();
    void alignmentSegmentsClick();
    void defaultFontButtonClick();
    void defaultAlignmentButtonClick();

    SegmentedControl *fontStyleSegments() const { return m_fontStyleSegments; }
    QComboBox *fontSizePopup() const { return m_fontSizePopup; }
    SegmentedControl *alignmentSegments() const { return m_alignmentSegments; }
    QToolButton *defaultFontButton() const { return m_defaultFontButton; }
    QToolButton *defaultAlignmentButton() const { return m_defaultAlignmentButton; }

private:
    quint64 m_fontStyle = NoFontStyle;
    // Like the -1 below, a start value that no size in the popup's range equals.
    qint64 m_fontSize = -1;
    qint32 m_textAlignment = -1;
    // The controls are null until viewDidLoad creates them; as children of this widget they are
    // deleted with it.
    QLabel *m_fontLabel = nullptr;
    QToolButton *m_defaultFontButton = nullptr;
    SegmentedControl *m_fontStyleSegments = nullptr;
    QComboBox *m_fontSizePopup = nullptr;
    QToolButton *m_defaultAlignmentButton = nullptr;
    SegmentedControl *m_alignmentSegments = nullptr;
};
