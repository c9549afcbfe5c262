/*
 * Builds the panel that edits one relation style and moves values between its widgets and that
 * style. The constructor creates and lays out the widgets, then loadView() fills the menus and
 * connects the signals. loadFromRelationStyle() copies a style into the widgets, and
 * commitToRelationStyle() writes them back; between the two, edits live only in the widgets. A
 * change to a control goes through userEdited(), which ticks the property's check box and reports
 * the change, unless a load is in progress.
 */
#include "app/panels/RelationStyleFrame.h"

#include "app/controls/ColorWell.h"
#include "app/controls/StyleInspectorSubViewController.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/UIStylingUtils.h"
#include "app/kit/ModelessPanelController.h"
#include "app/panels/StyleFrameKit.h"
#include "core/styles/RelationStyle.h"
#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace {

// Finds the item by its data rather than its position. An unknown tag gives index -1, which leaves
// the popup without a current item, and commitToRelationStyle() then leaves that value of the
// style alone.
void selectItemWithTag(QComboBox *popup, qint64 tag)
{
    popup->setCurrentIndex(popup->findData(int(tag)));
}

} // namespace

RelationStyleFrame::RelationStyleFrame(QWidget *parent)
    : QWidget(parent)
{
    // The object name matters beyond lookup: replaceCheckboxWithLabel() builds the caption's name
    // from it, so "lineStyleCheck" gives "lineStyleCheckCaption".
    const auto check = [this](const char *name) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    m_lineStyleCheck = check("lineStyleCheck");
    m_lineWidthCheck = check("lineWidthCheck");
    m_pathStyleCheck = check("pathStyleCheck");
    m_sourceArrowStyleCheck = check("sourceArrowStyleCheck");
    m_targetArrowStyleCheck = check("targetArrowStyleCheck");
    m_colorCheck = check("colorCheck");
    m_lineStylePopup = new QComboBox(this);
    m_lineStylePopup->setObjectName(QStringLiteral("lineStylePopup"));
    m_sourceArrowPopup = new QComboBox(this);
    m_sourceArrowPopup->setObjectName(QStringLiteral("sourceArrowPopup"));
    m_targetArrowPopup = new QComboBox(this);
    m_targetArrowPopup->setObjectName(QStringLiteral("targetArrowPopup"));
    m_lineWidthSlider = new StyleFrameSlider(0.0, MaximumLineWidth, this);
    m_lineWidthSlider->setObjectName(QStringLiteral("lineWidthSlider"));
    m_lineWidthLabel = new QLabel(this);
    // Reserves room for the text, so that the slider beside it need not shrink when "9.5" becomes
    // "10.0".
    m_lineWidthLabel->setMinimumWidth(40);
    m_pathStyleSegments = new SegmentedControl(this);
    m_pathStyleSegments->setObjectName(QStringLiteral("pathStyleSegments"));
    m_pathStyleSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_colorWell = new ColorWell(this);
    m_colorWell->setObjectName(QStringLiteral("colorWell"));

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 8, 12, 8);
    m_grid->setHorizontalSpacing(12);
    // The empty column 2 takes the spare width, which keeps the check boxes and their controls
    // together on the left.
    m_grid->setColumnStretch(2, 1);
    // The row advances only with the second widget of each pair, so a check box and its control
    // share a row.
    int row = 0;
    m_grid->addWidget(m_lineStyleCheck, row, 0);
    m_grid->addWidget(m_lineStylePopup, row++, 1, Qt::AlignLeft);
    m_grid->addWidget(m_lineWidthCheck, row, 0);
    // The slider and its label share one grid cell through this container, since the grid has a
    // single column for controls.
    auto *widthRow = new QWidget(this);
    auto *widthLayout = new QHBoxLayout(widthRow);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    widthLayout->addWidget(m_lineWidthSlider);
    widthLayout->addWidget(m_lineWidthLabel);
    m_grid->addWidget(widthRow, row++, 1);
    m_grid->addWidget(m_pathStyleCheck, row, 0);
    m_grid->addWidget(m_pathStyleSegments, row++, 1, Qt::AlignLeft);
    m_grid->addWidget(m_sourceArrowStyleCheck, row, 0);
    m_grid->addWidget(m_sourceArrowPopup, row++, 1, Qt::AlignLeft);
    m_grid->addWidget(m_targetArrowStyleCheck, row, 0);
    m_grid->addWidget(m_targetArrowPopup, row++, 1, Qt::AlignLeft);
    m_grid->addWidget(m_colorCheck, row, 0);
    m_grid->addWidget(m_colorWell, row++, 1, Qt::AlignLeft);
    // After six pairs the row is 6, an empty one that takes the spare height and keeps the
    // controls at the top.
    m_grid->setRowStretch(row, 1);

    // Comes last because loadView() uses the widgets created above and sizes the frame to the
    // finished layout.
    loadView();
}

