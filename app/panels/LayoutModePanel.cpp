/*
 * Lets the user choose a layout mode, a direction and a flow in a modal dialog. The mode comes
 * first: setLayoutMode refills the tag lists, relabels a fixed set of radio buttons and selects
 * the mode's defaults, so a direction or flow has to be set after it. A radio button has no value
 * of its own; the tag at the same index in m_directionTags or m_flowTags supplies it. layoutParams
 * reads the choice back, and selectLayoutModeWithDelegate passes it on after OK.
 */
#include "app/panels/LayoutModePanel.h"

#include "app/kit/PanelButtons.h"
#include "core/geometry/NodeLayoutParams.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These must cover the longest lists below: mode 2 offers five directions. The longest flow list
// has three entries, so the fourth flow button stays hidden.
constexpr int DirectionRadioCount = 5;
constexpr int FlowRadioCount = 4;

// 1 when several topics are selected, else 0.
bool severalTopics(const LayoutModeContext &context)
{
    return context.multipleSelection != 0;
}

// Radial suits only a branch whose parent leaves it free; radial and matrix branches can
// only go back to their parent's layout.
bool modeEnabled(LayoutMode mode, const LayoutModeContext &context)
{
    const bool single = !severalTopics(context);
    if (mode == 0)
        return true;
    // Mode 7 needs a single topic whose context mode is 1; with several topics it is disabled.
    if (mode == 7)
        return single && context.layoutMode == 1;
    // For a single topic with context mode 7 or 8, only mode 0 remains enabled. With several
    // topics the context mode is ignored and all modes but 7 are enabled.
    return !(single && (context.layoutMode == 7 || context.layoutMode == 8));
}

// Hidden choices keep their room, so that the dialog keeps its size from mode to mode.
void keepRoomWhenHidden(QWidget *widget)
{
    // sizePolicy() returns a copy, so the change must be set on the widget again.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// Checks the radio button whose tag equals the value and unchecks the rest. A value that is not
// among the tags leaves none checked.
template<typename Value>
void selectRadio(const QList<QRadioButton *> &radios, const QList<Value> &tags, Value value)
{
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QRadioButton *radio = radios.at(i);
        // Qt does not let the checked button of an exclusive group be unchecked directly, so
        // exclusiveness is off while the state is set.
        radio->setAutoExclusive(false);
        // isHidden tells whether the button itself was hidden, so this also works before the
        // dialog is shown, when isVisible would be false.
        radio->setChecked(!radio->isHidden() && i < tags.size() && tags.at(i) == value);
        radio->setAutoExclusive(true);
    }
}

// Returns the tag of the checked button, or nothing when none is checked; the callers then use the
// mode's default.
template<typename Value>
std::optional<Value> checkedTag(const QList<QRadioButton *> &radios, const QList<Value> &tags)
{
    for (qsizetype i = 0; i < radios.size() && i < tags.size(); ++i) {
        if (!radios.at(i)->isHidden() && radios.at(i)->isChecked())
            return tags.at(i);
    }
    return std::nullopt;
}

} // namespace

