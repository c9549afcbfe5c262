#pragma once

#include "app/panels/BaseTextStyleFrame.h"

class NodeStyle;
class StyleFrameSlider;

// The editor of a topic style: the text rows plus border shape, border width, stroke style and
// stroke colour.
class NodeStyleFrame : public BaseTextStyleFrame
{
    Q_OBJECT

public:
    static constexpr int BorderShapeCount = 12;
    static constexpr int LineStyleCount = 4;
    static constexpr double MaximumBorderWidth = 20.0;

    explicit NodeStyleFrame(QWidget *parent = nullptr);

    void attributesChanged() override;
    void loadFromNodeStyle(const NodeStyle *style);
    void commitToNodeStyle(NodeStyle *style);
    // The slider's value to the nearest quarter point.
    double getBorderWidth() const;
    // For styles that define every property: alignment, border shape and stroke style are always
    // written, and their check boxes become plain captions. Runs once.
    void makeImplicitCustomProps();

    void strokeColorSelected();
    void borderStyleSelected();
    void strokeStyleSelected();
    void borderWidthSelected();

    QCheckBox *borderStyleCheck() const { return m_borderStyleCheck; }
    SegmentedControl *borderStyleSegments() const { return m_borderStyleSegments; }
    QCheckBox *borderWidthCheck() const { return m_borderWidthCheck; }
    StyleFrameSlider *borderWidthSlider() const { return m_borderWidthSlider; }
    QLabel *borderWidthLabel() const { return m_borderWidthLabel; }
    QCheckBox *strokeStyleCheck() const { return m_strokeStyleCheck; }
    SegmentedControl *strokeStyleSegments() const { return m_strokeStyleSegments; }
    QCheckBox *strokeColorCheck() const { return m_strokeColorCheck; }
    ColorWell *strokeColorWell() const { return m_strokeColorWell; }

protected:
    void loadView() override;
    void localizeControls() override;

private:
    QCheckBox *m_borderStyleCheck = nullptr;
    SegmentedControl *m_borderStyleSegments = nullptr;
    QCheckBox *m_borderWidthCheck = nullptr;
    StyleFrameSlider *m_borderWidthSlider = nullptr;
    QLabel *m_borderWidthLabel = nullptr;
    QCheckBox *m_strokeStyleCheck = nullptr;
    SegmentedControl *m_strokeStyleSegments = nullptr;
    QLabel *m_colorsLabel = nullptr;
    QCheckBox *m_strokeColorCheck = nullptr;
    ColorWell *m_strokeColorWell = nullptr;
    bool m_implicitCustomProps = false;
};
