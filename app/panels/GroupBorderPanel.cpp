/*
 * Edits a group border in a modal dialog whose controls hold a working copy of the style. The
 * starting style and a clicked preset both enter through loadFromStyle, and commitToStyle is the
 * single way back. editNodeGroupStyle ties this together: it builds the panel, runs it and commits
 * only after OK, so cancelling leaves the style unchanged. The two colours live in members, with
 * the button icons as their display, and are therefore changed through their setters.
 */
#include "app/panels/GroupBorderPanel.h"

#include "app/kit/PanelButtons.h"
#include "app/window/StyleMenus.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/StylePresets.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The combo box index is itself the stored value, so shapes run from 0 to 7 and line styles from 0
// to 3. The titles and images are asked for with the same numbers.
constexpr int GroupBorderShapeCount = 8;
constexpr int LineStyleCount = 4;

// Returns null for a row outside the list, such as -1, and for a preset of another type. The
// pointer is borrowed from the shared preset list and must not be deleted.
NodeGroupStylePreset *presetAt(int row)
{
    const auto &presets = NodeGroupStylePresets::nodeGroupStylePresets().presets();
    if (row < 0 || row >= presets.size())
        return nullptr;
    return dynamic_cast<NodeGroupStylePreset *>(presets.at(row).get());
}

// Draws the colour as a 16 by 16 icon. An invalid colour, as both members are before loading, is
// drawn like the clear one. The fill is needed in either case because a new pixmap has undefined
// content.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(isNormalizedClearColor(color) || !color.isValid() ? QColor(Qt::transparent)
                                                                  : color);
    return QIcon(pixmap);
}

} // namespace

GroupBorderPanel::GroupBorderPanel(const NodeGroupStyle *style, qint64 mode, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(localized(mode == 0 ? "action_add_group_border" : "action_edit_group_border"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns);

    auto *presetColumn = new QVBoxLayout;
    presetColumn->addWidget(new QLabel(localized("style_presets"), this));
    m_presetList = new QListWidget(this);
    m_presetList->setViewMode(QListView::IconMode);
    m_presetList->setIconSize(QSize(46, 46));
    // Icon mode lets items be dragged around by default; Static keeps the presets in place.
    m_presetList->setMovement(QListView::Static);
    // Leaves room for four icons: 4 * 54 = 216 pixels, with 54 for each 46-pixel icon.
    m_presetList->setMinimumWidth(4 * 54);
    const auto &presets = NodeGroupStylePresets::nodeGroupStylePresets().presets();
    for (qsizetype row = 0; row < presets.size(); ++row) {
        // An item is added even when presetAt returns null, so that list rows and preset rows stay
        // equal; loadPreset receives the list row and uses it as preset index.
        auto *item = new QListWidgetItem(m_presetList);
        if (NodeGroupStylePreset *preset = presetAt(int(row))) {
            preset->updateImage(nullptr);
            item->setIcon(QIcon(QPixmap::fromImage(preset->image())));
        }
    }
    // A click loads the preset; the same preset can be clicked again after a change.
    connect(m_presetList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        loadPreset(m_presetList->row(item));
        m_presetList->clearSelection();
    });
    presetColumn->addWidget(m_presetList);
    columns->addLayout(presetColumn);

    auto *form = new QFormLayout;
    m_borderStyle = new QComboBox(this);
    for (int shape = 0; shape < GroupBorderShapeCount; ++shape)
        m_borderStyle->addItem(QIcon(QPixmap::fromImage(groupBorderStyleImage(shape))),
                               groupBorderStyleTitle(shape));
    form->addRow(localized("node_style_border_style"), m_borderStyle);
    m_strokeStyle = new QComboBox(this);
    for (int line = 0; line < LineStyleCount; ++line)
        m_strokeStyle->addItem(QIcon(QPixmap::fromImage(lineStyleImage(line))),
                               lineStyleTitle(line));
    form->addRow(localized("relation_style_line_style"), m_strokeStyle);
    m_borderWidth = new QDoubleSpinBox(this);
    // The spin box limits what it is given: a style with a width of 25 shows 20, and OK then
    // writes 20. The two decimals likewise round a loaded 1.234 to 1.23.
    m_borderWidth->setRange(0, 20);
    m_borderWidth->setSingleStep(0.5);
    m_borderWidth->setDecimals(2);
    form->addRow(localized("node_style_border_width"), m_borderWidth);

    auto *fillRow = new QHBoxLayout;
    m_fillButton = new QPushButton(this);
    m_transparentButton = new QPushButton(this);
    m_transparentButton->setIcon(QIcon(QPixmap::fromImage(transparentColorButtonImage(16, 16))));
    m_transparentButton->setToolTip(localized("color_make_transparent"));
    fillRow->addWidget(m_fillButton);
    fillRow->addWidget(m_transparentButton);
    fillRow->addStretch();
    form->addRow(localized("node_style_fill_color"), fillRow);
    m_strokeButton = new QPushButton(this);
    form->addRow(localized("node_style_stroke_color"), m_strokeButton);
    m_padding = new QSpinBox(this);
    m_padding->setRange(0, 100);
    form->addRow(localized("group_border_style_margin"), m_padding);
    columns->addLayout(form);

    connect(m_fillButton, &QPushButton::clicked, this, [this] {
        // getColor returns an invalid colour when the user cancels, and the check below then keeps
        // the old fill.
        const QColor color
            = QColorDialog::getColor(m_fillColor, this, QString(), QColorDialog::ShowAlphaChannel);
        if (color.isValid())
            setFillColor(color);
    });
    connect(m_transparentButton, &QPushButton::clicked, this,
            [this] { setFillColor(normalizedClearColor()); });
    connect(m_strokeButton, &QPushButton::clicked, this, [this] {
        // The alpha option is left out for the stroke, whose colour commitToStyle writes as it
        // stands, with no opacity test like that of the fill.
        const QColor color = QColorDialog::getColor(m_strokeColor, this);
        if (color.isValid())
            setStrokeColor(color);
    });

    const PanelButtons buttons = addPanelButtons(this, layout);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    // Comes last because loadFromStyle writes to the controls created above. Without a style they
    // keep their initial values and both colours stay invalid.
    if (style)
        loadFromStyle(style);
}

