/*
 * Edits the style of the whole map, and so loads its controls while no element is selected.
 * updateWithSelected reads the MindMap and its style under a loading guard, and the popup and
 * colour handlers test isLoading() so that values being filled in are not sent back as edits. User
 * choices go to the MindMap as change commands, and default buttons clear customized properties by
 * bit mask. Clear is the colour that stands for automatic tinting, both when the wells are loaded
 * and when their colours are sent.
 */
#include "app/inspector/style/MapStyleViewController.h"

#include "app/controls/ColorWell.h"
#include "core/model/MindMap.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/PatternManager.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr quint64 ConnectionStyleBits = MindMapStylePropConnectionStyle;
// Colour and pattern share one row with one default button, so the button is enabled when either
// is customized and resets both.
constexpr quint64 BackgroundBits
    = MindMapStylePropBackgroundColor | MindMapStylePropBackgroundPattern;
constexpr quint64 CheckboxColorBits = MindMapStylePropCheckboxColor;
constexpr quint64 NoteIndicatorColorBits = MindMapStylePropNoteIndicatorColor;

// A colour picked with any transparency stands for following the elements' colours.
QColor opaqueOrClear(const QColor &color)
{
    // Even an alpha of 254 out of 255 gives the clear colour; a fully opaque colour passes
    // unchanged.
    return color.alphaF() < 1 ? normalizedClearColor() : color;
}

} // namespace

MapStyleViewController::MapStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("MapStyleViewController"), parent)
{ }

