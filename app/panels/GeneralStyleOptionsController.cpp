/*
 * Builds a form of colour wells, a pattern button and a connection pop-up, fills it from a style
 * sheet and writes it back to a custom one. Edits live in the controls and in m_selectedPattern
 * until saveToStyleSheet is called; the sheet is not touched before that. The pattern is the one
 * value the controls can't hold, so it goes through setSelectedPattern, which keeps the member and
 * the button in step. For the checkbox and note indicator, the normalized clear colour stands for
 * "automatic" in both directions, on load and on save.
 */
#include "app/panels/GeneralStyleOptionsController.h"

#include "app/controls/ColorWell.h"
#include "app/controls/StyleMenus.h"
#include "app/panels/PatternsWindow.h"
#include "core/styles/CustomColorScheme.h"
#include "core/styles/CustomStyleSheet.h"
#include "core/styles/MindMapStyleBase.h"
#include "core/styles/PatternInfo.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

GeneralStyleOptionsController::GeneralStyleOptionsController(QWidget *parent)
    : QWidget(parent)
{
    // Runs in the constructor because loading, saving and the tint buttons use the controls
    // without a null check.
    viewDidLoad();
}

GeneralStyleOptionsController::~GeneralStyleOptionsController() = default;

void GeneralStyleOptionsController::viewDidLoad()
{
    m_generalLabel = new QLabel(localized("general_options_tab_title"), this);
    // The font is changed in a copy, so it has to be set on the label again to take effect.
    QFont bold = m_generalLabel->font();
    bold.setBold(true);
    m_generalLabel->setFont(bold);
    m_backgroundColorLabel = new QLabel(localized("map_style_background_color_section"), this);
    m_backgroundPatternLabel = new QLabel(localized("map_style_background_pattern"), this);
    m_fontColorLabel = new QLabel(localized("text_color_title"), this);
    m_checkboxColorLabel = new QLabel(localized("map_style_checkbox_color_section"), this);
    m_noteIndicatorColorLabel
        = new QLabel(localized("map_style_note_indicator_color_section"), this);
    m_connectionLabel = new QLabel(localized("map_style_connections_condensed"), this);

    m_backgroundColorWell = new ColorWell(this);
    m_backgroundColorWell->setObjectName(QStringLiteral("backgroundColorWell"));
    m_fontColorWell = new ColorWell(this);
    m_fontColorWell->setObjectName(QStringLiteral("fontColorWell"));
    m_checkboxColorWell = new ColorWell(this);
    m_checkboxColorWell->setObjectName(QStringLiteral("checkboxColorWell"));
    // Alpha is switched on for the two wells that can show the clear colour, which means automatic
    // here; the background and text wells have no such state.
    m_checkboxColorWell->setSupportsAlpha(true);
    m_noteIndicatorColorWell = new ColorWell(this);
    m_noteIndicatorColorWell->setObjectName(QStringLiteral("noteIndicatorColorWell"));
    m_noteIndicatorColorWell->setSupportsAlpha(true);
    m_backgroundPatternButton = new QPushButton(this);
    m_backgroundPatternButton->setObjectName(QStringLiteral("backgroundPatternButton"));
    // updatePatternButton works out the preview size from this fixed size, so changing it changes
    // the preview too.
    m_backgroundPatternButton->setFixedSize(150, 34);
    m_makeCheckboxColorTintedBtn = new QPushButton(autoButtonTitle(), this);
    m_makeNoteIndicatorTintedButton = new QPushButton(autoButtonTitle(), this);
    for (QPushButton *button : {m_makeCheckboxColorTintedBtn, m_makeNoteIndicatorTintedButton})
        button->setToolTip(localized("color_make_auto_tinted"));
    m_connectionStylePopup = new QComboBox(this);
    // The item order is part of the stored format: the index, 0 to 2, is saved as the connection
    // style, so a new entry belongs at the end and needs a wider clamp in loadFromStyleSheet.
    m_connectionStylePopup->addItems({localized("relations_center_connected"),
                                      localized("relations_baseline_connected"),
                                      localized("relations_left_right_connected")});

    for (ColorWell *well : {m_backgroundColorWell, m_fontColorWell, m_checkboxColorWell,
                            m_noteIndicatorColorWell})
        connect(well, &ColorWell::colorSelected, this,
                &GeneralStyleOptionsController::notifyStyleModified);
    // activated is sent for a choice by the user and not for setCurrentIndex, so loading a sheet
    // does not mark the window as modified through this pop-up.
    connect(m_connectionStylePopup, &QComboBox::activated, this,
            &GeneralStyleOptionsController::notifyStyleModified);
    connect(m_makeCheckboxColorTintedBtn, &QPushButton::clicked, this,
            &GeneralStyleOptionsController::makeCheckboxColorTintedClicked);
    connect(m_makeNoteIndicatorTintedButton, &QPushButton::clicked, this,
            &GeneralStyleOptionsController::makeNoteIndicatorColorTintedClicked);
    connect(m_backgroundPatternButton, &QPushButton::clicked, this,
            &GeneralStyleOptionsController::backgroundPatternClicked);

    // Puts a well and, if given, its tint button at the left of a row; the stretch takes up the
    // remaining width. A null button gives a row with the well alone.
    const auto wellRow = [this](ColorWell *well, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(well);
        if (button)
            row->addWidget(button);
        row->addStretch(1);
        return row;
    };
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_generalLabel, 0, 0, 1, 2);
    grid->addWidget(m_backgroundColorLabel, 1, 0);
    grid->addLayout(wellRow(m_backgroundColorWell, nullptr), 1, 1);
    grid->addWidget(m_backgroundPatternLabel, 2, 0);
    grid->addWidget(m_backgroundPatternButton, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_fontColorLabel, 3, 0);
    grid->addLayout(wellRow(m_fontColorWell, nullptr), 3, 1);
    grid->addWidget(m_checkboxColorLabel, 4, 0);
    grid->addLayout(wellRow(m_checkboxColorWell, m_makeCheckboxColorTintedBtn), 4, 1);
    grid->addWidget(m_noteIndicatorColorLabel, 5, 0);
    grid->addLayout(wellRow(m_noteIndicatorColorWell, m_makeNoteIndicatorTintedButton), 5, 1);
    grid->addWidget(m_connectionLabel, 6, 0);
    grid->addWidget(m_connectionStylePopup, 6, 1, Qt::AlignLeft);
    // Row 7 is empty and takes the spare height, which keeps rows 0 to 6 together at the top.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
    // Shows the "none" text until a sheet is loaded; m_selectedPattern is still null here, so the
    // button and the member agree.
    updatePatternButton(nullptr);
}

