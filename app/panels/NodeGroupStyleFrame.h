#pragma once

#include <QWidget>

class ColorWell;
class NodeGroupStyle;
class QGridLayout;
class QLabel;
class QSlider;
class QToolButton;
class SegmentedControl;
class StyleFrameSlider;

// The editor of a group border: shape, line style, width, fill and stroke colours and padding.
// Group styles set every property, so there are no check boxes: a load shows every value and a
// commit writes every value.
class NodeGroupStyleFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BorderShapeCount = 8;
    static constexpr int LineStyleCount = 4;
    static constexpr double MaximumBorderWidth = 20.0;
    static constexpr int MinimumPadding = -4;
    static constexpr int MaximumPadding = 40;

    explicit NodeGroupStyleFrame(QWidget *parent = nullptr);

    void loadFromNodeGroupStyle(const NodeGroupStyle *style);
    // All six values in one update of the style; a fill that is not opaque leaves the group
    // unfilled.
    void commitToNodeGroupStyle(NodeGroupStyle *style) const;

    void borderWidthSelected();
    void paddingSelected();
    void transparentButtonClicked();

    SegmentedControl *borderStyleSegments() const { return m_borderStyleSegments; }
    SegmentedControl *strokeStyleSegments() const { return m_strokeStyleSegments; }
    StyleFrameSlider *borderWidthSlider() const { return m_borderWidthSlider; }
    QLabel *borderWidthValueLabel() const { return m_borderWidthValueLabel; }
    ColorWell *fillColorWell() const { return m_fillColorWell; }
    QToolButton *transparentButton() const { return m_transparentButton; }
    QSlider *paddingSlider() const { return m_paddingSlider; }
    QLabel *paddingValueLabel() const { return m_paddingValueLabel; }

private:
    SegmentedControl *m_borderStyleSegments = nullptr;
    QLabel *m_borderStyleLabel = nullptr;
    SegmentedControl *m_strokeStyleSegments = nullptr;
    QLabel *m_strokeStyleLabel = nullptr;
    StyleFrameSlider *m_borderWidthSlider = nullptr;
    QLabel *m_borderWidthLabel = nullptr;
    QLabel *m_borderWidthValueLabel = nullptr;
    ColorWell *m_fillColorWell = nullptr;
    QLabel *m_fillColorLabel = nullptr;
    QToolButton *m_transparentButton = nullptr;
    ColorWell *m_strokeColorWell = nullptr;
    QLabel *m_strokeColorLabel = nullptr;
    QSlider *m_paddingSlider = nullptr;
    QLabel *m_paddingLabel = nullptr;
    QLabel *m_paddingValueLabel = nullptr;
};