// Creates the controls row by row with the small helpers below. It has to run before
// updateWithSelected, whose setters use the controls without checking them.
void MapStyleViewController::viewDidLoad()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    m_mindMapStyleLabel = addCaption(localized("map_style_dialog_title"));
    grid->addWidget(m_mindMapStyleLabel, 0, 0, 1, 3);

    // Items are added in the order of the model's values, because the item index is used directly
    // as the value.
    const auto newPopup = [this](const char *name, std::initializer_list<const char *> items) {
        auto *popup = new QComboBox(this);
        popup->setObjectName(QLatin1String(name));
        popup->setFocusPolicy(Qt::NoFocus);
        for (const char *item : items)
            popup->addItem(localized(item));
        return popup;
    };
    const auto newButton = [this](const char *name) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        updatePushButtonAppearance(button);
        return button;
    };
    const auto newWell = [this](const char *name, bool supportsAlpha) {
        auto *well = new ColorWell(this);
        well->setObjectName(QLatin1String(name));
        well->setSupportsAlpha(supportsAlpha);
        return well;
    };
    // Row 0 holds the caption. The row helper takes this counter by reference and advances it, so
    // calling order sets the order on screen; after the six calls it is 7, the row of the last
    // button.
    int line = 1;
    // Puts the label in column 0, the controls side by side in column 1 and the default button in
    // column 2. A null default button leaves column 2 empty.
    const auto row
        = [this, grid, &line](const char *labelKey, std::initializer_list<QWidget *> controls,
                              QToolButton *defaultButton) {
              auto *label = new QLabel(localized(labelKey), this);
              grid->addWidget(label, line, 0);
              auto *layout = new QHBoxLayout;
              layout->setSpacing(4);
              for (QWidget *control : controls)
                  layout->addWidget(control);
              layout->addStretch(1);
              grid->addLayout(layout, line, 1);
              if (defaultButton)
                  grid->addWidget(defaultButton, line, 2);
              ++line;
          };

    m_autonumberingPopup
        = newPopup("autonumberingPopup",
                   {"auto_number_style_disabled_condensed", "auto_number_style_inside_condensed",
                    "auto_number_style_below_condensed"});
    m_autonumberingPopup->setCurrentIndex(-1);
    connect(m_autonumberingPopup, &QComboBox::activated, this, [this] { autoNumberingSelected(); });
    row("global_style_options_auto_number_style", {m_autonumberingPopup}, nullptr);

    m_autoRollUpPopup
        = newPopup("autoRollUpPopup", {"state_disabled_title", "state_enabled_title"});
    // A bool has no spare value for "nothing loaded yet", so popup and field start out agreeing on
    // disabled. Otherwise setAutoRollUpDetection(false) would return early and leave the popup
    // wrong.
    m_autoRollUpPopup->setCurrentIndex(0);
    m_autoRollUpDetection = false;
    connect(m_autoRollUpPopup, &QComboBox::activated, this, [this] { autoRollUpSelected(); });
    row("action_auto_roll_up_detection", {m_autoRollUpPopup}, nullptr);

    m_connectionStylePopup = newPopup("connectionStylePopup",
                                      {"relations_center_connected_condensed",
                                       "relations_baseline_connected_condensed",
                                       "relations_left_right_connected_condensed"});
    m_connectionStylePopup->setCurrentIndex(-1);
    connect(m_connectionStylePopup, &QComboBox::activated, this,
            [this] { connectionStyleSelected(); });
    m_defaultConnectionStyleButton
        = newDefaultButton(QStringLiteral("defaultConnectionStyleButton"));
    connect(m_defaultConnectionStyleButton, &QToolButton::clicked, this,
            [this] { defaultConnectionStyleButtonClicked(); });
    row("map_style_connections_condensed", {m_connectionStylePopup},
        m_defaultConnectionStyleButton);

    // This well offers no alpha, since its colour is sent as picked. The checkbox and note
    // indicator wells do, because there transparency selects automatic tinting.
    m_backgroundColorWell = newWell("backgroundColorWell", false);
    m_backgroundColorWell->setToolTip(localized("map_style_background_color_section"));
    connect(m_backgroundColorWell, &ColorWell::colorSelected, this,
            [this] { backgroundColorSelected(); });
    m_backgroundPatternButton = newButton("backgroundPatternButton");
    m_backgroundPatternButton->setToolTip(localized("map_style_background_pattern"));
    m_backgroundPatternButton->setIconSize(QSize(36, 24));
    connect(m_backgroundPatternButton, &QToolButton::clicked, this,
            [this] { patternButtonClicked(); });
    m_defaultBackgroundColorButton
        = newDefaultButton(QStringLiteral("defaultBackgroundColorButton"));
    connect(m_defaultBackgroundColorButton, &QToolButton::clicked, this,
            [this] { defaultBackgroundButtonClicked(); });
    row("map_style_background_section", {m_backgroundColorWell, m_backgroundPatternButton},
        m_defaultBackgroundColorButton);

    m_checkboxColorWell = newWell("checkboxColorWell", true);
    connect(m_checkboxColorWell, &ColorWell::colorSelected, this,
            [this] { checkboxColorSelected(); });
    m_makeCheckboxColorTintedBtn = newButton("makeCheckboxColorTintedBtn");
    m_defaultCheckboxColorButton = newDefaultButton(QStringLiteral("defaultCheckboxColorButton"));
    connect(m_makeCheckboxColorTintedBtn, &QToolButton::clicked, this,
            [this] { makeCheckboxColorTintedClicked(); });
    connect(m_defaultCheckboxColorButton, &QToolButton::clicked, this,
            [this] { defaultCheckboxButtonClicked(); });
    row("map_style_checkbox_color_section", {m_checkboxColorWell, m_makeCheckboxColorTintedBtn},
        m_defaultCheckboxColorButton);

    m_noteIndicatorColorWell = newWell("noteIndicatorColorWell", true);
    connect(m_noteIndicatorColorWell, &ColorWell::colorSelected, this,
            [this] { noteIndicatorColorSelected(); });
    m_makeNoteIndicatorTintedButton = newButton("makeNoteIndicatorTintedButton");
    m_defaultNoteIndicatorButton = newDefaultButton(QStringLiteral("defaultNoteIndicatorButton"));
    connect(m_makeNoteIndicatorTintedButton, &QToolButton::clicked, this,
            [this] { makeNoteIndicatorTintedClicked(); });
    connect(m_defaultNoteIndicatorButton, &QToolButton::clicked, this,
            [this] { defaultNoteIndicatorButtonClicked(); });
    row("map_style_note_indicator_color_section",
        {m_noteIndicatorColorWell, m_makeNoteIndicatorTintedButton}, m_defaultNoteIndicatorButton);

    for (QToolButton *tint : {m_makeCheckboxColorTintedBtn, m_makeNoteIndicatorTintedButton}) {
        tint->setText(QStringLiteral("Auto"));
        tint->setToolTip(localized("color_make_auto_tinted"));
    }

    m_mindMapStyleButton = newButton("mindMapStyleButton");
    m_mindMapStyleButton->setText(
        formatWithArguments(QStringLiteral("%@\u2026"), {localized("more_button_title")}));
    connect(m_mindMapStyleButton, &QToolButton::clicked, this,
            [this] { mindMapStyleButtonClicked(); });
    grid->addWidget(m_mindMapStyleButton, line, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
}

