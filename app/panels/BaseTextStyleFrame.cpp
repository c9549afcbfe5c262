/*
 * Edits one text style through check boxes, colour wells, alignment segments and a font size list.
 * The constructor makes the bare controls, the add...Rows methods place them in the grid, and
 * loadView fills and connects them. After that, loadFromITextStyle copies a style into the
 * controls and commitToITextStyle copies the controls back, so between the two the controls alone
 * hold the user's edits. Most user actions end in userEdited, which ticks the property's box and
 * calls attributesChanged. The load raises m_loading, and the handlers test it so that filling the
 * controls is not taken for editing.
 */
#include "app/panels/BaseTextStyleFrame.h"

#include "app/controls/ColorWell.h"
#include "app/controls/StyleInspectorSubViewController.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "app/editor/UIStylingUtils.h"
#include "app/kit/ModelessPanelController.h"
#include "app/panels/StyleFrameKit.h"
#include "core/styles/ElementStyle.h"
#include "core/styles/ITextStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int TransparentButtonSide = 22;

// Null when the style is not an ElementStyle, or is null itself; the two helpers below rely on
// that to skip such styles.
ElementStyle *elementStyle(ITextStyle *style)
{
    return dynamic_cast<ElementStyle *>(style);
}

const ElementStyle *elementStyle(const ITextStyle *style)
{
    return dynamic_cast<const ElementStyle *>(style);
}

// A style that keeps no customized bits reads as not customized, so its check boxes come up off
// while its values are still shown.
bool isCustomized(const ITextStyle *style, quint64 bit)
{
    const ElementStyle *element = elementStyle(style);
    return element && element->isPropCustomized(bit);
}

void setCustomized(ITextStyle *style, quint64 bit, bool customized)
{
    if (ElementStyle *element = elementStyle(style))
        element->setPropCustomized(bit, customized);
}

// A fill that is not fully opaque leaves the element unfilled.
QColor opaqueOrClear(const QColor &color)
{
    // Only full opacity passes: a colour with 8-bit alpha 254 has alphaF of about 0.996 and turns
    // clear, just as an invalid colour does.
    if (!color.isValid() || isNormalizedClearColor(color) || color.alphaF() < 1.0)
        return normalizedClearColor();
    return color;
}

} // namespace

// Creates the controls without texts, connections or places in the grid. Column 2 takes the spare
// width, so columns 0 and 1 stay as narrow as their contents.
BaseTextStyleFrame::BaseTextStyleFrame(QWidget *parent)
    : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 8, 12, 8);
    m_grid->setHorizontalSpacing(12);
    m_grid->setColumnStretch(2, 1);

    m_styleLabel = new QLabel(this);
    m_fontGroupLabel = new QLabel(this);
    m_fontSizeLabel = new QLabel(this);
    for (QLabel *label : {m_styleLabel, m_fontGroupLabel, m_fontSizeLabel})
        label->setTextFormat(Qt::PlainText);
    QFont bold = m_styleLabel->font();
    bold.setBold(true);
    m_styleLabel->setFont(bold);
    m_fontGroupLabel->setFont(bold);

    // Object names let a check box be found with findChild and tell the otherwise similar boxes
    // apart.
    const auto check = [this](const char *name) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    m_alignmentCheck = check("alignmentCheck");
    m_fillColorCheck = check("fillColorCheck");
    m_textColorCheck = check("textColorCheck");
    m_fontCheck = check("fontCheck");
    m_boldFontCheck = check("boldFontCheck");
    m_italicFontCheck = check("italicFontCheck");
    m_strikeThroughFontCheck = check("strikeThroughFontCheck");
    m_underlineFontCheck = check("underlineFontCheck");

    m_alignmentSegments = new SegmentedControl(this);
    m_alignmentSegments->setObjectName(QStringLiteral("alignmentSegments"));
    m_alignmentSegments->setTrackingMode(SegmentedControl::SelectOne);

    m_fillColorWell = new ColorWell(this);
    m_fillColorWell->setObjectName(QStringLiteral("fillColorWell"));
    m_textColorWell = new ColorWell(this);
    m_textColorWell->setObjectName(QStringLiteral("textColorWell"));
    m_transparentButton = new QToolButton(this);
    m_transparentButton->setObjectName(QStringLiteral("transparentButton"));
    m_transparentButton->setFixedSize(TransparentButtonSide, TransparentButtonSide);
    // Without a focus policy of its own, a click on the button leaves the keyboard focus where it
    // was.
    m_transparentButton->setFocusPolicy(Qt::NoFocus);

    m_fontSizePopup = new QComboBox(this);
    m_fontSizePopup->setObjectName(QStringLiteral("fontSizePopup"));
}

