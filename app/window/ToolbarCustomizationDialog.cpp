/*
 * Edits a copy of the toolbar's arrangement; the toolbar itself is used only in the constructor.
 * The buttons and the double click lead to addItem, removeItemAtIndex, moveItem or
 * useDefaultItems, which change m_identifiers and then call reloadLists. That rebuilds both list
 * widgets, sets their selection and refreshes the buttons. Row numbers serve directly as indexes,
 * so the rows must stay in the order of m_identifiers on one side and of availableItemIdentifiers
 * on the other.
 */
#include "app/window/ToolbarCustomizationDialog.h"

#include "app/kit/PanelButtons.h"
#include "app/window/OvToolbar.h"
#include "app/window/ToolbarItem.h"
#include "platform/foundation/Localized.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ToolbarCustomizationDialog::ToolbarCustomizationDialog(OvToolbar *toolbar, QWidget *parent)
    : ModalDialog(ClosedCode, parent)
    , m_identifiers(toolbar->itemIdentifiers())
    , m_allowed(toolbar->toolbarAllowedItemIdentifiers())
    , m_defaults(toolbar->toolbarDefaultItemIdentifiers())
    , m_immovable(toolbar->toolbarImmovableItemIdentifiers())
{
    setWindowTitle(localized("toolbar_customization_dialog_title"));
    // The labels and pictures come from palette copies of the items, which act on nothing.
    for (const QString &identifier : std::as_const(m_allowed)) {
        const std::unique_ptr<ToolbarItem> item
            = toolbar->toolbarItemForItemIdentifier(identifier, false);
        if (item)
            m_entries.insert(identifier, {item->paletteLabel(), item->image()});
    }
    // An item the palette cannot build is not offered.
    m_allowed.removeIf(
        [this](const QString &identifier) { return !m_entries.contains(identifier); });

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(localized("toolbar_customize_shown")), 0, 0);
    grid->addWidget(new QLabel(localized("toolbar_customize_available")), 0, 2);
    m_shownList = new QListWidget;
    m_availableList = new QListWidget;
    grid->addWidget(m_shownList, 1, 0);
    grid->addWidget(m_availableList, 1, 2);
    auto *buttons = new QVBoxLayout;
    grid->addLayout(buttons, 1, 1);
    m_addButton = new QPushButton(localized("toolbar_customize_add"));
    m_removeButton = new QPushButton(localized("toolbar_customize_remove"));
    m_moveUpButton = new QPushButton(localized("toolbar_customize_move_up"));
    m_moveDownButton = new QPushButton(localized("toolbar_customize_move_down"));
    m_defaultButton = new QPushButton(localized("toolbar_customize_default_set"));
    for (QPushButton *button :
         {m_addButton, m_removeButton, m_moveUpButton, m_moveDownButton, m_defaultButton}) {
        // Push buttons in a dialog are auto-default in Qt, so without this Enter could press one
        // of these instead of OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    const PanelButtons panelButtons = addPanelButtons(this, layout);
    m_okButton = panelButtons.ok;

    connect(m_addButton, &QPushButton::clicked, this, &ToolbarCustomizationDialog::addSelected);
    connect(m_availableList, &QListWidget::itemDoubleClicked, this,
            &ToolbarCustomizationDialog::addSelected);
    // With no row selected currentRow is -1, which isMovable refuses, so the handlers need no
    // check of their own.
    connect(m_removeButton, &QPushButton::clicked, this,
            [this] { removeItemAtIndex(m_shownList->currentRow()); });
    connect(m_moveUpButton, &QPushButton::clicked, this, [this] {
        const int row = m_shownList->currentRow();
        moveItem(row, row - 1);
    });
    connect(m_moveDownButton, &QPushButton::clicked, this, [this] {
        const int row = m_shownList->currentRow();
        moveItem(row, row + 1);
    });
    connect(m_defaultButton, &QPushButton::clicked, this,
            &ToolbarCustomizationDialog::useDefaultItems);
    connect(m_shownList, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizationDialog::updateButtons);
    connect(m_availableList, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizationDialog::updateButtons);
    reloadLists(-1);
}