// Loads the map's values when nothing is selected; with an element selected, or without a map or
// style, it changes nothing.
void MapStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    MindMap *map = mindMap();
    if (element || !map)
        return;
    const std::shared_ptr<MindMapStyle> &style = map->style();
    if (!style)
        return;
    // Stays in force until the function returns, covering every setter and colour load below.
    // Values must be filled in after this line, or a signal from a control could be taken for a
    // user's edit.
    LoadingGuard guard(m_loading);
    setAutoNumberStyle(map->autoNumberStyle());
    setAutoRollUpDetection(map->autoRollUpDetection());
    setConnectionStyle(style->connectionStyle());
    showPatternPicture(style->backgroundPattern());

    // An active well is left alone so that a reload does not replace the colour the user is still
    // picking. An update is counted just when setColor answers true.
    const auto load = [](ColorWell *well, const QColor &color) {
        if (!well->isActive() && well->setColor(color))
            countControlUpdate();
    };
    load(m_backgroundColorWell, style->backgroundColor());
    // A tinted checkbox colour is shown as clear, the same value that
    // makeCheckboxColorTintedClicked sends.
    load(m_checkboxColorWell,
         style->tintedCheckboxColor() ? normalizedClearColor() : style->checkboxColor());
    load(m_noteIndicatorColorWell,
         style->tintedNoteIndicatorColor() ? normalizedClearColor() : style->noteIndicatorColor());

    for (QWidget *control : std::initializer_list<QWidget *> {
             m_autonumberingPopup, m_autoRollUpPopup, m_connectionStylePopup, m_backgroundColorWell,
             m_checkboxColorWell, m_noteIndicatorColorWell, m_backgroundPatternButton,
             m_makeCheckboxColorTintedBtn, m_makeNoteIndicatorTintedButton, m_mindMapStyleButton})
        enableControl(control, readWrite);
    // Each default button is enabled by the same mask its handler clears, so it is active while
    // its row has something to reset.
    const quint64 customized = style->customizedProps();
    enableControl(m_defaultConnectionStyleButton, readWrite && (customized & ConnectionStyleBits));
    enableControl(m_defaultBackgroundColorButton, readWrite && (customized & BackgroundBits));
    enableControl(m_defaultCheckboxColorButton, readWrite && (customized & CheckboxColorBits));
    enableControl(m_defaultNoteIndicatorButton, readWrite && (customized & NoteIndicatorColorBits));
}

// Redraws the button's picture when the pattern's key changes, which spares rendering a preview on
// each load. Patterns are compared by key alone, so a changed pattern under the same key keeps its
// old picture.
void MapStyleViewController::showPatternPicture(const std::shared_ptr<PatternInfo> &pattern)
{
    // The button shows the pattern in use, or the blank one.
    std::shared_ptr<PatternInfo> shown = pattern;
    if (!shown)
        shown = PatternManager::instance().blankPattern();
    const QString key = shown ? shown->key() : QString();
    // While the stored key is null the picture is drawn even if the keys compare equal, so the
    // first call gets through.
    if (!m_shownPatternKey.isNull() && key == m_shownPatternKey)
        return;
    m_shownPatternKey = key.isNull() ? QStringLiteral("") : key;
    // The preview has the same 36 by 24 size as the icon size set in viewDidLoad; change the two
    // together.
    const QImage preview = shown ? shown->previewImageOfSize(QSize(36, 24), 3) : QImage();
    m_backgroundPatternButton->setIcon(preview.isNull() ? QIcon()
                                                        : QIcon(QPixmap::fromImage(preview)));
    countControlUpdate();
}

// Needs the wells to exist, unlike deactivateColorWells, which checks for them.
bool MapStyleViewController::isColorWellActive() const
{
    return m_backgroundColorWell->isActive() || m_checkboxColorWell->isActive()
        || m_noteIndicatorColorWell->isActive();
}

void MapStyleViewController::deactivateColorWells()
{
    // The background well is created before the other two in viewDidLoad, so this one check covers
    // a call made before the controls exist.
    if (!m_backgroundColorWell)
        return;
    m_backgroundColorWell->deactivate();
    m_checkboxColorWell->deactivate();
    m_noteIndicatorColorWell->deactivate();
}

// The style is also the popup's index, so 1 selects the second item. Equal values return early and
// leave the popup untouched.
void MapStyleViewController::setAutoNumberStyle(qint32 style)
{
    if (style == m_autoNumberStyle)
        return;
    m_autoNumberStyle = style;
    selectComboIndex(m_autonumberingPopup, style);
}

