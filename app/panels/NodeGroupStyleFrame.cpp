/*
 * Builds the group border editor and moves values between its controls and a NodeGroupStyle.
 * Loading copies the style into the controls and committing reads them back; in between, edits
 * live only in the controls and no style is touched. The two sliders have text labels beside them,
 * refreshed by the sliders' signals and by direct calls after construction and loading. Segment
 * positions double as the style's numeric codes, so the order in which the segments are built
 * matters.
 */
#include "app/panels/NodeGroupStyleFrame.h"

#include "app/controls/ColorWell.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "app/kit/ModelessPanelController.h"
#include "app/panels/StyleFrameKit.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int TransparentButtonSide = 22;

// Packs the widgets into one grid cell, side by side at their own width; the trailing stretch
// takes the spare room. The layout makes the new row their parent.
QWidget *rowOf(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

} // namespace

NodeGroupStyleFrame::NodeGroupStyleFrame(QWidget *parent)
    : QWidget(parent)
{
    QList<QImage> shapes;
    QStringList shapeTitles;
    // Segment n must show shape n, because load and commit pass the segment index straight through
    // as the border style. The line styles below follow the same rule.
    for (int shape = 0; shape < BorderShapeCount; ++shape) {
        shapes.append(groupBorderStyleImage(shape));
        shapeTitles.append(groupBorderStyleTitle(shape));
    }
    m_borderStyleSegments = StyleFrameKit::newSegments(this, shapes, shapeTitles);
    m_borderStyleSegments->setObjectName(QStringLiteral("borderStyleSegments"));
    QList<QImage> lines;
    QStringList lineTitles;
    for (int line = 0; line < LineStyleCount; ++line) {
        lines.append(lineStyleImage(line));
        lineTitles.append(lineStyleTitle(line));
    }
    m_strokeStyleSegments = StyleFrameKit::newSegments(this, lines, lineTitles);
    m_strokeStyleSegments->setObjectName(QStringLiteral("strokeStyleSegments"));

    m_borderStyleLabel = new QLabel(localized("node_style_border_style"), this);
    m_strokeStyleLabel = new QLabel(localized("relation_style_line_style"), this);
    m_borderWidthLabel = new QLabel(localized("node_style_border_width"), this);
    m_fillColorLabel = new QLabel(localized("node_style_fill_color"), this);
    m_strokeColorLabel = new QLabel(localized("node_style_stroke_color"), this);
    m_paddingLabel = new QLabel(localized("group_border_style_margin"), this);
    m_borderWidthValueLabel = new QLabel(this);
    m_borderWidthValueLabel->setMinimumWidth(40);
    m_paddingValueLabel = new QLabel(this);
    m_paddingValueLabel->setMinimumWidth(40);

    m_borderWidthSlider = new StyleFrameSlider(0.0, MaximumBorderWidth, this);
    m_borderWidthSlider->setObjectName(QStringLiteral("borderWidthSlider"));
    m_paddingSlider = new QSlider(Qt::Horizontal, this);
    m_paddingSlider->setObjectName(QStringLiteral("paddingSlider"));
    // QSlider clamps to this range, so a style with a padding of 50 shows as 40, and a commit then
    // writes 40.
    m_paddingSlider->setRange(MinimumPadding, MaximumPadding);
    m_paddingSlider->setPageStep(4);
    m_paddingSlider->setMinimumWidth(140);

    m_fillColorWell = new ColorWell(this);
    m_fillColorWell->setObjectName(QStringLiteral("fillColorWell"));
    m_fillColorWell->setSupportsAlpha(true);
    m_strokeColorWell = new ColorWell(this);
    m_strokeColorWell->setObjectName(QStringLiteral("strokeColorWell"));
    m_strokeColorWell->setSupportsAlpha(false);
    m_transparentButton = new QToolButton(this);
    m_transparentButton->setObjectName(QStringLiteral("transparentButton"));
    m_transparentButton->setFixedSize(TransparentButtonSide, TransparentButtonSide);
    m_transparentButton->setFocusPolicy(Qt::NoFocus);
    // 22 - 8 gives a 14 pixel icon, which leaves 4 pixels on each side inside the fixed button.
    const int side = TransparentButtonSide - 8;
    m_transparentButton->setIcon(
        QIcon(QPixmap::fromImage(transparentColorButtonImage(side, side))));
    m_transparentButton->setIconSize(QSize(side, side));
    m_transparentButton->setToolTip(localized("color_make_transparent"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(2, 1);
    // A label and its control share a row: the counter moves on only with the second widget of
    // each pair. After six pairs it is 6, and that empty row gets the stretch, which keeps the
    // controls together at the top.
    int row = 0;
    grid->addWidget(m_borderStyleLabel, row, 0);
    grid->addWidget(m_borderStyleSegments, row++, 1, Qt::AlignLeft);
    grid->addWidget(m_strokeStyleLabel, row, 0);
    grid->addWidget(m_strokeStyleSegments, row++, 1, Qt::AlignLeft);
    grid->addWidget(m_borderWidthLabel, row, 0);
    grid->addWidget(rowOf(this, {m_borderWidthSlider, m_borderWidthValueLabel}), row++, 1);
    grid->addWidget(m_fillColorLabel, row, 0);
    grid->addWidget(rowOf(this, {m_fillColorWell, m_transparentButton}), row++, 1);
    grid->addWidget(m_strokeColorLabel, row, 0);
    grid->addWidget(m_strokeColorWell, row++, 1, Qt::AlignLeft);
    grid->addWidget(m_paddingLabel, row, 0);
    grid->addWidget(rowOf(this, {m_paddingSlider, m_paddingValueLabel}), row++, 1);
    grid->setRowStretch(row, 1);

    connect(m_borderWidthSlider, &QSlider::valueChanged, this, [this] { borderWidthSelected(); });
    connect(m_paddingSlider, &QSlider::valueChanged, this, [this] { paddingSelected(); });
    connect(m_transparentButton, &QToolButton::clicked, this,
            [this] { transparentButtonClicked(); });
    updateButtonImagePositions(this, true);
    // The labels have no text yet, and a slider sends valueChanged only when its value changes, so
    // both are filled by hand once.
    borderWidthSelected();
    paddingSelected();
    adjustSize();
}

// A null style leaves the controls as they are.
void NodeGroupStyleFrame::loadFromNodeGroupStyle(const NodeGroupStyle *style)
{
    if (!style)
        return;
    m_borderStyleSegments->setSelectedSegment(style->borderStyle());
    m_strokeStyleSegments->setSelectedSegment(style->strokeStyle());
    m_borderWidthSlider->setDoubleValue(style->borderWidth());
    m_fillColorWell->setColor(style->fillColor());
    m_strokeColorWell->setColor(style->strokeColor());
    // The slider holds whole numbers and the cast drops the fraction toward zero: 7.8 becomes 7
    // and -3.5 becomes -3.
    m_paddingSlider->setValue(int(style->padding()));
    // Called directly because a slider that already had the loaded value sends no signal.
    borderWidthSelected();
    paddingSelected();
}

void NodeGroupStyleFrame::commitToNodeGroupStyle(NodeGroupStyle *style) const
{
    if (!style)
        return;
    style->beginUpdate();
    // A negative index, as for no selected segment, is written as style 0.
    style->setBorderStyle(std::max(0, m_borderStyleSegments->selectedSegment()));
    style->setStrokeStyle(std::max(0, m_strokeStyleSegments->selectedSegment()));
    style->setBorderWidth(m_borderWidthSlider->doubleValue());
    const QColor fill = m_fillColorWell->color();
    // Only a fully opaque colour counts as a fill. An alpha of 254 out of 255 is about 0.996,
    // below 1.0, so the clear colour is stored instead; an invalid colour ends the same way.
    const bool opaque = fill.isValid() && !isNormalizedClearColor(fill) && fill.alphaF() >= 1.0;
    style->setFillColor(opaque ? fill : normalizedClearColor());
    style->setStrokeColor(m_strokeColorWell->color());
    style->setPadding(m_paddingSlider->value());
    style->endUpdate();
}

// Reads doubleValue because the integer carried by QSlider's valueChanged is not the width itself;
// the connection drops that argument.
void NodeGroupStyleFrame::borderWidthSelected()
{
    m_borderWidthValueLabel->setText(
        StyleFrameKit::numberTitle(m_borderWidthSlider->doubleValue(), 2));
}

void NodeGroupStyleFrame::paddingSelected()
{
    m_paddingValueLabel->setText(QString::number(m_paddingSlider->value()));
}

// Changes only the well. The clear colour reaches a style at the next commit, where it fails the
// opaque test and is stored as no fill.
void NodeGroupStyleFrame::transparentButtonClicked()
{
    m_fillColorWell->deactivate();
    m_fillColorWell->setColor(normalizedClearColor());
}