BaseTextStyleFrame::~BaseTextStyleFrame() = default;

// The position in this list is the segment's index. loadView, the load and the commit all
// translate through it, so reordering it moves pictures and meaning together.
QList<int> BaseTextStyleFrame::alignmentTags()
{
    return {textAlignmentAuto, textAlignmentLeft, textAlignmentCenter, textAlignmentRight};
}

// Rounds to whole points first, halves upwards: 12.5 gives 13, 7.4 gives 7 and is raised to 8, and
// 31 gives the fall-back 9. The result is therefore a size that the pop-up lists.
int BaseTextStyleFrame::fontSizeTagForSize(double fontSize)
{
    const double rounded = std::round(fontSize);
    if (rounded <= MinimumFontSize)
        return MinimumFontSize;
    if (rounded <= MaximumFontSize)
        return int(rounded);
    return FallbackFontSize;
}

// Must run once per frame: the connections go to lambdas, which Qt cannot recognise as duplicates,
// so a second call would make every action run twice.
void BaseTextStyleFrame::loadView()
{
    m_fontSizePopup->clear();
    // Each size is also the item's data, which the load searches and the commit reads; the visible
    // text starts with a left-to-right mark and is not meant to be parsed.
    for (int size = MinimumFontSize; size <= MaximumFontSize; ++size)
        m_fontSizePopup->addItem(QChar(0x200E) + QString::number(size), size);

    // 22 less 8 gives a picture of 14 by 14, which leaves a margin of 4 on each side.
    const int side = TransparentButtonSide - 8;
    m_transparentButton->setIcon(
        QIcon(QPixmap::fromImage(transparentColorButtonImage(side, side))));
    m_transparentButton->setIconSize(QSize(side, side));
    m_transparentButton->setToolTip(localized("color_make_transparent"));

    const QList<int> tags = alignmentTags();
    m_alignmentSegments->setSegmentCount(int(tags.size()));
    for (int i = 0; i < tags.size(); ++i) {
        m_alignmentSegments->setImage(QIcon(QPixmap::fromImage(textAlignmentImage(tags.at(i)))), i);
        m_alignmentSegments->setToolTip(textAlignmentTitle(tags.at(i)), i);
    }
    UIStylingUtils::applyDefaultSegmentedControlWidths(m_alignmentSegments);

    m_fillColorWell->setSupportsAlpha(true);
    m_textColorWell->setSupportsAlpha(false);

    // The signals from the check boxes and the pop-up below are clicked and activated, which Qt
    // sends for user actions and not for setChecked or setCurrentIndex.
    connect(m_fillColorWell, &ColorWell::colorSelected, this, [this] { fillColorSelected(); });
    connect(m_textColorWell, &ColorWell::colorSelected, this, [this] { textColorSelected(); });
    connect(m_alignmentSegments, &SegmentedControl::segmentClicked, this,
            [this] { alignmentSelected(); });
    connect(m_transparentButton, &QToolButton::clicked, this,
            [this] { transparentButtonClicked(); });
    for (QCheckBox *aspect :
         {m_boldFontCheck, m_italicFontCheck, m_strikeThroughFontCheck, m_underlineFontCheck})
        connect(aspect, &QCheckBox::clicked, this, [this] { fontChanged(); });
    connect(m_fontSizePopup, &QComboBox::activated, this, [this] { fontChanged(); });
    // These four say whether a property is customized and go to checkBoxClicked; the font aspect
    // boxes above are values and go to fontChanged.
    for (QCheckBox *box : {m_alignmentCheck, m_fillColorCheck, m_textColorCheck, m_fontCheck})
        connect(box, &QCheckBox::clicked, this, [this] { checkBoxClicked(); });

    // The texts come before adjustSize, because their length in the current language decides the
    // size of the frame.
    localizeControls();
    updateButtonImagePositions(this, true);
    adjustSize();
}

void BaseTextStyleFrame::localizeControls()
{
    m_styleLabel->setText(localized("style_title"));
    m_alignmentCheck->setText(localized("node_style_custom_text_alignment"));
    m_fillColorCheck->setText(localized("node_style_custom_fill_color"));
    m_textColorCheck->setText(localized("node_style_custom_text_color"));
    m_fontGroupLabel->setText(localized("text_style_font"));
    m_fontCheck->setText(localized("style_custom_font"));
    m_boldFontCheck->setText(localized("node_style_dialog_bold"));
    m_italicFontCheck->setText(localized("node_style_dialog_italic"));
    m_strikeThroughFontCheck->setText(localized("node_style_dialog_strike_through"));
    m_underlineFontCheck->setText(localized("node_style_dialog_underline"));
    m_fontSizeLabel->setText(localized("node_style_dialog_font_size_label"));
}