void MapStyleViewController::setAutoRollUpDetection(bool detection)
{
    if (detection == m_autoRollUpDetection)
        return;
    m_autoRollUpDetection = detection;
    selectComboIndex(m_autoRollUpPopup, detection ? 1 : 0);
}

void MapStyleViewController::setConnectionStyle(qint32 style)
{
    if (style == m_connectionStyle)
        return;
    m_connectionStyle = style;
    selectComboIndex(m_connectionStylePopup, style);
}

void MapStyleViewController::autoNumberingSelected()
{
    MindMap *map = mindMap();
    const int index = m_autonumberingPopup->currentIndex();
    if (!map || isLoading() || index < 0)
        return;
    // The popup shows the choice already; the next load compares with it.
    m_autoNumberStyle = index;
    map->changeAutoNumberingStyle(index);
}

void MapStyleViewController::autoRollUpSelected()
{
    MindMap *map = mindMap();
    if (!map || isLoading())
        return;
    // The second item, index 1, means enabled; any other index counts as disabled. The field is
    // set before the map is changed, so a reload with the same value finds nothing to do.
    m_autoRollUpDetection = m_autoRollUpPopup->currentIndex() == 1;
    map->changeAutoRollUpDetection(m_autoRollUpDetection);
}

void MapStyleViewController::connectionStyleSelected()
{
    MindMap *map = mindMap();
    const int index = m_connectionStylePopup->currentIndex();
    if (!map || isLoading() || index < 0)
        return;
    // Recorded before the command for the same reason as in autoNumberingSelected.
    m_connectionStyle = index;
    map->changeConnectionStyle(index);
}

void MapStyleViewController::defaultConnectionStyleButtonClicked()
{
    if (MindMap *map = mindMap())
        map->clearMapStyleCustomizationAspects(ConnectionStyleBits);
}

// Sends the colour as it is, without opaqueOrClear, since a background has no tinted state.
void MapStyleViewController::backgroundColorSelected()
{
    if (MindMap *map = mindMap(); map && !isLoading())
        map->changeBackgroundColor(m_backgroundColorWell->color());
}

void MapStyleViewController::defaultBackgroundButtonClicked()
{
    // The wells are deactivated first because updateWithSelected skips an active one, which would
    // then go on showing the colour that was just reset.
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearMapStyleCustomizationAspects(BackgroundBits);
}

void MapStyleViewController::patternButtonClicked()
{
    MindMap *map = mindMap();
    // The style is needed to tell the picker which pattern is current. Without a pattern in use
    // the picker receives a null key.
    if (!map || !map->style())
        return;
    const std::shared_ptr<PatternInfo> current = map->style()->backgroundPattern();
    // Each click in the picker arrives through patternSelected; its answer adds nothing.
    PatternsWindow::pickPattern(this, current ? current->key() : QString(), true);
}

// Applies the picked pattern straight away, so each click in the picker changes the map while the
// picker is in use.
void MapStyleViewController::patternSelected(const std::shared_ptr<PatternInfo> &pattern)
{
    if (MindMap *map = mindMap())
        map->changeBackgroundPattern(pattern);
}

// Picking red at half transparency sends the clear colour, which turns on tinting; opaque red is
// sent as red.
void MapStyleViewController::checkboxColorSelected()
{
    if (MindMap *map = mindMap(); map && !isLoading())
        map->changeCheckboxColor(opaqueOrClear(m_checkboxColorWell->color()));
}

void MapStyleViewController::makeCheckboxColorTintedClicked()
{
    // Ends the picking first, so that the next load can show the clear colour in the well.
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->changeCheckboxColor(normalizedClearColor());
}

void MapStyleViewController::defaultCheckboxButtonClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearMapStyleCustomizationAspects(CheckboxColorBits);
}

// Follows the same rule as checkboxColorSelected: any transparency is sent as the clear colour,
// and nothing is sent during a load.
void MapStyleViewController::noteIndicatorColorSelected()
{
    if (MindMap *map = mindMap(); map && !isLoading())
        map->changeNoteIndicatorColor(opaqueOrClear(m_noteIndicatorColorWell->color()));
}

void MapStyleViewController::makeNoteIndicatorTintedClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->changeNoteIndicatorColor(normalizedClearColor());
}

void MapStyleViewController::defaultNoteIndicatorButtonClicked()
{
    // Here too an active well would be passed over by the next load and miss the restored default.
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearMapStyleCustomizationAspects(NoteIndicatorColorBits);
}

void MapStyleViewController::mindMapStyleButtonClicked()
{
    if (MindMap *map = mindMap())
        map->editMindMapStyle();
}
