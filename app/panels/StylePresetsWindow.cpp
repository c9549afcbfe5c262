/*
 * Runs a modal dialog that shows a library of style presets as a grid of pictures and returns the
 * one picked. pickStylePresetForElement() finds the library and a reference style for the element,
 * has the pictures drawn and runs the dialog. Normally selecting a picture closes the dialog; in
 * edit mode it only enables deleting, and items can be dragged to a new place. The grid model
 * keeps no copy but reads the library directly, so each change to the library must be announced
 * through the model. Deletions and moves are made in the library at once, and Cancel does not undo
 * them.
 */
#include "app/panels/StylePresetsWindow.h"

#include "app/inspector/icons/ImageGridView.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/MindMapText.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/StylePresets.h"
#include "core/styles/TextStyle.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ItemSide = 46;
constexpr int SectionInset = ImageGridView::SectionInset;

// The library of an element that carries its own style, and a parentless copy of that style;
// false when the element is not of the class its type names.
template<typename Element, typename Style, typename Library>
bool presetsForStyledElement(const MindMapElement *element, Library library,
                             StylePresets **stylePresets, std::shared_ptr<ElementStyle> *refStyle)
{
    // The class is checked before anything is written, so on failure the caller's two outputs keep
    // their values.
    const auto *typed = dynamic_cast<const Element *>(element);
    if (!typed)
        return false;
    auto style = std::make_shared<Style>();
    typed->assignToStyle(style.get());
    *stylePresets = library();
    *refStyle = style;
    return true;
}

} // namespace

// Adapts the window's library to the grid: row n is the preset at index n. Decisions about drops
// are left to the window, and the model only translates Qt's way of naming them.
class StylePresetListModel : public ImageGridModel<StylePresetsWindow>
{
public:
    explicit StylePresetListModel(StylePresetsWindow *window)
        : ImageGridModel(window, PresetBrowserDragDropType)
    { }

    // The library must change between the begin and end calls, or the view's rows would no longer
    // match it. The row has to exist; deleteButtonClicked() checks that first.
    void deletePresetAtRow(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        owner()->stylePresets()->deletePresetAtIndex(row);
        endRemoveRows();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list has no rows below an item. Without a library the count is 0, and the row
        // check in data() relies on that to avoid a null library.
        if (parent.isValid() || !owner()->stylePresets())
            return 0;
        return int(owner()->stylePresets()->presets().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole || !index.isValid() || index.row() >= rowCount({}))
            return {};
        return owner()->stylePresets()->presets().at(index.row())->image();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // An invalid index stands for the empty space around the items, which has to accept drops
        // so that an item can be moved to the end.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Outside edit mode items cannot be dragged, so that a press on a picture only selects it.
        if (owner()->editMode())
            flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        return flags;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override
    {
        if (!isOwnMove(data, action))
            return false;
        const auto [index, operation] = proposal(row, column, parent);
        return owner()->validateDrop(index, operation);
    }

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        // Repeats the check for the actual drop. Both methods go through proposal(), so a drop is
        // judged and carried out with the same index and operation.
        if (!canDropMimeData(data, action, row, column, parent))
            return false;
        const auto [index, operation] = proposal(row, column, parent);
        return owner()->acceptDrop(index, operation);
    }

private:
    // The view names a drop onto an item by the item as parent, a drop between items by the row
    // before which it lands, and a drop on empty space by neither (after the last item).
    std::pair<qsizetype, StylePresetsWindow::DropOperation>
    proposal(int row, int /*column*/, const QModelIndex &parent) const
    {
        if (parent.isValid() && row < 0)
            return {parent.row(), StylePresetsWindow::DropOn};
        if (row >= 0)
            return {row, StylePresetsWindow::DropBefore};
        // With five presets a drop on empty space gives row 5, one past the last.
        return {rowCount({}), StylePresetsWindow::DropBefore};
    }
};