// Copies the sheet's values into the controls. The colour scheme takes precedence for background
// and text; without one the sheet's own background and black text are shown. A null sheet leaves
// the controls as they were.
void GeneralStyleOptionsController::loadFromStyleSheet(const StyleSheet *sheet)
{
    if (!sheet)
        return;
    const KDColorScheme *scheme = sheet->colorScheme().get();
    m_backgroundColorWell->setColor(scheme ? scheme->backgroundColor() : sheet->backgroundColor());
    setSelectedPattern(sheet->backgroundPattern());
    m_fontColorWell->setColor(scheme ? scheme->fontColor() : QColor(Qt::black));
    // An automatic colour is shown as clear, whatever checkboxColor() holds, and saveToStyleSheet
    // turns clear back into "not customized".
    m_checkboxColorWell->setColor(sheet->tintedCheckboxColor() ? normalizedClearColor()
                                                               : sheet->checkboxColor());
    m_noteIndicatorColorWell->setColor(sheet->tintedNoteIndicatorColor()
                                           ? normalizedClearColor()
                                           : sheet->noteIndicatorColor());
    // Keeps the index within the three items: a stored 5 selects item 2 and -1 selects item 0.
    // Saving then writes the clamped index.
    m_connectionStylePopup->setCurrentIndex(std::clamp(int(sheet->connectionStyle()), 0, 2));
}

