/*
 * Shows the general settings and writes each change to the user defaults or to the stored layout
 * defaults as it is made. The constructor creates each control, gives it its stored value and then
 * connects it, with m_loading set throughout so that filling the page neither saves nor raises the
 * restart alert. The layout pop-up chooses which of three stored layouts the button below it shows
 * and edits; the layout panel hands its choice back through the delegate method, which saves it
 * and redraws the button. Window style and tabs depend on each other, and one handler keeps them
 * in step.
 */
#include "app/preferences/GeneralOptionsViewController.h"

#include "app/editor/UrlRedirector.h"
#include "app/panels/LayoutModePanelController.h"
#include "app/panels/LayoutModePictures.h"
#include "core/operations/NodeCreatorTools.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

namespace {

// Holds the index of the appearance pop-up's item: 0 default, 1 light, 2 dark. Reordering the
// items would change the meaning of stored values.
const QString AppAppearanceKey = QStringLiteral("appAppearance");
const QString SingleWindowAppKey = QStringLiteral("singleWindowApp");
// This key and the next store one three-way choice: hide tool, resize tool, or the default when
// both are false.
const QString TopicHasHideToolKey = QStringLiteral("topicHasHideTool");
const QString TopicHasResizeToolKey = QStringLiteral("topicHasResizeTool");
const QString ChildMoveDelayKey = QStringLiteral("editorChildMoveDelay");
const QString HelpUrlKey = QStringLiteral("use-mindmap-explorer");

// The slider counts tenths of a second over the range the branch mover accepts.
constexpr int MinimumDelayTenths = 2;
// With the minimum above, the range is 0.2 to 3.0 seconds.
constexpr int MaximumDelayTenths = 30;

} // namespace