LayoutModePanel::LayoutModePanel(const NodeLayoutParams &params, const LayoutModeContext &context,
                                 QWidget *parent)
    : QDialog(parent)
    , m_layoutMode(params.mode())
    , m_context(context)
{
    setWindowTitle(localized("action_layout"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(localized("layout_mode_title"), this));
    auto *grid = new QWidget(this);
    buildModeGrid(grid);
    layout->addWidget(grid);

    m_directionLabel = new QLabel(localized("layout_direction_title"), this);
    layout->addWidget(m_directionLabel);
    // Auto-exclusive buttons are grouped by parent widget. Directions and flows need a box each,
    // otherwise choosing a flow would uncheck the direction.
    auto *directionBox = new QWidget(this);
    auto *directionLayout = new QHBoxLayout(directionBox);
    directionLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < DirectionRadioCount; ++i) {
        auto *radio = new QRadioButton(directionBox);
        keepRoomWhenHidden(radio);
        directionLayout->addWidget(radio);
        m_directionRadios.append(radio);
    }
    directionLayout->addStretch();
    layout->addWidget(directionBox);

    m_flowLabel = new QLabel(localized("layout_horizontal_direction_title"), this);
    layout->addWidget(m_flowLabel);
    m_flowBox = new QWidget(this);
    auto *flowLayout = new QHBoxLayout(m_flowBox);
    flowLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < FlowRadioCount; ++i) {
        auto *radio = new QRadioButton(m_flowBox);
        keepRoomWhenHidden(radio);
        flowLayout->addWidget(radio);
        m_flowRadios.append(radio);
    }
    flowLayout->addStretch();
    layout->addWidget(m_flowBox);
    keepRoomWhenHidden(m_flowLabel);
    keepRoomWhenHidden(m_flowBox);

    const PanelButtons buttons = addPanelButtons(this, layout);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    // The mode's defaults first, then the starting values where the mode offers them.
    setLayoutMode(m_layoutMode);
    // Must follow setLayoutMode, which selects defaults and would overwrite these values.
    setLayoutDirection(params.direction());
    setLayoutFlow(params.flow());
}

// Buttons are appended in mode order, so the index in m_modeButtons is the mode; setLayoutMode and
// the click handler depend on it.
void LayoutModePanel::buildModeGrid(QWidget *grid)
{
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setSpacing(8);
    for (LayoutMode mode = 0; mode <= highLayoutMode; ++mode) {
        QString title = localizedLayoutModeName(mode);
        // The parent button names the layout the topic would inherit.
        if (mode == 0 && !severalTopics(m_context))
            title = QStringLiteral("%1\n(%2)")
                        .arg(title, localizedLayoutModeName(m_context.layoutMode));
        auto *button = new QPushButton(title, grid);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(120, 56);
        button->setEnabled(modeEnabled(mode, m_context));
        // Qt toggles a checkable button before it sends clicked, so a click on the current mode
        // has just unchecked it and the handler must check it again.
        connect(button, &QPushButton::clicked, this, [this, mode] {
            // A click on the current mode keeps its direction and flow.
            if (mode != m_layoutMode)
                setLayoutMode(mode);
            else
                m_modeButtons.value(mode)->setChecked(true);
        });
        // Three buttons per row: mode 5 goes to row 5 / 3 = 1, column 5 % 3 = 2.
        gridLayout->addWidget(button, mode / 3, mode % 3);
        m_modeButtons.append(button);
    }
}

// The order of each list is the order on screen, since entry i labels radio button i. Mode 0 gets
// an empty list, which hides all direction buttons.
QList<LayoutDirection> LayoutModePanel::directionChoices(LayoutMode mode)
{
    switch (mode) {
    case 1:
        return {6};
    case 2:
        return {0, 1, 3, 2, 6};
    case 3:
        return {0, 4, 5, 6};
    case 4:
    case 5:
        return {0, 4, 5};
    case 6:
        return {8, 7, 4, 5};
    case 7:
        return {0, 9};
    case 8:
        return {5};
    default:
        return {};
    }
}

// Modes 0 to 3 have the single flow 0, and setLayoutMode hides the whole flow box for them.
QList<LayoutFlow> LayoutModePanel::flowChoices(LayoutMode mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
        return {0};
    case 4:
    case 5:
    case 6:
    case 8:
        return {3, 1, 2};
    case 7:
        return {0, 4};
    default:
        return {};
    }
}