// Blocks until the dialog closes. Gives null if the element has no preset library, if the user
// cancels or if nothing is selected.
std::shared_ptr<StylePreset>
StylePresetsWindow::pickStylePresetForElement(const MindMapElement *element)
{
    StylePresets *stylePresets = nullptr;
    std::shared_ptr<ElementStyle> refStyle;
    if (!presetsForElement(element, &stylePresets, &refStyle))
        return nullptr;

    // The dialog runs its own event loop, during which this window may be destroyed; the QPointer
    // then becomes null and the activation below is skipped.
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    StylePresetsWindow window(stylePresets, refStyle, keyWindow);
    // Draws the pictures before the dialog appears, based on the reference style taken from the
    // element.
    window.refreshPresetImages();
    if (MindMap *map = element->mindMap(); map && map->style()) {
        const QColor background = map->style()->backgroundColor();
        // Shows the presets on the map's own background. An unset or fully transparent colour
        // keeps the normal one.
        if (background.isValid() && background.alpha() > 0) {
            QPalette palette = window.collectionView()->palette();
            palette.setColor(QPalette::Base, background);
            window.collectionView()->setPalette(palette);
        }
    }
    const int response = window.exec();
    // Read while the dialog still exists, because the selection goes away with it. The shared
    // pointer keeps the preset alive for the caller.
    std::shared_ptr<StylePreset> preset
        = response == ModalResponseOK ? window.selectedPreset() : nullptr;
    window.hide();
    if (keyWindow)
        keyWindow->activateWindow();
    return preset;
}

// Chooses the library by element type. False means that the type has no presets or that an output
// pointer or the element is missing.
bool StylePresetsWindow::presetsForElement(const MindMapElement *element,
                                           StylePresets **stylePresets,
                                           std::shared_ptr<ElementStyle> *refStyle)
{
    if (!element || !stylePresets || !refStyle)
        return false;
    switch (element->elementType()) {
    case ElementTypeNode:
        return presetsForStyledElement<MindMapNode, NodeStyle>(
            element, [] { return &NodeStylePresets::nodeStylePresets(); }, stylePresets, refStyle);
    // Cross-links and parent relations are both drawn as relations and share one library.
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        return presetsForStyledElement<MindMapRelation, RelationStyle>(
            element, [] { return &RelationStylePresets::relationStylePresets(); }, stylePresets,
            refStyle);
    case ElementTypeText:
        return presetsForStyledElement<MindMapText, TextStyle>(
            element, [] { return &TextStylePresets::textStylePresets(); }, stylePresets, refStyle);
    case ElementTypeNodeGroup:
        *stylePresets = &NodeGroupStylePresets::nodeGroupStylePresets();
        // Groups provide no reference style, so refreshPresetImages() passes null to their
        // presets.
        refStyle->reset();
        return true;
    default:
        return false;
    }
}

StylePresetsWindow::StylePresetsWindow(StylePresets *stylePresets,
                                       std::shared_ptr<ElementStyle> refStyle, QWidget *parent)
    : QDialog(parent)
    , m_okButton(new QPushButton(this))
    , m_cancelButton(new QPushButton(this))
    , m_deleteButton(new QPushButton(this))
    , m_editModeButton(new QPushButton(this))
    , m_collectionView(new ImageGridView(this))
    , m_stylePresets(stylePresets)
    , m_refStyle(std::move(refStyle))
{
    m_model = new StylePresetListModel(this);
    setWindowTitle(localized("style_presets"));
    setModal(true);

    setUpImageGrid(m_collectionView, QSize(ItemSide, ItemSide));
    // Leaves room for six by four items: 276 by 184 pixels of pictures, plus the margins.
    m_collectionView->setMinimumSize(6 * ItemSide + 2 * SectionInset + 24,
                                     4 * ItemSide + 2 * SectionInset);
    m_collectionView->setModel(m_model);
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the wrong object or to none.
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(); });

    m_okButton->setText(localized("ok_button_title"));
    m_cancelButton->setText(localized("cancel_button_title"));
    m_editModeButton->setText(localized("editor_menu_edit_group"));
    m_editModeButton->setToolTip(localized("preset_browser_edit_mode_hint"));
    m_deleteButton->setText(QStringLiteral("\u2212"));
    m_deleteButton->setToolTip(localized("presets_browser_delete_preset"));
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    // In a dialog an auto-default button takes over the Enter key when it gets the focus. Turning
    // this off keeps Enter on OK for these three.
    for (QPushButton *button : {m_cancelButton, m_deleteButton, m_editModeButton})
        button->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonClicked(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClicked(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteButtonClicked(); });
    connect(m_editModeButton, &QPushButton::clicked, this, [this] { editModeButtonClicked(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_editModeButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_collectionView);
    layout->addLayout(buttons);

    // Nothing is selected yet, so OK and delete both start disabled.
    updateButtonStates();
}

StylePresetsWindow::~StylePresetsWindow() = default;

// Redraws every picture against the reference style, then reloads the model, since the view cannot
// tell that the presets changed their images.
void StylePresetsWindow::refreshPresetImages()
{
    if (!m_stylePresets)
        return;
    for (const std::shared_ptr<StylePreset> &preset : m_stylePresets->presets())
        preset->updateImage(m_refStyle.get());
    m_model->reload();
}

// Looks up the first selected row in the library. The range check gives null instead of reading
// past the end if the selection and the library disagree for a moment.
std::shared_ptr<StylePreset> StylePresetsWindow::selectedPreset() const
{
    if (!m_stylePresets)
        return nullptr;
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return nullptr;
    const qsizetype row = selected.first().row();
    const QList<std::shared_ptr<StylePreset>> &presets = m_stylePresets->presets();
    if (row < 0 || row >= presets.size())
        return nullptr;
    return presets.at(row);
}

void StylePresetsWindow::okButtonClicked()
{
    if (selectedPreset())
        done(ModalResponseOK);
}

void StylePresetsWindow::cancelButtonClicked()
{
    done(ModalResponseCancel);
}

// Escape and closing the window arrive here, and so give the same answer as the Cancel button.
void StylePresetsWindow::reject()
{
    done(ModalResponseCancel);
}

void StylePresetsWindow::deleteButtonClicked()
{
    // Checks again what the button's enabled state already implies, because the deletion changes
    // the library directly.
    if (!m_editMode || !m_stylePresets)
        return;
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !selectedPreset())
        return;
    m_model->deletePresetAtRow(selected.first().row());
    // The view would move the selection to a neighbour; the deleted item's selection goes with it.
    m_collectionView->selectionModel()->clearSelection();
    // Called even though clearing the selection also updates the buttons: an already empty
    // selection sends no signal.
    updateButtonStates();
}