// Fills the menus before connecting any signal, so that adding the items runs no edit handler.
void RelationStyleFrame::loadView()
{
    // The item's data is the style's own number for the line: selectItemWithTag() searches for it
    // on load and the commit reads it back.
    for (int line = 0; line < LineStyleCount; ++line)
        m_lineStylePopup->addItem(QIcon(QPixmap::fromImage(relationLineStyleImage(line))),
                                  relationLineStyleTitle(line), line);
    // Both arrow menus hold the same values in the same order; only the flag given to the picture
    // differs between the source and the target end.
    for (int arrow = 0; arrow < ArrowStyleCount; ++arrow) {
        m_sourceArrowPopup->addItem(QIcon(QPixmap::fromImage(arrowStyleImage(arrow, true))),
                                    arrowStyleTitle(arrow), arrow);
        m_targetArrowPopup->addItem(QIcon(QPixmap::fromImage(arrowStyleImage(arrow, false))),
                                    arrowStyleTitle(arrow), arrow);
    }
    m_pathStyleSegments->setSegmentCount(PathStyleCount);
    // Segments carry no data, so a segment's index is itself the path style, 0 to PathStyleCount -
    // 1. Changing their order would change the values that are stored.
    for (int path = 0; path < PathStyleCount; ++path) {
        m_pathStyleSegments->setToolTip(relationPathStyleTitle(path), path);
        m_pathStyleSegments->setImage(QIcon(QPixmap::fromImage(relationPathStyleImage(path))),
                                      path);
    }
    UIStylingUtils::applyDefaultSegmentedControlWidths(m_pathStyleSegments);

    m_lineStyleCheck->setText(localized("rel_style_frame_line_style"));
    m_lineWidthCheck->setText(localized("rel_style_frame_line_width"));
    m_sourceArrowStyleCheck->setText(localized("rel_style_frame_source_arrow"));
    m_targetArrowStyleCheck->setText(localized("rel_style_frame_target_arrow"));
    m_pathStyleCheck->setText(localized("rel_style_frame_path_style"));
    m_colorCheck->setText(localized("relation_style_custom_color"));
    m_colorWell->setSupportsAlpha(false);

    // QComboBox::activated comes only from a choice by the user, so setting the current index
    // during a load does not reach these handlers.
    connect(m_lineStylePopup, &QComboBox::activated, this, [this] { lineStyleSelected(); });
    connect(m_sourceArrowPopup, &QComboBox::activated, this,
            [this] { sourceArrowStyleSelected(); });
    connect(m_targetArrowPopup, &QComboBox::activated, this,
            [this] { targetArrowStyleSelected(); });
    connect(m_pathStyleSegments, &SegmentedControl::segmentClicked, this,
            [this] { pathStyleSelected(); });
    connect(m_colorWell, &ColorWell::colorSelected, this, [this] { colorSelected(); });
    // Unlike the popups' signal, valueChanged also fires when the code sets the value. The loading
    // check in userEdited() is what keeps a load from counting as an edit.
    connect(m_lineWidthSlider, &QSlider::valueChanged, this, [this] { lineWidthSelected(); });
    // Uses clicked rather than toggled, because setCheckBox() changes the boxes from code and that
    // must not count as a click.
    for (QCheckBox *box : {m_lineStyleCheck, m_lineWidthCheck, m_pathStyleCheck,
                           m_sourceArrowStyleCheck, m_targetArrowStyleCheck, m_colorCheck})
        connect(box, &QCheckBox::clicked, this, [this] { checkBoxClicked(); });

    updateButtonImagePositions(this, true);
    adjustSize();
}