GeneralOptionsViewController::GeneralOptionsViewController(QWidget *parent)
    : PreferencesPage(parent)
{
    // appearanceChanged and appStyleRadioClicked test this flag. The delay slider and the topic
    // tools pop-up have no such test, so they must get their starting values before their signals
    // are connected.
    m_loading = true;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_appearancePopup = new QComboBox(this);
    for (const char *key : {"default_button_title", "app_appearance_light", "app_appearance_dark"})
        m_appearancePopup->addItem(localized(QLatin1String(key)));
    const qint64 appearance = defaults.integerForKey(AppAppearanceKey);
    // A stored number outside the list falls back to the default item: with three items, -1 and 3
    // both give 0.
    m_appearancePopup->setCurrentIndex(
        appearance < 0 || appearance >= m_appearancePopup->count() ? 0 : int(appearance));
    connect(m_appearancePopup, &QComboBox::currentIndexChanged, this,
            &GeneralOptionsViewController::appearanceChanged);
    form->addRow(localized("app_appearance_title"), m_appearancePopup);

    auto *styleBox = new QWidget(this);
    auto *styleLayout = new QVBoxLayout(styleBox);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    m_multiWindowRadio = new QRadioButton(localized("app_style_multiple_windows"), styleBox);
    m_singleWindowRadio
        = new QRadioButton(localized("app_style_single_window_with_explorer"), styleBox);
    m_appStyleHelpButton = new QPushButton(localized("action_more_info"), styleBox);
    // Without an address for the key there is nothing to open, so the button stays disabled.
    m_appStyleHelpButton->setEnabled(!UrlRedirector::instance().urlForKey(HelpUrlKey).isEmpty());
    connect(m_appStyleHelpButton, &QPushButton::clicked, this,
            [] { UrlRedirector::instance().openUrlByKey(HelpUrlKey); });
    styleLayout->addWidget(m_multiWindowRadio);
    styleLayout->addWidget(m_singleWindowRadio);
    styleLayout->addWidget(m_appStyleHelpButton, 0, Qt::AlignLeft);
    const bool single = defaults.boolForKey(SingleWindowAppKey);
    // setChecked does not emit clicked, so showing the stored style does not run the handler.
    m_multiWindowRadio->setChecked(!single);
    m_singleWindowRadio->setChecked(single);
    connect(m_multiWindowRadio, &QRadioButton::clicked, this,
            &GeneralOptionsViewController::appStyleRadioClicked);
    connect(m_singleWindowRadio, &QRadioButton::clicked, this,
            &GeneralOptionsViewController::appStyleRadioClicked);
    form->addRow(localized("app_style_title"), styleBox);

    m_tabsCheckButton = new QCheckBox(localized("option_open_mind_maps_in_tabs"), this);
    bindCheckBox(m_tabsCheckButton, QStringLiteral("openDocumentsInTabs"));
    form->addRow(QString(), m_tabsCheckButton);
    // Applies the stored style to the tabs box. It must come after both radio buttons and the box
    // exist, since the handler uses all three, and while m_loading is set, so that it returns
    // before the restart alert.
    appStyleRadioClicked();

    auto *layoutBox = new QWidget(this);
    auto *layoutLayout = new QVBoxLayout(layoutBox);
    layoutLayout->setContentsMargins(0, 0, 0, 0);
    m_layoutPopup = new QComboBox(layoutBox);
    for (const char *key : {"action_new_mindmap", "import_resolution_dialog_title",
                            "mindmap_default_central_theme_text"})
        m_layoutPopup->addItem(localized(QLatin1String(key)));
    m_layoutPopup->setCurrentIndex(0);
    // Choosing an item only shows its stored layout. Saving happens in layoutModeSelected.
    connect(m_layoutPopup, &QComboBox::currentIndexChanged, this,
            [this] { updateDefaultLayoutParams(selectedLayoutParams()); });
    m_layoutModeButton = new QToolButton(layoutBox);
    m_layoutModeButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_layoutModeButton->setIconSize(layoutModePictureSize());
    m_layoutModeButton->setMinimumWidth(180);
    connect(m_layoutModeButton, &QToolButton::clicked, this,
            &GeneralOptionsViewController::layoutModeButtonClicked);
    layoutLayout->addWidget(m_layoutPopup, 0, Qt::AlignLeft);
    layoutLayout->addWidget(m_layoutModeButton, 0, Qt::AlignLeft);
    form->addRow(localized("action_layout"), layoutBox);
    // The pop-up stands at item 0, so the layout for new maps is shown first. The layout button
    // must exist by now.
    updateDefaultLayoutParams(NodeLayoutParams::getNewMindMapLayoutParams());

    auto *delayBox = new QWidget(this);
    auto *delayLayout = new QHBoxLayout(delayBox);
    delayLayout->setContentsMargins(0, 0, 0, 0);
    m_branchMoveDelaySlider = new QSlider(Qt::Horizontal, delayBox);
    m_branchMoveDelaySlider->setRange(MinimumDelayTenths, MaximumDelayTenths);
    m_branchMoveDelaySlider->setMinimumWidth(160);
    // The setting is in seconds and the slider in tenths: 0.5 becomes 5. A missing setting reads
    // as 0, which the slider raises to its minimum of 2; as the signal is not connected yet, that
    // adjusted value is not written back.
    m_branchMoveDelaySlider->setValue(qRound(defaults.doubleForKey(ChildMoveDelayKey) * 10));
    connect(m_branchMoveDelaySlider, &QSlider::valueChanged, this, [](int tenths) {
        UserDefaults::standardUserDefaults().setDouble(tenths / 10.0, ChildMoveDelayKey);
    });
    delayLayout->addWidget(new QLabel(localized("branch_move_delay_fast"), delayBox));
    delayLayout->addWidget(m_branchMoveDelaySlider);
    delayLayout->addWidget(new QLabel(localized("branch_move_delay_slow"), delayBox));
    form->addRow(localized("branch_move_delay_message"), delayBox);

    m_topicToolsPopup = new QComboBox(this);
    for (const char *key : {"default_button_title", "global_style_options_topic_hide_tool",
                            "global_style_options_topic_resize_tool"})
        m_topicToolsPopup->addItem(localized(QLatin1String(key)));
    // If both keys are set, the hide tool wins, because it is tested first.
    m_topicToolsPopup->setCurrentIndex(defaults.boolForKey(TopicHasHideToolKey)       ? 1
                                       : defaults.boolForKey(TopicHasResizeToolKey) ? 2
                                                                                      : 0);
    connect(m_topicToolsPopup, &QComboBox::currentIndexChanged, this,
            &GeneralOptionsViewController::topicToolsChanged);
    form->addRow(localized("general_options_topic_tools_title"), m_topicToolsPopup);

    m_updateCheckButton = new QCheckBox(localized("general_options_check_for_updates"), this);
    bindCheckBox(m_updateCheckButton, QStringLiteral("autoCheckUpdates"));
    form->addRow(QString(), m_updateCheckButton);
    m_loading = false;
}

void GeneralOptionsViewController::appearanceChanged()
{
    // The index is -1 when no item is selected, and that must not be stored as an appearance.
    if (m_loading || m_appearancePopup->currentIndex() < 0)
        return;
    // The shell watches the key and switches the palettes at once.
    UserDefaults::standardUserDefaults().setInteger(m_appearancePopup->currentIndex(),
                                                    AppAppearanceKey);
}

