/*
 * Edits a private copy of the search folders in a modal dialog. Adding and deleting change m_urls
 * first and then rebuild the whole list from it, so a row number is also an index into m_urls.
 * Only OK hands the copy back to OVSearchServices, while done() saves the window's frame however
 * the dialog was answered.
 */
#include "app/explorer/SearchDirectoriesWindowController.h"

#include "app/controls/WindowFrameAutosave.h"
#include "app/kit/Presenters.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/search/OVSearchServices.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

SearchDirectoriesWindowController::SearchDirectoriesWindowController(QWidget *parent)
    : ModalDialog(ClosedCode, parent)
    , m_urls(OVSearchServices::instance().searchDirectoryURLs())
{
    setWindowTitle(localized("action_search_in_directories"));
    auto *layout = new QVBoxLayout(this);
    m_headerLabel = new QLabel(localized("search_in_directories_hint"), this);
    m_headerLabel->setWordWrap(true);
    layout->addWidget(m_headerLabel);

    m_tableView = new QListWidget(this);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setTextElideMode(Qt::ElideRight);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setIconSize(QSize(16, 16));
    m_tableView->setMinimumSize(420, 200);
    layout->addWidget(m_tableView, 1);

    auto *buttons = new QHBoxLayout;
    m_addButton = new QPushButton(localized("action_add"), this);
    m_removeButton = new QPushButton(localized("action_delete"), this);
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    // Push buttons in a dialog are auto-default, so a focused Add or Delete would take the Enter
    // key; switched off here, Enter stays with OK.
    for (QPushButton *button : {m_addButton, m_removeButton, m_cancelButton})
        button->setAutoDefault(false);
    m_okButton->setDefault(true);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    connect(m_addButton, &QPushButton::clicked, this,
            &SearchDirectoriesWindowController::addButtonClicked);
    connect(m_removeButton, &QPushButton::clicked, this,
            &SearchDirectoriesWindowController::deleteButtonClicked);
    connect(m_okButton, &QPushButton::clicked, this,
            &SearchDirectoriesWindowController::okButtonClicked);
    // Cancel takes the same way out as the window's close button, so both end with the same code.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_tableView, &QListWidget::itemSelectionChanged, this,
            &SearchDirectoriesWindowController::updateDeleteButton);

    adjustSize();
    // Follows adjustSize(), which would otherwise undo a restored size.
    restoreWindowFrame(this, QLatin1String(FrameAutosaveName));
    reloadData();
    // Nothing is selected yet, so Delete starts disabled.
    updateDeleteButton();
}

SearchDirectoriesWindowController::~SearchDirectoriesWindowController() = default;

bool SearchDirectoriesWindowController::editSearchDirectories(QWidget *parent)
{
    SearchDirectoriesWindowController dialog(parent);
    return dialog.runModal() == 1;
}

void SearchDirectoriesWindowController::done(int result)
{
    // The frame is taken before the base class ends the dialog.
    saveWindowFrame(this, QLatin1String(FrameAutosaveName));
    ModalDialog::done(result);
}

void SearchDirectoriesWindowController::reloadData()
{
    m_tableView->clear();
    // Made once, as the rows can share one icon.
    const QIcon folder(QPixmap::fromImage(filesProviderFolderImage(32)));
    for (const QString &url : std::as_const(m_urls)) {
        // Naming the list as parent appends the item and gives the list ownership; clear() deletes
        // it on the next reload.
        auto *item = new QListWidgetItem(folder, QDir::toNativeSeparators(url), m_tableView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setToolTip(url);
        item->setSizeHint(QSize(-1, RowHeight));
    }
}

int SearchDirectoriesWindowController::selectedRow() const
{
    // Single selection leaves at most one entry here. A reload drops the selection, so callers
    // that need the row must read it beforehand.
    const QList<QListWidgetItem *> selected = m_tableView->selectedItems();
    return selected.isEmpty() ? -1 : m_tableView->row(selected.first());
}

void SearchDirectoriesWindowController::selectRow(int row)
{
    // Rows outside the list are ignored and leave the selection as it is.
    if (row < 0 || row >= m_tableView->count())
        return;
    m_tableView->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    m_tableView->scrollToItem(m_tableView->item(row));
}

void SearchDirectoriesWindowController::okButtonClicked()
{
    // Once the dialog has been told to stop, a further click must not store the list again.
    if (modalStopped())
        return;
    // Stored before the dialog stops, so the new list is in place when editSearchDirectories
    // returns true.
    OVSearchServices::instance().setSearchDirectoryURLs(m_urls);
    stopModal(1);
}

void SearchDirectoriesWindowController::addButtonClicked()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenDirectory;
    request.title = localized("action_select_directory");
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, this);
    bool added = false;
    for (const QString &path : chosen) {
        // An empty path would otherwise become an empty row.
        if (path.isEmpty())
            continue;
        // Cleaning drops doubled and trailing separators and resolves dots: "/home/a/../b/"
        // becomes "/home/b".
        m_urls.append(QDir::cleanPath(path));
        added = true;
    }
    // Without a new folder the list is not rebuilt, which keeps the current selection.
    if (!added)
        return;
    reloadData();
    selectRow(m_tableView->count() - 1);
    updateDeleteButton();
}

void SearchDirectoriesWindowController::deleteButtonClicked()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_urls.size())
        return;
    m_urls.removeAt(row);
    reloadData();
    // With three rows, deleting row 2 selects min(2, 1) = 1, the new last one; deleting row 0
    // selects row 0 again, formerly row 1. An emptied list has nothing to select.
    if (!m_urls.isEmpty())
        selectRow(std::min(row, int(m_urls.size()) - 1));
    updateDeleteButton();
}

void SearchDirectoriesWindowController::updateDeleteButton()
{
    m_removeButton->setEnabled(selectedRow() >= 0);
}
