/*
 * Lets the user edit a group border by hand or start from a preset picture. The dialog works on a
 * private copy of the caller's style, which fills the frame once; from then on the frame's
 * controls hold the current values. Selecting a grid item loads its preset into the frame, and a
 * short timer then clears the selection. The caller's style is written once, after the modal loop
 * has ended with OK.
 */
#include "app/panels/NodeGroupWindowController.h"

#include "app/inspector/icons/ImageGridView.h"
#include "app/panels/NodeGroupStyleFrame.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/StylePresets.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The presets' pictures, one grid item each; nothing is dragged here.
class GroupPresetListModel : public QAbstractListModel
{
public:
    // Keeps a plain pointer to the presets and owns nothing, so they have to outlive the model.
    // Rows are read from the live list and no change signals are sent, so the list should stay the
    // same while the grid shows it.
    GroupPresetListModel(NodeGroupStylePresets *presets, QObject *parent)
        : QAbstractListModel(parent)
        , m_presets(presets)
    { }

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list: items have no children, so a valid parent has zero rows.
        return parent.isValid() ? 0 : int(m_presets->presets().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole || !index.isValid() || index.row() >= rowCount({}))
            return {};
        return m_presets->presets().at(index.row())->image();
    }

private:
    NodeGroupStylePresets *m_presets;
};

} // namespace

// The mode affects only the window title. A null style returns false without showing the dialog.
bool NodeGroupWindowController::editNodeGroupStyle(NodeGroupStyle *style, qint64 mode)
{
    if (!style)
        return false;
    NodeGroupWindowController controller(style, QApplication::activeWindow());
    controller.setWindowTitle(
        localized(mode == 0 ? "action_add_group_border" : "action_edit_group_border"));
    const int result = controller.runModal();
    if (result == ModalResponseOK)
        controller.commitStyle(style);
    return result == ModalResponseOK;
}

NodeGroupWindowController::NodeGroupWindowController(const NodeGroupStyle *style, QWidget *parent,
                                                     Clock *clock)
    : ModalDialog(ModalResponseClosed, parent)
    , m_presets(&NodeGroupStylePresets::nodeGroupStylePresets())
    , m_style(std::make_shared<NodeGroupStyle>())
    , m_clearSelectionTimer(clock)
{
    // Modal to its window only, so that the shared colour panel stays usable.
    if (parent)
        setWindowModality(Qt::WindowModal);
    // With a null style the frame starts from a default-constructed NodeGroupStyle.
    if (style)
        m_style->assign(style);
    // Done before the grid gets its model, since the model only hands out each preset's stored
    // image.
    for (const auto &preset : m_presets->presets())
        preset->updateImage(nullptr);

    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonClicked(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(); });

    m_presetsLabel = new QLabel(localized("style_presets"), this);
    auto *grid = new ImageGridView(this);
    m_collectionView = grid;
    setUpImageGrid(grid, QSize(ItemSide, ItemSide));
    grid->setDragEnabled(false);
    grid->setAcceptDrops(false);
    grid->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Room for four items across: 4 * 46 = 184, plus the inset on both sides and 24 extra.
    grid->setMinimumWidth(4 * ItemSide + 2 * ImageGridView::SectionInset + 24);
    grid->setModel(new GroupPresetListModel(m_presets, grid));
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would miss the selections.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });

    m_framePlaceholder = new QWidget(this);
    m_styleFrame = new NodeGroupStyleFrame(m_framePlaceholder);
    auto *placeholderLayout = new QVBoxLayout(m_framePlaceholder);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->addWidget(m_styleFrame);
    m_styleFrame->loadFromNodeGroupStyle(m_style.get());
    // The size is taken once from the frame's hint and fixed, so loading a preset can't shift the
    // columns.
    m_framePlaceholder->setFixedSize(m_styleFrame->sizeHint());

    auto *presetColumn = new QVBoxLayout;
    presetColumn->addWidget(m_presetsLabel);
    presetColumn->addWidget(grid, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(presetColumn, 1);
    columns->addWidget(m_framePlaceholder, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

NodeGroupWindowController::~NodeGroupWindowController() = default;

void NodeGroupWindowController::okButtonClicked()
{
    stopModal(ModalResponseOK);
}

void NodeGroupWindowController::commitStyle(NodeGroupStyle *style) const
{
    m_styleFrame->commitToNodeGroupStyle(style);
}

// The result belongs to the preset list, so callers must not delete it. It is also null when the
// row is out of range or the preset is of another type.
NodeGroupStylePreset *NodeGroupWindowController::selectedPreset() const
{
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return nullptr;
    const int row = selected.first().row();
    const auto &presets = m_presets->presets();
    if (row < 0 || row >= presets.size())
        return nullptr;
    return dynamic_cast<NodeGroupStylePreset *>(presets.at(row).get());
}

void NodeGroupWindowController::selectionChanged()
{
    NodeGroupStylePreset *preset = selectedPreset();
    // Clearing the selection also lands here, with no preset. Returning early keeps the values
    // just loaded and doesn't start the timer again.
    if (!preset)
        return;
    // Replaces every value in the frame, including unsaved manual edits; the caller's style still
    // waits for OK.
    m_styleFrame->loadFromNodeGroupStyle(preset->nodeGroupStyle().get());
    // The click stays visible a moment; then the same preset can be clicked again.
    m_clearSelectionTimer.start(SelectionDelay, [this] { delayedClearSelection(); });
}

void NodeGroupWindowController::delayedClearSelection()
{
    // Without this, clicking the same preset again would change no selection, send no signal and
    // so load nothing.
    m_collectionView->selectionModel()->clearSelection();
}