// Adding the widgets to the row's layout makes them children of the row, so hiding the row hides
// them too. The stretch at the end keeps them together at the left.
QWidget *BaseTextStyleFrame::rowOf(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

// The row number moves on after the last widget of each line: started at 0, the heading takes row
// 0, the alignment row 1, and 2 is returned.
int BaseTextStyleFrame::addStyleRows(QGridLayout *grid, int row)
{
    grid->addWidget(m_styleLabel, row++, 0, 1, 3);
    grid->addWidget(m_alignmentCheck, row, 0);
    grid->addWidget(m_alignmentSegments, row++, 1, Qt::AlignLeft);
    return row;
}

int BaseTextStyleFrame::addColorRows(QGridLayout *grid, int row)
{
    grid->addWidget(m_fillColorCheck, row, 0);
    QWidget *fill = rowOf(this, {m_fillColorWell, m_transparentButton});
    fill->setObjectName(QStringLiteral("fillColorRow"));
    grid->addWidget(fill, row++, 1);
    grid->addWidget(m_textColorCheck, row, 0);
    grid->addWidget(m_textColorWell, row++, 1, Qt::AlignLeft);
    return row;
}

// Started at 4, the heading takes row 4, the font box with its aspects row 5 and the size row 6,
// and 7 is returned. The aspects span columns 1 and 2, as four boxes need more width than the
// other controls.
int BaseTextStyleFrame::addFontRows(QGridLayout *grid, int row)
{
    grid->addWidget(m_fontGroupLabel, row++, 0, 1, 3);
    grid->addWidget(m_fontCheck, row, 0);
    QWidget *aspects = rowOf(
        this, {m_boldFontCheck, m_italicFontCheck, m_strikeThroughFontCheck, m_underlineFontCheck});
    aspects->setObjectName(QStringLiteral("fontAspectsRow"));
    grid->addWidget(aspects, row++, 1, 1, 2);
    grid->addWidget(m_fontSizeLabel, row, 0);
    grid->addWidget(m_fontSizePopup, row++, 1, Qt::AlignLeft);
    return row;
}

// Call it after addFontRows: only then is the bold box's parent the row of aspects, whereas before
// it is the frame itself, which would be hidden instead. The widgets remain children of the frame,
// so a load can still fill them.
void BaseTextStyleFrame::hideFontControls()
{
    if (m_fontControlsHidden)
        return;
    m_fontControlsHidden = true;
    QWidget *aspects = m_boldFontCheck->parentWidget();
    for (QWidget *widget : QList<QWidget *> {m_fontGroupLabel, m_fontSizeLabel, m_fontCheck,
                                             aspects, m_fontSizePopup}) {
        m_grid->removeWidget(widget);
        widget->hide();
    }
    adjustSize();
}

void BaseTextStyleFrame::setCheckBox(QCheckBox *checkBox, bool checked)
{
    checkBox->setChecked(checked);
}

// A null style leaves the controls as they were. The values are shown whether or not the style
// customizes them, so an unticked property still displays what the style reports.
void BaseTextStyleFrame::loadFromITextStyle(const ITextStyle *style)
{
    if (!style)
        return;
    // Must stand before the first control is touched, so that any handler set off by the filling
    // sees isLoading and returns.
    LoadingGuard guard(m_loading);

    setCheckBox(m_textColorCheck, isCustomized(style, NodeStylePropTextColor));
    const QColor text = style->textColor();
    // The well needs a real colour: an unset text colour shows as black and, below, an unset fill
    // as white.
    m_textColorWell->setColor(text.isValid() ? text : QColor(Qt::black));

    setCheckBox(m_fillColorCheck, isCustomized(style, NodeStylePropFillColor));
    const QColor fill = style->fillColor();
    m_fillColorWell->setColor(fill.isValid() ? fill : QColor(Qt::white));

    setCheckBox(m_alignmentCheck, isCustomized(style, NodeStylePropAlignment));
    StyleFrameKit::selectSegmentWithTag(m_alignmentSegments, alignmentTags(), style->alignment());

    const bool fontCustomized = isCustomized(style, NodeStylePropFont);
    setCheckBox(m_fontCheck, fontCustomized);
    const quint64 fontStyle = style->fontStyle();
    setCheckBox(m_boldFontCheck, fontStyle & TextStyleFontBold);
    setCheckBox(m_italicFontCheck, fontStyle & TextStyleFontItalic);
    setCheckBox(m_strikeThroughFontCheck, fontStyle & TextStyleFontStrikeThrough);
    setCheckBox(m_underlineFontCheck, fontStyle & TextStyleFontUnderline);
    // findData compares with the numbers that loadView stored, so the list has to be filled before
    // a style is loaded.
    m_fontSizePopup->setCurrentIndex(
        m_fontSizePopup->findData(fontSizeTagForSize(style->fontSize())));
    // Kept apart from the controls because the pop-up holds only a whole, limited size;
    // commitToITextStyle needs the exact scale when the font row is hidden.
    m_loadedFontCustomized = fontCustomized;
    m_loadedFontStyle = fontStyle;
    m_loadedFontScale = style->fontScale();
}

// Writes the customized bit of each property along with its value. For a style without such bits,
// setCustomized does nothing and only the values are written.
void BaseTextStyleFrame::commitToITextStyle(ITextStyle *style)
{
    if (!style)
        return;
    const bool textColor = m_textColorCheck->isChecked();
    setCustomized(style, NodeStylePropTextColor, textColor);
    // An unticked box writes an invalid colour, which stands for "not set"; the colour in the well
    // is not stored.
    style->setTextColor(textColor ? m_textColorWell->color() : QColor());

    const bool fillColor = m_fillColorCheck->isChecked();
    setCustomized(style, NodeStylePropFillColor, fillColor);
    style->setFillColor(fillColor ? opaqueOrClear(m_fillColorWell->color()) : QColor());

    const bool alignment = m_alignmentCheck->isChecked();
    setCustomized(style, NodeStylePropAlignment, alignment);
    const int alignmentTag
        = StyleFrameKit::selectedSegmentTag(m_alignmentSegments, alignmentTags());
    // Without a tick, or without a selected segment, the style keeps the alignment it had.
    if (alignment && alignmentTag >= 0)
        style->setAlignment(alignmentTag);

    if (m_fontControlsHidden) {
        // Fonts are not edited here: the font goes back exactly as it came.
        setCustomized(style, NodeStylePropFont, m_loadedFontCustomized);
        if (m_loadedFontCustomized) {
            style->setFontStyle(m_loadedFontStyle);
            style->setFontScale(m_loadedFontScale);
        }
        // Leaving here keeps the hidden check boxes and the rounded size in the pop-up from
        // replacing the font just restored.
        return;
    }
    const bool font = m_fontCheck->isChecked();
    setCustomized(style, NodeStylePropFont, font);
    if (font) {
        // The bits are gathered from zero: bold and underline ticked give 1 | 8 = 9.
        quint64 fontStyle = 0;
        if (m_boldFontCheck->isChecked())
            fontStyle |= TextStyleFontBold;
        if (m_italicFontCheck->isChecked())
            fontStyle |= TextStyleFontItalic;
        if (m_strikeThroughFontCheck->isChecked())
            fontStyle |= TextStyleFontStrikeThrough;
        if (m_underlineFontCheck->isChecked())
            fontStyle |= TextStyleFontUnderline;
        style->setFontStyle(fontStyle);
        if (m_fontSizePopup->currentIndex() >= 0)
            style->setFontSize(m_fontSizePopup->currentData().toInt());
    }
}

// Changing a value implies that the style should set it, hence the tick. setChecked does not send
// clicked, so checkBoxClicked does not report the same edit again.
void BaseTextStyleFrame::userEdited(QCheckBox *checkBox)
{
    if (isLoading())
        return;
    setCheckBox(checkBox, true);
    attributesChanged();
}

void BaseTextStyleFrame::fillColorSelected()
{
    if (isLoading())
        return;
    const QColor chosen = m_fillColorWell->color();
    // The well switches to clear at once for a translucent choice, such as alpha 0.5, so that it
    // shows what a commit would store.
    if (!isNormalizedClearColor(chosen) && chosen.alphaF() < 1.0)
        m_fillColorWell->setColor(normalizedClearColor());
    userEdited(m_fillColorCheck);
}

void BaseTextStyleFrame::textColorSelected()
{
    userEdited(m_textColorCheck);
}

void BaseTextStyleFrame::alignmentSelected()
{
    userEdited(m_alignmentCheck);
}

// Aspects and size share a single customized property, so changing one of them ticks the font box
// for all.
void BaseTextStyleFrame::fontChanged()
{
    userEdited(m_fontCheck);
}

// Does not go through userEdited, which would tick the box again just when the user has cleared
// it.
void BaseTextStyleFrame::checkBoxClicked()
{
    if (isLoading())
        return;
    attributesChanged();
}

void BaseTextStyleFrame::transparentButtonClicked()
{
    m_fillColorWell->deactivate();
    m_fillColorWell->setColor(normalizedClearColor());
    // Clear is a fill of the style's own: without the tick, a commit would write an invalid colour
    // instead of the clear one.
    setCheckBox(m_fillColorCheck, true);
    if (!isLoading())
        attributesChanged();
}