// Shows the style's values, whether customized or not, and ticks the boxes of the customized
// properties. A null style leaves the widgets as they were.
void RelationStyleFrame::loadFromRelationStyle(const RelationStyle *style)
{
    if (!style)
        return;
    // Has to stay in scope for the whole function: the slider's signal and the direct call below
    // both reach userEdited(), which would otherwise tick the width box and report an edit.
    LoadingGuard guard(m_loading);
    setCheckBox(m_sourceArrowStyleCheck, style->isPropCustomized(RelationStylePropSourceArrow));
    selectItemWithTag(m_sourceArrowPopup, style->sourceArrowStyle());
    setCheckBox(m_targetArrowStyleCheck, style->isPropCustomized(RelationStylePropTargetArrow));
    selectItemWithTag(m_targetArrowPopup, style->targetArrowStyle());
    setCheckBox(m_pathStyleCheck, style->isPropCustomized(RelationStylePropPathStyle));
    m_pathStyleSegments->setSelectedSegment(style->relationPathStyle());
    setCheckBox(m_lineStyleCheck, style->isPropCustomized(RelationStylePropLineStyle));
    selectItemWithTag(m_lineStylePopup, style->lineStyle());
    setCheckBox(m_lineWidthCheck, style->isPropCustomized(RelationStylePropLineWidth));
    m_lineWidthSlider->setDoubleValue(style->lineWidth());
    // The slider signals only when its value changes. On a new frame it stands at 0, so loading a
    // width of 0 would leave the label empty without this call.
    lineWidthSelected();
    setCheckBox(m_colorCheck, style->isPropCustomized(RelationStylePropColor));
    // A style without a colour of its own shows a dark grey, 85 of 255 in each channel. It is only
    // a display value unless the colour box is ticked at commit.
    const QColor color = style->color();
    m_colorWell->setColor(color.isValid() ? color : QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
}

// Writes each property's customized flag first, then its value if the flag is on. Values of
// properties that are not customized are left untouched, except the colour, which is cleared.
void RelationStyleFrame::commitToRelationStyle(RelationStyle *style)
{
    if (!style)
        return;
    const bool sourceArrow = m_implicitCustomProps || m_sourceArrowStyleCheck->isChecked();
    style->setPropCustomized(RelationStylePropSourceArrow, sourceArrow);
    // Without a current item, currentData() would convert to 0 and overwrite the style with the
    // first arrow; the index check keeps the old value instead.
    if (sourceArrow && m_sourceArrowPopup->currentIndex() >= 0)
        style->setSourceArrowStyle(m_sourceArrowPopup->currentData().toInt());

    const bool targetArrow = m_implicitCustomProps || m_targetArrowStyleCheck->isChecked();
    style->setPropCustomized(RelationStylePropTargetArrow, targetArrow);
    if (targetArrow && m_targetArrowPopup->currentIndex() >= 0)
        style->setTargetArrowStyle(m_targetArrowPopup->currentData().toInt());

    const bool pathStyle = m_implicitCustomProps || m_pathStyleCheck->isChecked();
    style->setPropCustomized(RelationStylePropPathStyle, pathStyle);
    if (pathStyle && m_pathStyleSegments->selectedSegment() >= 0)
        style->setRelationPathStyle(m_pathStyleSegments->selectedSegment());

    const bool lineStyle = m_implicitCustomProps || m_lineStyleCheck->isChecked();
    style->setPropCustomized(RelationStylePropLineStyle, lineStyle);
    if (lineStyle && m_lineStylePopup->currentIndex() >= 0)
        style->setLineStyle(m_lineStylePopup->currentData().toInt());

    // Width and colour follow their check boxes even after makeImplicitCustomProps(), which
    // replaces only the other four.
    const bool lineWidth = m_lineWidthCheck->isChecked();
    style->setPropCustomized(RelationStylePropLineWidth, lineWidth);
    if (lineWidth)
        style->setLineWidth(getLineWidth());

    const bool color = m_colorCheck->isChecked();
    style->setPropCustomized(RelationStylePropColor, color);
    // An invalid colour stands for no colour of its own, the same state that
    // loadFromRelationStyle() tests for.
    style->setColor(color ? m_colorWell->color() : QColor());
}

void RelationStyleFrame::setCheckBox(QCheckBox *checkBox, bool checked)
{
    checkBox->setChecked(checked);
}

// Marks the window only if setTrackDocumentChanges(true) was called; by default edits leave it
// unmarked.
void RelationStyleFrame::attributesChanged()
{
    if (m_trackDocumentChanges)
        StyleFrameKit::markWindowEdited(this);
}

// Doubles, rounds and halves: 1.3 becomes 2.6, then 3, then 1.5, while 1.2 becomes 1.0. The slider
// keeps its finer position, and since the label and the commit both read this method, what is
// shown is what is stored.
double RelationStyleFrame::getLineWidth() const
{
    return std::round(m_lineWidthSlider->doubleValue() * 2) / 2;
}

void RelationStyleFrame::makeImplicitCustomProps()
{
    // A second run would put another caption into each of the four grid cells.
    if (m_implicitCustomProps)
        return;
    m_implicitCustomProps = true;
    StyleFrameKit::replaceCheckboxWithLabel(m_lineStyleCheck,
                                            localized("relation_style_line_style"));
    StyleFrameKit::replaceCheckboxWithLabel(m_pathStyleCheck,
                                            localized("relation_style_path_style"));
    StyleFrameKit::replaceCheckboxWithLabel(m_sourceArrowStyleCheck,
                                            localized("relation_style_source_arrow"));
    StyleFrameKit::replaceCheckboxWithLabel(m_targetArrowStyleCheck,
                                            localized("relation_style_target_arrow"));
}

// Changing a control implies that the style sets the property itself, so its box is ticked for the
// user; otherwise the commit would drop the new value.
void RelationStyleFrame::userEdited(QCheckBox *checkBox)
{
    if (isLoading())
        return;
    setCheckBox(checkBox, true);
    attributesChanged();
}

void RelationStyleFrame::lineStyleSelected()
{
    userEdited(m_lineStyleCheck);
}

void RelationStyleFrame::pathStyleSelected()
{
    userEdited(m_pathStyleCheck);
}

void RelationStyleFrame::sourceArrowStyleSelected()
{
    userEdited(m_sourceArrowStyleCheck);
}

void RelationStyleFrame::targetArrowStyleSelected()
{
    userEdited(m_targetArrowStyleCheck);
}

void RelationStyleFrame::colorSelected()
{
    userEdited(m_colorCheck);
}

void RelationStyleFrame::lineWidthSelected()
{
    // Updated before the loading check in userEdited(), because the label must follow the slider
    // during a load as well.
    m_lineWidthLabel->setText(StyleFrameKit::numberTitle(getLineWidth(), 1));
    userEdited(m_lineWidthCheck);
}

// Qt has already switched the box by now, so only the change is reported. The control beside it
// keeps its value, ready if the box is ticked again.
void RelationStyleFrame::checkBoxClicked()
{
    if (isLoading())
        return;
    attributesChanged();
}
