/*
 * Joins a table view, the adapter that feeds it and a borrowed search field into one page. Text
 * changes in the field arrive through searchBarTextChange, become the stored filter and end in
 * refreshListing, which a subclass implements. Selections made by code go through helpers that
 * raise m_navigationLock around the selection change.
 */
#include "app/explorer/FileListExplorer.h"

#include "app/explorer/FileThumbnailGenerator.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>

FileListExplorer::FileListExplorer(qint32 mode, bool canShowThumbnails, bool generatedThumbnails,
                                   QWidget *parent)
    : MindMapExplorerBase(mode, parent)
    , m_adapter(std::make_unique<FileListAdapter>(this))
    , m_canShowThumbnails(canShowThumbnails)
{
    m_adapter->setDisplayFilesGrayed(mode == MoveToFolderMode);
    if (canShowThumbnails && generatedThumbnails) {
        m_thumbnails = new FileThumbnailGenerator(this);
        m_adapter->setThumbnailGenerator(m_thumbnails);
    }
    m_tableView = new CloudTableView(this);
    m_tableView->setController(this);
    m_adapter->setTableView(m_tableView);
}

FileListExplorer::~FileListExplorer()
{
    // The field may have been lent to another page since, so it is released only while it still
    // reports here.
    if (m_searchBar && m_searchBar->target() == this)
        m_searchBar->setTarget(nullptr);
    // The view is a child widget, deleted by the QWidget base only after m_adapter is gone, so it
    // must let go of both this controller and the adapter here.
    m_tableView->setController(nullptr);
    m_adapter->setTableView(nullptr);
}

void FileListExplorer::lendSearchBar(MindMapSearchField *field)
{
    if (m_searchBar && m_searchBar->target() == this)
        m_searchBar->setTarget(nullptr);
    m_searchBar = field;
    if (field)
        field->setTarget(this);
    // Runs for a null field too, so taking the field away also empties the filter and refreshes
    // the listing.
    cancelSearchFilter();
}

void FileListExplorer::setSearchFilter(const QString &filter)
{
    m_searchFilter = filter;
    refreshListing();
}

void FileListExplorer::cancelSearchFilter()
{
    if (m_searchBar && !m_searchBar->text().isEmpty()) {
        // The field's change would come back through searchBarTextChange.
        const QSignalBlocker blocker(m_searchBar);
        m_searchBar->clear();
    }
    setSearchFilter(QString());
}

void FileListExplorer::searchBarTextChange(MindMapSearchField *field)
{
    setSearchFilter(field->text());
}

void FileListExplorer::searchModeChanged(MindMapSearchField *)
{
    // Without a filter the scope makes no difference to the listing, so the reload is skipped.
    if (!m_searchFilter.isEmpty())
        refreshListing();
}

FileListItem *FileListExplorer::selectedFileListItem() const
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_adapter->itemAt(rows.first().row());
}

bool FileListExplorer::samePath(const QString &a, const QString &b) const
{
    return m_adapter->sourcePathIsEqualToPath(a, b);
}

bool FileListExplorer::selectPathQuietly(const QString &path)
{
    const QList<std::shared_ptr<FileListItem>> &items = m_adapter->items();
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (!samePath(items.at(row)->path(), path))
            continue;
        // The earlier value is restored rather than false, so a call made while the lock is
        // already held does not release it early.
        const bool locked = m_navigationLock;
        m_navigationLock = true;
        const QModelIndex index = m_adapter->index(int(row));
        m_tableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_tableView->scrollTo(index);
        m_navigationLock = locked;
        return true;
    }
    return false;
}

void FileListExplorer::clearSelectionQuietly()
{
    const bool locked = m_navigationLock;
    m_navigationLock = true;
    m_tableView->selectionModel()->clearSelection();
    m_navigationLock = locked;
}

void FileListExplorer::selectRowForMenu(QContextMenuEvent *event)
{
    // A null event, or a click below the last row, keeps the current selection; the view takes the
    // focus in either case.
    if (event) {
        const QModelIndex index = m_tableView->indexAt(event->pos());
        if (index.isValid()) {
            const bool locked = m_navigationLock;
            m_navigationLock = true;
            m_tableView->selectionModel()->setCurrentIndex(index,
                                                           QItemSelectionModel::ClearAndSelect);
            m_navigationLock = locked;
        }
    }
    m_tableView->setFocus();
}