// The style must not be null; both callers check first. Only the controls and the two colour
// members change, so a preset can be tried without touching the edited style.
void GroupBorderPanel::loadFromStyle(const NodeGroupStyle *style)
{
    m_borderStyle->setCurrentIndex(style->borderStyle());
    m_strokeStyle->setCurrentIndex(style->strokeStyle());
    m_borderWidth->setValue(style->borderWidth());
    // The cast drops the fraction, so a padding of 7.9 loads as 7, and the spin box then limits it
    // to 0 to 100.
    m_padding->setValue(int(style->padding()));
    setFillColor(style->fillColor());
    setStrokeColor(style->strokeColor());
}

void GroupBorderPanel::commitToStyle(NodeGroupStyle *style) const
{
    // beginUpdate and endUpdate must stay paired, so don't add an early return between them.
    style->beginUpdate();
    style->setBorderStyle(m_borderStyle->currentIndex());
    style->setStrokeStyle(m_strokeStyle->currentIndex());
    style->setBorderWidth(m_borderWidth->value());
    // A fill counts only when fully opaque: red with alpha 255 is written as it is, while alpha
    // 128, about 0.5, is written as the clear colour. An invalid colour ends up clear too.
    const bool opaque = m_fillColor.isValid() && !isNormalizedClearColor(m_fillColor)
        && m_fillColor.alphaF() >= 1.0;
    style->setFillColor(opaque ? m_fillColor : normalizedClearColor());
    style->setStrokeColor(m_strokeColor);
    style->setPadding(m_padding->value());
    style->endUpdate();
}

// A row without a usable preset changes nothing.
void GroupBorderPanel::loadPreset(int row)
{
    if (NodeGroupStylePreset *preset = presetAt(row))
        loadFromStyle(preset->nodeGroupStyle().get());
}

// Sets the member and redraws its swatch; assigning m_fillColor alone would leave the button
// showing the old colour.
void GroupBorderPanel::setFillColor(const QColor &color)
{
    m_fillColor = color;
    updateColorButtons();
}

void GroupBorderPanel::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    updateColorButtons();
}

// Redraws both swatches whichever colour changed. While a style is loading the stroke may still be
// invalid here, which swatch accepts.
void GroupBorderPanel::updateColorButtons()
{
    m_fillButton->setIcon(swatch(m_fillColor));
    m_strokeButton->setIcon(swatch(m_strokeColor));
}

bool GroupBorderPanel::editNodeGroupStyle(NodeGroupStyle *style, qint64 mode)
{
    if (!style)
        return false;
    // A QPointer turns null if the window is destroyed while the dialog runs its own event loop,
    // which the check before activateWindow relies on.
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    bool confirmed = false;
    {
        // The inner block ends the panel's life before the earlier window is activated. The commit
        // has to stay inside it, since it reads the panel's controls.
        GroupBorderPanel panel(style, mode, keyWindow);
        confirmed = panel.exec() == QDialog::Accepted;
        if (confirmed)
            panel.commitToStyle(style);
    }
    if (keyWindow)
        keyWindow->activateWindow();
    return confirmed;
}
