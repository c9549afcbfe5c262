/*
 * Builds and runs a modal dialog that edits one triple of mode, direction and flow. A change of
 * mode goes through setLayoutMode, which checks the button, retitles the radio rows, refills the
 * tag lists and selects the mode's defaults; the getters read the answer back from the radios
 * through those tags. The radios are created once and reused, so radio i stands for tag i of the
 * current mode. A direction or flow of the caller's own must therefore be set after the mode, or
 * the defaults overwrite it.
 */
#include "app/panels/LayoutModePanelController.h"

#include "app/kit/PanelButtons.h"
#include "app/panels/LayoutModePictures.h"
#include "core/geometry/NodeLayoutParams.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Size of the fixed radio pool: directionChoices may return at most this many values, as it does
// for mode 2, because updateDirectionRadios fills only the radios that exist.
constexpr int DirectionRadioCount = 5;
constexpr int FlowRadioCount = 4;

// Compared with the context's viewMode. A value that is neither of these two leaves mode 7
// disabled and the other modes enabled.
constexpr quint64 OneTopic = 0;
constexpr quint64 NewMapDefaults = 2;

// Radial suits only a branch whose parent leaves it free; radial and matrix branches can
// only go back to their parent's layout; a new map has no parent to inherit from.
bool modeEnabled(LayoutMode mode, const LayoutModeContext &context)
{
    // Example: for one topic whose effective mode is 8, mode 0 is enabled here, mode 7 fails the
    // next test because the effective mode is not 1, and the last return disables modes 1 to 6 and
    // 8.
    if (mode == 0)
        return context.viewMode != NewMapDefaults;
    if (mode == 7)
        return context.viewMode == NewMapDefaults
            || (context.viewMode == OneTopic && context.effectiveMode == 1);
    return !(context.viewMode == OneTopic
             && (context.effectiveMode == 7 || context.effectiveMode == 8));
}

// The stored default of a new map cannot be "as parent": it starts as free form instead.
NodeLayoutParams startingParams(const NodeLayoutParams &params, const LayoutModeContext &context)
{
    // The whole triple is replaced, so a direction and flow stored beside mode 0 are dropped for
    // the defaults of mode 1.
    if (context.viewMode == NewMapDefaults && params.mode() == 0)
        return NodeLayoutParams(1, defaultLayoutDirection2(1), defaultLayoutFlow(1));
    return params;
}

// Hidden choices keep their room, so that the dialog keeps its size from mode to mode.
void keepRoomWhenHidden(QWidget *widget)
{
    // sizePolicy() returns a copy, so the change has no effect until it is set back on the widget.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

template<typename Value>
void selectRadio(const QList<QRadioButton *> &radios, const QList<Value> &tags, Value value)
{
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QRadioButton *radio = radios.at(i);
        // Qt refuses to uncheck the checked button of an exclusive set, so with this left on, a
        // value that matches no tag would leave the old radio on.
        radio->setAutoExclusive(false);
        // isHidden() reads the widget's own flag, so this also works before the dialog is on
        // screen, when isVisible() would be false.
        radio->setChecked(!radio->isHidden() && i < tags.size() && tags.at(i) == value);
        radio->setAutoExclusive(true);
    }
}

template<typename Value>
std::optional<Value> checkedTag(const QList<QRadioButton *> &radios, const QList<Value> &tags)
{
    for (qsizetype i = 0; i < radios.size() && i < tags.size(); ++i) {
        if (!radios.at(i)->isHidden() && radios.at(i)->isChecked())
            return tags.at(i);
    }
    // Mode 0 has no direction tags, so its direction query ends here and the caller falls back to
    // the default.
    return std::nullopt;
}

} // namespace