void GeneralOptionsViewController::appStyleRadioClicked()
{
    // Runs on a click on either radio button and once from the constructor. The single-window
    // button alone decides the style; the rest is derived from it.
    const bool single = m_singleWindowRadio->isChecked();
    m_singleWindowRadio->setEnabled(true);
    // One window never holds tabs.
    m_tabsCheckButton->setEnabled(!single);
    if (single) {
        m_tabsCheckButton->setChecked(false);
        // The box is bound to the setting: switched off here, it is off there too.
        if (!m_loading)
            UserDefaults::standardUserDefaults().setBool(false,
                                                         QStringLiteral("openDocumentsInTabs"));
    }
    // setChecked emits toggled but not clicked, so these calls do not enter this handler again.
    m_multiWindowRadio->setChecked(!single);
    m_singleWindowRadio->setChecked(single);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Comparing with the stored style means that a click on the button already chosen neither
    // writes nor asks for a restart.
    if (m_loading || defaults.boolForKey(SingleWindowAppKey) == single)
        return;
    defaults.setBool(single, SingleWindowAppKey);
    // The window style is read only at start.
    runRestartAlert(QStringLiteral("app_style_change_message"));
}

void GeneralOptionsViewController::topicToolsChanged()
{
    const int index = m_topicToolsPopup->currentIndex();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Both keys are written for each choice so that at most one stays true: index 1 gives true and
    // false, 2 gives false and true, 0 clears both.
    defaults.setBool(index == 1, TopicHasHideToolKey);
    defaults.setBool(index == 2, TopicHasResizeToolKey);
    // The topics' tools change now, not at the map view's next update.
    setTopicHasResizeTool(index == 2);
}

NodeLayoutParams GeneralOptionsViewController::selectedLayoutParams() const
{
    // The cases follow the order in which the constructor adds the items, and layoutModeSelected
    // uses the same mapping for saving; all three must change together. The default branch covers
    // item 0 and also -1, no selection.
    switch (m_layoutPopup->currentIndex()) {
    case 1:
        return NodeLayoutParams::getImportMindMapLayoutParams();
    case 2:
        return NodeLayoutParams::getCentralThemeLayoutParams();
    default:
        return NodeLayoutParams::getNewMindMapLayoutParams();
    }
}

void GeneralOptionsViewController::layoutModeButtonClicked()
{
    LayoutModeContext context;
    context.effectiveMode = cDefaultRootLayoutMode;
    context.viewMode = 2;
    // The page passes itself as the delegate, so the chosen layout comes back through
    // layoutModeSelected.
    LayoutModePanelController::selectLayoutModeWithDelegate(this, selectedLayoutParams(), context);
}

void GeneralOptionsViewController::layoutModeSelected(const NodeLayoutParams &params)
{
    // The pop-up's current item decides which default is overwritten, so the choice lands where
    // selectedLayoutParams read it from.
    switch (m_layoutPopup->currentIndex()) {
    case 1:
        NodeLayoutParams::saveImportMindMapLayoutParams(params);
        break;
    case 2:
        NodeLayoutParams::saveCentralThemeLayoutParams(params);
        break;
    default:
        NodeLayoutParams::saveNewMindMapLayoutParams(params);
        break;
    }
    updateDefaultLayoutParams(params);
}

void GeneralOptionsViewController::updateDefaultLayoutParams(NodeLayoutParams params)
{
    // Only the local copy is replaced. The stored default keeps its mode 0, and just the button
    // shows mode 1 instead.
    if (params.mode() == 0)
        params = NodeLayoutParams(1);
    // Kept so that changeEvent can redraw the picture without reading the stored defaults again.
    m_shownLayout = params;
    m_layoutModeButton->setIcon(layoutModePicture(layoutModeImageName(params.mode()), palette()));
    QString direction = localizedLayoutDirectionName(params.direction());
    // The flow is named only when it differs from the mode's usual one, which keeps the common
    // case short.
    if (params.flow() != defaultLayoutFlow(params.mode()))
        direction = QStringLiteral("%1 - %2").arg(direction,
                                                  localizedLayoutFlowName(params.flow()));
    // The first line is the mode, the second the direction with its optional flow. Passing both
    // texts to a single arg call inserts them in one pass, so a percent sign in a translated name
    // is not taken for a placeholder.
    m_layoutModeButton->setText(
        QStringLiteral("%1\n%2").arg(localizedLayoutModeName(params.mode()), direction));
}

void GeneralOptionsViewController::changeEvent(QEvent *event)
{
    PreferencesPage::changeEvent(event);
    // The picture is rendered for one palette and does not recolour itself. The pointer is null
    // until the constructor has made the button, and a palette change may come before that.
    if (event->type() == QEvent::PaletteChange && m_layoutModeButton)
        m_layoutModeButton->setIcon(
            layoutModePicture(layoutModeImageName(m_shownLayout.mode()), palette()));
}