// Keeps the selection. Leaving edit mode with a preset selected therefore does not close the
// dialog but enables OK for it.
void StylePresetsWindow::editModeButtonClicked()
{
    m_editMode = !m_editMode;
    m_editModeButton->setText(
        localized(m_editMode ? "done_button_title" : "editor_menu_edit_group"));
    updateButtonStates();
}

// OK and delete are never enabled together, since one needs edit mode off and the other needs it
// on.
void StylePresetsWindow::updateButtonStates()
{
    const bool hasSelection = selectedPreset() != nullptr;
    m_okButton->setEnabled(hasSelection && !m_editMode);
    m_deleteButton->setEnabled(hasSelection && m_editMode);
}

// Outside edit mode a selection counts as the final choice and ends exec() with OK. In edit mode
// the same signal must only update the buttons, or the dialog would close before anything could be
// deleted.
void StylePresetsWindow::selectionDidChange()
{
    if (!m_editMode && selectedPreset()) {
        done(ModalResponseOK);
        return;
    }
    updateButtonStates();
}

QMimeData *StylePresetsWindow::pasteboardWriterForItemAtIndex(qsizetype index)
{
    if (!m_editMode || index < 0 || index >= m_model->rowCount({}))
        return nullptr;
    // Remembers the dragged row here. acceptDrop() takes the source from this field, not from the
    // data's content, whose type serves to mark the drag.
    m_dragSourceIndex = index;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(PresetBrowserDragDropType), QByteArrayLiteral("Hello"));
    return data;
}

// Refuses a drop when no drag is under way and drops that would change nothing. While row 2 is
// dragged, dropping it before row 3 or onto itself is refused.
bool StylePresetsWindow::validateDrop(qsizetype index, DropOperation operation) const
{
    if (m_dragSourceIndex < 0 || index < 0)
        return false;
    if (operation == DropBefore && index == m_dragSourceIndex + 1)
        return false;
    if (operation == DropOn && index == m_dragSourceIndex)
        return false;
    return true;
}

bool StylePresetsWindow::acceptDrop(qsizetype index, DropOperation operation)
{
    if (!validateDrop(index, operation) || !m_stylePresets)
        return false;
    qsizetype target = index;
    // The target is the row before which the item lands. Dropping row 1 on row 3 gives 4, so it
    // lands after that item; dropping row 3 on row 1 keeps 1, so it lands before it.
    if (m_dragSourceIndex < index && operation == DropOn)
        ++target;
    m_stylePresets->movePresetFromIndex(m_dragSourceIndex, target);
    m_model->reload();
    // Ends the drag, so that validateDrop() refuses everything until the next one starts.
    m_dragSourceIndex = -1;
    updateButtonStates();
    return true;
}