LayoutModePanelController::LayoutModePanelController(const NodeLayoutParams &startParams,
                                                     const LayoutModeContext &context,
                                                     QWidget *parent)
    // Closing without OK ends the run with no answer.
    : ModalDialog(-1001, parent)
    , m_context(context)
{
    const NodeLayoutParams params = startingParams(startParams, context);
    m_layoutMode = params.mode();
    setWindowTitle(localized("action_layout"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(localized("layout_mode_title"), this));
    auto *grid = new QFrame(this);
    grid->setFrameShape(QFrame::StyledPanel);
    grid->setBackgroundRole(QPalette::Base);
    grid->setAutoFillBackground(true);
    buildModeGrid(grid);
    layout->addWidget(grid);

    m_directionLabel = new QLabel(localized("layout_direction_title"), this);
    layout->addWidget(m_directionLabel);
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
    // The flow title and row disappear together. The direction title is not treated this way
    // because it is never hidden, only emptied for mode 0.
    keepRoomWhenHidden(m_flowLabel);
    keepRoomWhenHidden(m_flowBox);

    const PanelButtons buttons = addPanelButtons(this, layout);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    // The mode's defaults first, then the starting values where the mode offers them.
    setLayoutMode(m_layoutMode);
    // A direction the mode does not list clears the row, and layoutDirection() then still answers
    // with the mode's default.
    setLayoutDirection(params.direction());
    setLayoutFlow(params.flow());
}

void LayoutModePanelController::buildModeGrid(QWidget *grid)
{
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setSpacing(8);
    // Buttons are appended in mode order without gaps, because setLayoutMode and modeButton() use
    // the mode as the index into m_modeButtons.
    for (LayoutMode mode = 0; mode <= highLayoutMode; ++mode) {
        QString title = localizedLayoutModeName(mode);
        // The parent button names the layout the topic would inherit.
        if (mode == 0 && m_context.viewMode == OneTopic)
            title = QStringLiteral("%1\n(%2)")
                        .arg(title, localizedLayoutModeName(m_context.effectiveMode));
        auto *button = new QToolButton(grid);
        button->setText(title);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(layoutModePicture(layoutModeImageName(mode), palette()));
        button->setIconSize(layoutModePictureSize());
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(140, 92);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setEnabled(modeEnabled(mode, m_context));
        // The buttons form no exclusive group, so a click on the button that is on has already
        // switched it off when this runs; the else branch switches it on again. setChecked() does
        // not emit clicked, so the slot is not entered twice.
        connect(button, &QToolButton::clicked, this, [this, mode] {
            // A click on the current mode keeps its direction and flow.
            if (mode != m_layoutMode)
                setLayoutMode(mode);
            else
                m_modeButtons.value(mode)->setChecked(true);
        });
        // Three buttons to a row: mode 5 goes to row 1, column 2.
        gridLayout->addWidget(button, mode / 3, mode % 3);
        m_modeButtons.append(button);
    }
}

QList<LayoutDirection> LayoutModePanelController::directionChoices(LayoutMode mode)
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

QList<LayoutFlow> LayoutModePanelController::flowChoices(LayoutMode mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
        // With one flow there is nothing to pick, so setLayoutMode hides the row for these modes.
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

void LayoutModePanelController::setLayoutMode(LayoutMode mode)
{
    // Set first, because both update calls at the end read the choices and defaults of
    // m_layoutMode.
    m_layoutMode = mode;
    // A mode outside the range checks no button and keeps the old titles.
    for (qsizetype i = 0; i < m_modeButtons.size(); ++i)
        m_modeButtons.at(i)->setChecked(i == mode);
    if (mode >= 0 && mode <= highLayoutMode) {
        QString directionTitle;
        QString flowTitle;
        if (mode >= 1 && mode <= 3)
            directionTitle = localized("layout_direction_title");
        else if (mode == 7)
            directionTitle = localized("layout_division_title");
        else if (mode != 0)
            directionTitle = localized("layout_vertical_direction_title");
        if (mode == 7)
            flowTitle = localized("layout_spacing_title");
        else if (mode >= 4)
            flowTitle = localized("layout_horizontal_direction_title");
        m_directionLabel->setText(directionTitle);
        m_flowLabel->setText(flowTitle);
        // An empty title is the sign that the mode has no flow to choose; here that is modes 0 to
        // 3.
        m_flowBox->setHidden(flowTitle.isEmpty());
        m_flowLabel->setHidden(flowTitle.isEmpty());
    }
    updateDirectionRadios();
    updateFlowRadios();
}

void LayoutModePanelController::updateDirectionRadios()
{
    m_directionTags = directionChoices(m_layoutMode);
    for (qsizetype i = 0; i < m_directionRadios.size(); ++i) {
        QRadioButton *radio = m_directionRadios.at(i);
        // Mode 3 has four tags, so the first four radios show 0, 4, 5 and 6 and the fifth is
        // hidden.
        radio->setHidden(i >= m_directionTags.size());
        if (i < m_directionTags.size())
            radio->setText(localizedLayoutDirectionName(m_directionTags.at(i)));
    }
    // Comes after the loop, since selectRadio passes over radios that are still hidden from the
    // mode before.
    setLayoutDirection(defaultLayoutDirection2(m_layoutMode));
}

void LayoutModePanelController::updateFlowRadios()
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

LayoutDirection LayoutModePanelController::layoutDirection() const
{
    return checkedTag(m_directionRadios, m_directionTags)
        .value_or(defaultLayoutDirection2(m_layoutMode));
}

LayoutFlow LayoutModePanelController::layoutFlow() const
{
    // checkedTag looks at the radio's own flag, not at its box, so a flow selected in modes 0 to 3
    // can be read although the row is hidden.
    return checkedTag(m_flowRadios, m_flowTags).value_or(defaultLayoutFlow(m_layoutMode));
}

void LayoutModePanelController::setLayoutDirection(LayoutDirection direction)
{
    selectRadio(m_directionRadios, m_directionTags, direction);
}

void LayoutModePanelController::setLayoutFlow(LayoutFlow flow)
{
    selectRadio(m_flowRadios, m_flowTags, flow);
}

NodeLayoutParams LayoutModePanelController::layoutParams() const
{
    return NodeLayoutParams(m_layoutMode, layoutDirection(), layoutFlow());
}

void LayoutModePanelController::selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate,
                                                   const NodeLayoutParams &params,
                                                   const LayoutModeContext &context)
{
    // Null when no window is active, and turns null if the window is destroyed, which the check
    // before activateWindow() relies on.
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    std::optional<NodeLayoutParams> result;
    {
        // The inner scope destroys the panel before the window is activated and the delegate
        // called, so the answer is copied out first.
        LayoutModePanelController panel(params, context, keyWindow);
        // The -1001 of a plain close fails this test, so result stays empty and the delegate hears
        // nothing.
        if (panel.runModal() >= 1)
            result = panel.layoutParams();
    }
    if (keyWindow)
        keyWindow->activateWindow();
    if (delegate && result)
        delegate->layoutModeSelected(*result);
}
