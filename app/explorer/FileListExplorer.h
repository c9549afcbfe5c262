#pragma once

#include "app/explorer/CloudTableView.h"
#include "app/explorer/FileListAdapter.h"
#include "app/explorer/MindMapExplorerBase.h"
#include "app/explorer/MindMapSearchField.h"

#include <QPointer>

#include <memory>

class FileThumbnailGenerator;

// What the two map-listing pages share: the file list and its rows, the search field lent by
// the sidebar and the filter typed into it, and a lock that keeps rows selected by code from
// opening their maps.
class FileListExplorer : public MindMapExplorerBase,
                         public MindMapSearchFieldTarget,
                         public FileListAdapterDelegate,
                         public CloudTableViewDelegate
{
    Q_OBJECT

public:
    // `generatedThumbnails`: the list's thumbnails are made from the files by a generator of
    // our own; otherwise the page supplies them (fetchThumbnail).
    FileListExplorer(qint32 mode, bool canShowThumbnails, bool generatedThumbnails,
                     QWidget *parent = nullptr);
    ~FileListExplorer() override;

    CloudTableView *tableView() const { return m_tableView; }
    FileListAdapter *adapter() const { return m_adapter.get(); }
    bool canShowThumbnails() const { return m_canShowThumbnails; }
    const QString &searchFilter() const { return m_searchFilter; }
    void setSearchFilter(const QString &filter);
    void cancelSearchFilter() override;
    FileListItem *selectedFileListItem() const;
    virtual void refreshListing() = 0;

    void searchBarTextChange(MindMapSearchField *field) override;
    void searchModeChanged(MindMapSearchField *field) override;

protected:
    MindMapSearchField *searchBar() const { return m_searchBar; }
    // The old field lets go, the new one reports here; the filter is cleared.
    void lendSearchBar(MindMapSearchField *field);
    bool fullTextSearch() const { return m_searchBar && m_searchBar->fullTextSearch(); }
    bool samePath(const QString &a, const QString &b) const;
    // Selects the row of the path alone and shows it, without opening it; false when the list
    // has no such row.
    bool selectPathQuietly(const QString &path);
    void clearSelectionQuietly();
    // A context click selects the row under the mouse (without opening it).
    void selectRowForMenu(QContextMenuEvent *event);

    bool m_navigationLock = false;

private:
    std::unique_ptr<FileListAdapter> m_adapter;
    CloudTableView *m_tableView = nullptr;
    FileThumbnailGenerator *m_thumbnails = nullptr;
    QPointer<MindMapSearchField> m_searchBar;
    QString m_searchFilter;
    bool m_canShowThumbnails;
};