// Writes the controls to the sheet. Background, pattern and text colour go into the custom colour
// scheme and are written only if the sheet has one; the other three values go to the sheet itself.
void GeneralStyleOptionsController::saveToStyleSheet(CustomStyleSheet *sheet) const
{
    if (!sheet)
        return;
    if (const std::shared_ptr<CustomColorScheme> scheme = sheet->customColors()) {
        scheme->setBackgroundColor(backgroundColor());
        scheme->setBackgroundPattern(m_selectedPattern);
        scheme->setFontColor(fontColor());
    }
    // A colour that is not opaque means automatic: tinted by the topic colours.
    const auto stored = [](const QColor &shown) {
        // Reduces the shown colour to one of two forms, opaque or normalized clear. An alpha of
        // 0.5 or an invalid colour becomes clear, while an alpha of 1 keeps the colour.
        const QColor color = rgbColor(shown);
        return !color.isValid() || color.alphaF() < 1 ? normalizedClearColor() : color;
    };
    const QColor checkbox = stored(m_checkboxColorWell->color());
    // The customized flag follows the reduced colour, so choosing automatic also withdraws an
    // earlier customization.
    sheet->setPropCustomized(MindMapStylePropCheckboxColor, !isNormalizedClearColor(checkbox));
    sheet->setCheckboxColor(checkbox);
    const QColor noteIndicator = stored(m_noteIndicatorColorWell->color());
    sheet->setPropCustomized(MindMapStylePropNoteIndicatorColor,
                             !isNormalizedClearColor(noteIndicator));
    sheet->setNoteIndicatorColor(noteIndicator);
    // Unlike the two colours, the connection style has no automatic state and is marked as
    // customized on every save.
    sheet->setPropCustomized(MindMapStylePropConnectionStyle, true);
    sheet->setConnectionStyle(m_connectionStylePopup->currentIndex());
}

QColor GeneralStyleOptionsController::backgroundColor() const
{
    return rgbColor(m_backgroundColorWell->color());
}

QColor GeneralStyleOptionsController::fontColor() const
{
    return rgbColor(m_fontColorWell->color());
}

// Null means no pattern. The member is what gets saved and the button only shows it, so code that
// calls updatePatternButton alone changes the display but not the saved pattern.
void GeneralStyleOptionsController::setSelectedPattern(const std::shared_ptr<PatternInfo> &pattern)
{
    m_selectedPattern = pattern;
    updatePatternButton(pattern);
}

// Switches the checkbox back to automatic by showing the clear colour, which saveToStyleSheet
// recognises. The window is marked here directly, as the click comes from the button and not from
// a choice in the well.
void GeneralStyleOptionsController::makeCheckboxColorTintedClicked()
{
    m_checkboxColorWell->deactivate();
    m_checkboxColorWell->setColor(normalizedClearColor());
    markDocumentModified();
}

// Does the same for the note indicator: the clear colour is the only record of the choice until
// the next save.
void GeneralStyleOptionsController::makeNoteIndicatorColorTintedClicked()
{
    m_noteIndicatorColorWell->deactivate();
    m_noteIndicatorColorWell->setColor(normalizedClearColor());
    markDocumentModified();
}

// Takes no arguments so that signals with different parameters can share it; Qt drops the
// arguments a slot does not accept.
void GeneralStyleOptionsController::notifyStyleModified()
{
    markDocumentModified();
}

// window() finds the enclosing top-level widget, so the flag lands on the editor's window and not
// on this page; without a parent it is the page itself.
void GeneralStyleOptionsController::markDocumentModified()
{
    if (QWidget *top = window())
        top->setWindowModified(true);
}

void GeneralStyleOptionsController::backgroundPatternClicked()
{
    // The picker receives the key of the current pattern, or an empty string when there is none.
    const std::shared_ptr<PatternInfo> picked = PatternsWindow::pickPattern(
        nullptr, m_selectedPattern ? m_selectedPattern->key() : QString(), false);
    // Cancelled: the pattern stays as it was.
    if (!picked)
        return;
    // A blank pattern is stored as null, since null is the form that the key lookup above and
    // updatePatternButton test for.
    setSelectedPattern(picked->isBlank() ? nullptr : picked);
}

// The button shows either text or a preview. Each branch clears what the other one sets, otherwise
// the "none" text would stay beside a new preview or an old icon beside the text.
void GeneralStyleOptionsController::updatePatternButton(const std::shared_ptr<PatternInfo> &pattern)
{
    if (!pattern) {
        m_backgroundPatternButton->setIcon(QIcon());
        m_backgroundPatternButton->setText(localized("node_border_style_none"));
        return;
    }
    // With the 150 by 34 button this gives 150 - 34 = 116 by 34 - 4 = 30 pixels. The same size is
    // used as icon size below, so that the preview is not scaled down to the default icon size.
    const QSize size(m_backgroundPatternButton->width() - m_backgroundPatternButton->height(),
                     m_backgroundPatternButton->height() - 4);
    const QImage preview = pattern->previewImageOfSize(size, 5);
    m_backgroundPatternButton->setText(QString());
    m_backgroundPatternButton->setIcon(QIcon(QPixmap::fromImage(preview)));
    m_backgroundPatternButton->setIconSize(size);
}
