/*
 * Builds the editor rows for a node's border and stroke on top of the inherited text rows, and
 * copies them to and from a NodeStyle. Each of the four properties added here pairs a check box,
 * which says whether the style customizes it, with a control that holds the value.
 * loadFromNodeStyle fills both, changes to a value control reach userEdited with the matching box,
 * and commitToNodeStyle writes flags and values back. makeImplicitCustomProps switches to a mode
 * in which some properties are written whatever their boxes say.
 */
#include "app/panels/NodeStyleFrame.h"

#include "app/controls/ColorWell.h"
#include "app/controls/StyleInspectorSubViewController.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/UIStylingUtils.h"
#include "app/panels/StyleFrameKit.h"
#include "core/styles/NodeStyle.h"
#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include <cmath>

NodeStyleFrame::NodeStyleFrame(QWidget *parent)
    : BaseTextStyleFrame(parent)
{
    m_borderStyleCheck = new QCheckBox(this);
    m_borderStyleCheck->setObjectName(QStringLiteral("borderStyleCheck"));
    m_borderWidthCheck = new QCheckBox(this);
    m_borderWidthCheck->setObjectName(QStringLiteral("borderWidthCheck"));
    m_strokeStyleCheck = new QCheckBox(this);
    m_strokeStyleCheck->setObjectName(QStringLiteral("strokeStyleCheck"));
    m_strokeColorCheck = new QCheckBox(this);
    m_strokeColorCheck->setObjectName(QStringLiteral("strokeColorCheck"));
    m_borderStyleSegments = new SegmentedControl(this);
    m_borderStyleSegments->setObjectName(QStringLiteral("borderStyleSegments"));
    m_borderStyleSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_strokeStyleSegments = new SegmentedControl(this);
    m_strokeStyleSegments->setObjectName(QStringLiteral("strokeStyleSegments"));
    m_strokeStyleSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_borderWidthSlider = new StyleFrameSlider(0.0, MaximumBorderWidth, this);
    m_borderWidthSlider->setObjectName(QStringLiteral("borderWidthSlider"));
    m_borderWidthLabel = new QLabel(this);
    m_borderWidthLabel->setMinimumWidth(40);
    m_colorsLabel = new QLabel(this);
    QFont bold = m_colorsLabel->font();
    bold.setBold(true);
    m_colorsLabel->setFont(bold);
    m_strokeColorWell = new ColorWell(this);
    m_strokeColorWell->setObjectName(QStringLiteral("strokeColorWell"));

    // addStyleRows and addColorRows hand back the row to go on from, so one counter runs through
    // the whole grid. A new line must advance it, or the next line lands in the same cells.
    int row = addStyleRows(m_grid, 0);
    m_grid->addWidget(m_borderStyleCheck, row, 0);
    m_grid->addWidget(m_borderStyleSegments, row++, 1, 1, 2, Qt::AlignLeft);
    m_grid->addWidget(m_borderWidthCheck, row, 0);
    m_grid->addWidget(rowOf(this, {m_borderWidthSlider, m_borderWidthLabel}), row++, 1);
    m_grid->addWidget(m_strokeStyleCheck, row, 0);
    m_grid->addWidget(m_strokeStyleSegments, row++, 1, Qt::AlignLeft);
    m_grid->addWidget(m_colorsLabel, row++, 0, 1, 3);
    row = addColorRows(m_grid, row);
    m_grid->addWidget(m_strokeColorCheck, row, 0);
    m_grid->addWidget(m_strokeColorWell, row++, 1, Qt::AlignLeft);
    addFontRows(m_grid, row);

    // loadView uses the controls without null checks, so it has to come after their creation.
    // Called from a constructor, it runs this class's version even if a subclass overrides it.
    loadView();
}

void NodeStyleFrame::loadView()
{
    BaseTextStyleFrame::loadView();
    m_borderStyleSegments->setSegmentCount(BorderShapeCount);
    // The segment index is the border style's number: loadFromNodeStyle selects by it and
    // commitToNodeStyle stores it. Reordering the segments would change which shape a click
    // writes.
    for (int shape = 0; shape < BorderShapeCount; ++shape) {
        m_borderStyleSegments->setImage(QIcon(QPixmap::fromImage(nodeBorderStyleImage(shape))),
                                        shape);
        m_borderStyleSegments->setToolTip(nodeBorderStyleTitle(shape), shape);
    }
    m_strokeStyleSegments->setSegmentCount(LineStyleCount);
    for (int line = 0; line < LineStyleCount; ++line) {
        m_strokeStyleSegments->setImage(QIcon(QPixmap::fromImage(lineStyleImage(line))), line);
        m_strokeStyleSegments->setToolTip(lineStyleTitle(line), line);
    }
    UIStylingUtils::applyDefaultSegmentedControlWidths(m_borderStyleSegments);
    UIStylingUtils::applyDefaultSegmentedControlWidths(m_strokeStyleSegments);
    m_strokeColorWell->setSupportsAlpha(false);

    connect(m_strokeColorWell, &ColorWell::colorSelected, this, [this] { strokeColorSelected(); });
    connect(m_borderStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { borderStyleSelected(); });
    connect(m_strokeStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { strokeStyleSelected(); });
    // valueChanged also fires when code moves the slider, unlike clicked on the check boxes, so
    // loading a style reaches borderWidthSelected too.
    connect(m_borderWidthSlider, &QSlider::valueChanged, this, [this] { borderWidthSelected(); });
    for (QCheckBox *box :
         {m_borderStyleCheck, m_borderWidthCheck, m_strokeStyleCheck, m_strokeColorCheck})
        connect(box, &QCheckBox::clicked, this, [this] { checkBoxClicked(); });
    adjustSize();
}