// Switches the dialog to a mode and discards the earlier direction and flow in favour of the
// defaults. m_layoutMode is assigned first because both update methods at the end read it.
void LayoutModePanel::setLayoutMode(LayoutMode mode)
{
    m_layoutMode = mode;
    for (qsizetype i = 0; i < m_modeButtons.size(); ++i)
        m_modeButtons.at(i)->setChecked(i == mode);
    // A mode outside this range checks no button and keeps the previous titles.
    if (mode >= 0 && mode <= highLayoutMode) {
        QString directionTitle;
        QString flowTitle;
        if (mode >= 1 && mode <= 3)
            directionTitle = localized("layout_direction_title");
        else if (mode == 7)
            directionTitle = localized("layout_division_title");
        else if (mode != 0)
            directionTitle = localized("layout_vertical_direction_title");
        // An empty title doubles as the sign that the flow row is hidden, which applies to modes 0
        // to 3.
        if (mode == 7)
            flowTitle = localized("layout_spacing_title");
        else if (mode >= 4)
            flowTitle = localized("layout_horizontal_direction_title");
        m_directionLabel->setText(directionTitle);
        m_flowLabel->setText(flowTitle);
        m_flowBox->setHidden(flowTitle.isEmpty());
        m_flowLabel->setHidden(flowTitle.isEmpty());
    }
    updateDirectionRadios();
    updateFlowRadios();
}

void LayoutModePanel::updateDirectionRadios()
{
    // The tags are replaced before the buttons are relabelled from them. Mode 7 has two tags, so
    // buttons 0 and 1 are shown and 2 to 4 hidden.
    m_directionTags = directionChoices(m_layoutMode);
    for (qsizetype i = 0; i < m_directionRadios.size(); ++i) {
        QRadioButton *radio = m_directionRadios.at(i);
        radio->setHidden(i >= m_directionTags.size());
        if (i < m_directionTags.size())
            radio->setText(localizedLayoutDirectionName(m_directionTags.at(i)));
    }
    // Comes after the loop because selectRadio skips hidden buttons.
    setLayoutDirection(defaultLayoutDirection2(m_layoutMode));
}

// Hides single buttons independently of the box around them. In modes 0 to 3 the first button is
// not hidden itself, so flow 0 can still be selected and read inside the hidden box.
void LayoutModePanel::updateFlowRadios()
{
    m_flowTags = flowChoices(m_layoutMode);
    for (qsizetype i = 0; i < m_flowRadios.size(); ++i) {
        QRadioButton *radio = m_flowRadios.at(i);
        radio->setHidden(i >= m_flowTags.size());
        if (i < m_flowTags.size())
            radio->setText(localizedLayoutFlowName(m_flowTags.at(i)));
    }
    setLayoutFlow(defaultLayoutFlow(m_layoutMode));
}

// Falls back to the mode's default when no button is checked, as in mode 0 or after
// setLayoutDirection was given a direction the mode does not offer.
LayoutDirection LayoutModePanel::layoutDirection() const
{
    return checkedTag(m_directionRadios, m_directionTags)
        .value_or(defaultLayoutDirection2(m_layoutMode));
}

LayoutFlow LayoutModePanel::layoutFlow() const
{
    return checkedTag(m_flowRadios, m_flowTags).value_or(defaultLayoutFlow(m_layoutMode));
}

void LayoutModePanel::setLayoutDirection(LayoutDirection direction)
{
    selectRadio(m_directionRadios, m_directionTags, direction);
}

void LayoutModePanel::setLayoutFlow(LayoutFlow flow)
{
    selectRadio(m_flowRadios, m_flowTags, flow);
}

// Combines the current mode with the checked values, so the result follows the controls at the
// time of the call.
NodeLayoutParams LayoutModePanel::layoutParams() const
{
    return NodeLayoutParams(m_layoutMode, layoutDirection(), layoutFlow());
}

void LayoutModePanel::selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate,
                                                   const NodeLayoutParams &params,
                                                   const LayoutModeContext &context)
{
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    // Lives outside the block so that the choice outlasts the panel; it stays empty on cancel, and
    // the delegate is then not called.
    std::optional<NodeLayoutParams> result;
    {
        LayoutModePanel panel(params, context, keyWindow);
        if (panel.exec() == QDialog::Accepted)
            result = panel.layoutParams();
    }
    if (keyWindow)
        keyWindow->activateWindow();
    // The delegate is called last, when the panel is gone and the earlier window has been
    // activated again, so it may open windows of its own.
    if (delegate && result)
        delegate->layoutModeSelected(*result);
}