// Keeps the order of m_allowed, which addSelected relies on to turn a row back into an identifier.
// Repeatable items stay listed even while shown.
QStringList ToolbarCustomizationDialog::availableItemIdentifiers() const
{
    QStringList available;
    for (const QString &identifier : m_allowed) {
        if (!m_identifiers.contains(identifier)
            || OvToolbar::isRepeatableItemIdentifier(identifier))
            available.append(identifier);
    }
    return available;
}

bool ToolbarCustomizationDialog::isMovable(int index) const
{
    return index >= 0 && index < m_identifiers.size()
        && !m_immovable.contains(m_identifiers.at(index));
}

bool ToolbarCustomizationDialog::addItem(const QString &identifier, int index)
{
    if (!availableItemIdentifiers().contains(identifier))
        return false;
    // An index equal to the size is valid and appends; -1 or one past that is turned into it.
    if (index < 0 || index > m_identifiers.size())
        index = int(m_identifiers.size());
    m_identifiers.insert(index, identifier);
    reloadLists(index);
    return true;
}

bool ToolbarCustomizationDialog::removeItemAtIndex(int index)
{
    if (!isMovable(index))
        return false;
    m_identifiers.removeAt(index);
    // Selects the item that moved into the gap, or the new last one. Of three items, removing
    // index 2 selects min(2, 1) = 1; removing the only item gives -1, no selection.
    reloadLists(std::min(index, int(m_identifiers.size()) - 1));
    return true;
}

bool ToolbarCustomizationDialog::moveItem(int from, int to)
{
    if (!isMovable(from) || to < 0 || to >= m_identifiers.size() || to == from)
        return false;
    // The target is the index after the move: taking A from 0 to 2 in A, B, C gives B, C, A, so
    // the same number selects the moved item again.
    m_identifiers.move(from, to);
    reloadLists(to);
    return true;
}

void ToolbarCustomizationDialog::useDefaultItems()
{
    m_identifiers = m_defaults;
    reloadLists(-1);
}

void ToolbarCustomizationDialog::addSelected()
{
    const int available = m_availableList->currentRow();
    const QStringList identifiers = availableItemIdentifiers();
    if (available < 0 || available >= identifiers.size())
        return;
    // The new item goes after the selected one, or at the end.
    const int shown = m_shownList->currentRow();
    // With row 1 selected the new item is inserted at 2; with none selected, -1 makes addItem
    // append.
    addItem(identifiers.at(available), shown < 0 ? -1 : shown + 1);
}

void ToolbarCustomizationDialog::reloadLists(int shownRow)
{
    // Has to be read before the list is cleared, as clearing loses the current row.
    const int availableRow = m_availableList->currentRow();
    m_shownList->clear();
    for (const QString &identifier : std::as_const(m_identifiers)) {
        // An arrangement may hold an identifier without an entry, since only m_allowed was
        // filtered; it is shown by its bare identifier with no picture.
        const Entry entry = m_entries.value(identifier, {identifier, QIcon()});
        // Constructing the row with the list as parent appends it and gives the list ownership.
        auto *row = new QListWidgetItem(entry.image, entry.label, m_shownList);
        row->setData(Qt::UserRole, identifier);
    }
    m_availableList->clear();
    const QStringList available = availableItemIdentifiers();
    for (const QString &identifier : available) {
        const Entry entry = m_entries.value(identifier);
        auto *row = new QListWidgetItem(entry.image, entry.label, m_availableList);
        row->setData(Qt::UserRole, identifier);
    }
    m_shownList->setCurrentRow(shownRow);
    // Keeps the same position so that several items can be added in a row. If row 4 of five was
    // added and left the list, min(4, 3) selects the new last row.
    m_availableList->setCurrentRow(std::min(availableRow, int(available.size()) - 1));
    // Needed even though row changes are connected to it: setting a row that is already current
    // emits no signal.
    updateButtons();
}

void ToolbarCustomizationDialog::updateButtons()
{
    const int row = m_shownList->currentRow();
    const bool movable = isMovable(row);
    m_removeButton->setEnabled(movable);
    m_moveUpButton->setEnabled(movable && row > 0);
    m_moveDownButton->setEnabled(movable && row + 1 < m_identifiers.size());
    m_addButton->setEnabled(m_availableList->currentRow() >= 0);
}