void NodeStyleFrame::localizeControls()
{
    BaseTextStyleFrame::localizeControls();
    m_borderStyleCheck->setText(localized("node_style_custom_border_style"));
    m_strokeStyleCheck->setText(localized("rel_style_frame_line_style"));
    m_borderWidthCheck->setText(localized("node_style_custom_border_width"));
    m_colorsLabel->setText(localized("node_style_colors"));
    m_strokeColorCheck->setText(localized("node_style_custom_stroke_color"));
}

void NodeStyleFrame::attributesChanged()
{
    if (m_trackDocumentChanges)
        StyleFrameKit::markWindowEdited(this);
}

void NodeStyleFrame::loadFromNodeStyle(const NodeStyle *style)
{
    if (!style)
        return;
    loadFromITextStyle(style);
    // The guard lives to the end of the method, so it covers the slider's signal and the closing
    // borderWidthSelected call, both of which end in userEdited.
    LoadingGuard guard(m_loading);
    setCheckBox(m_strokeColorCheck, style->isPropCustomized(NodeStylePropStrokeColor));
    const QColor stroke = style->strokeColor();
    // An invalid stroke colour is shown as mid grey. That grey is written to a style only if the
    // check box is on at commit.
    m_strokeColorWell->setColor(stroke.isValid() ? stroke : QColor::fromRgbF(0.5, 0.5, 0.5));
    setCheckBox(m_borderStyleCheck, style->isPropCustomized(NodeStylePropBorderStyle));
    m_borderStyleSegments->setSelectedSegment(int(style->borderStyle()));
    setCheckBox(m_strokeStyleCheck, style->isPropCustomized(NodeStylePropStrokeStyle));
    m_strokeStyleSegments->setSelectedSegment(style->strokeStyle());
    setCheckBox(m_borderWidthCheck, style->isPropCustomized(NodeStylePropBorderWidth));
    m_borderWidthSlider->setDoubleValue(style->borderWidth());
    // The slider signals only a real change. If it already stands at 0 and the style's width is 0,
    // the label would keep its old text without this call.
    borderWidthSelected();
}

void NodeStyleFrame::commitToNodeStyle(NodeStyle *style)
{
    if (!style)
        return;
    // The alignment row is inherited and has no flag of its own here, so in implicit mode its box
    // is checked before commitToITextStyle takes over.
    if (m_implicitCustomProps)
        setCheckBox(m_alignmentCheck, true);
    commitToITextStyle(style);

    const bool stroke = m_strokeColorCheck->isChecked();
    style->setPropCustomized(NodeStylePropStrokeColor, stroke);
    // An unchecked box resets the colour to an invalid QColor. The three properties below write no
    // value at all when they are not customized.
    style->setStrokeColor(stroke ? m_strokeColorWell->color() : QColor());

    const bool borderStyle = m_implicitCustomProps || m_borderStyleCheck->isChecked();
    style->setPropCustomized(NodeStylePropBorderStyle, borderStyle);
    // A negative index means no segment is selected. The cast to quint64 would turn it into a huge
    // number, so no shape is written then.
    if (borderStyle && m_borderStyleSegments->selectedSegment() >= 0)
        style->setBorderStyle(quint64(m_borderStyleSegments->selectedSegment()));

    const bool strokeStyle = m_implicitCustomProps || m_strokeStyleCheck->isChecked();
    style->setPropCustomized(NodeStylePropStrokeStyle, strokeStyle);
    if (strokeStyle && m_strokeStyleSegments->selectedSegment() >= 0)
        style->setStrokeStyle(m_strokeStyleSegments->selectedSegment());

    const bool borderWidth = m_borderWidthCheck->isChecked();
    style->setPropCustomized(NodeStylePropBorderWidth, borderWidth);
    if (borderWidth)
        style->setBorderWidth(getBorderWidth());
}

double NodeStyleFrame::getBorderWidth() const
{
    // Scaling by 4, rounding and dividing back gives quarter steps: 1.3 becomes 5.2, then 5, then
    // 1.25. Halves round away from zero, so 1.125 gives 1.25.
    return std::round(m_borderWidthSlider->doubleValue() * 4) / 4;
}

void NodeStyleFrame::makeImplicitCustomProps()
{
    if (m_implicitCustomProps)
        return;
    // commitToNodeStyle tests this flag beside the boxes. The box objects must outlive their
    // replacement by captions, because loading and committing still call setCheckBox on them.
    // Border width and stroke colour keep their boxes and stay optional.
    m_implicitCustomProps = true;
    StyleFrameKit::replaceCheckboxWithLabel(m_alignmentCheck,
                                            localized("node_style_text_alignment"));
    StyleFrameKit::replaceCheckboxWithLabel(m_borderStyleCheck,
                                            localized("node_style_border_style"));
    StyleFrameKit::replaceCheckboxWithLabel(m_strokeStyleCheck,
                                            localized("relation_style_line_style"));
}

void NodeStyleFrame::strokeColorSelected()
{
    userEdited(m_strokeColorCheck);
}

void NodeStyleFrame::borderStyleSelected()
{
    userEdited(m_borderStyleCheck);
}

void NodeStyleFrame::strokeStyleSelected()
{
    userEdited(m_strokeStyleCheck);
}

void NodeStyleFrame::borderWidthSelected()
{
    // Shows the rounded width, the number commitToNodeStyle stores, rather than the slider's raw
    // position.
    m_borderWidthLabel->setText(StyleFrameKit::numberTitle(getBorderWidth(), 2));
    userEdited(m_borderWidthCheck);
}
