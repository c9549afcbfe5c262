#pragma once

#include "app/storage/DirectoryProvider.h"
#include "app/window/BreadcrumbBar.h"
#include "app/window/CloudTableView.h"
#include "app/window/FileListAdapter.h"
#include "app/window/MindMapExplorerBase.h"
#include "app/window/MindMapSearchField.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class FileThumbnailGenerator;
class QMenu;

// Browses the folder tree of one user folder: a breadcrumb bar over the file list. In the sidebar
// a selected map opens, the page follows the map being edited, and maps and folders are made,
// renamed, moved and deleted here; in the picker window it picks a document, a map or a folder.
// While the search field holds text the list shows the folder's search matches.
class DirectoryExplorer : public MindMapExplorerBase,
                          public DirectoryProviderObserver,
                          public BreadcrumbBarListener,
                          public MindMapSearchFieldTarget,
                          public FileListAdapterDelegate,
                          public CloudTableViewDelegate
{
    Q_OBJECT

public:
    // Makes a new map in the folder (null: where the application puts new maps). The application
    // sets it; without one the command is off.
    using NewDocumentHandler = std::function<void(const QString &folder)>;
    static void setNewDocumentHandler(NewDocumentHandler handler);
    // Picks the folder an item moves to (the picker window in its move mode); answers through the
    // callback. The application sets it; without one the command is off.
    using MoveTargetPicker
        = std::function<void(DirectoryProvider *, std::function<void(const QString &)>)>;
    static void setMoveTargetPicker(MoveTargetPicker picker);

    DirectoryExplorer(qint32 mode, const std::shared_ptr<DirectoryProvider> &provider,
                      QWidget *parent = nullptr);
    ~DirectoryExplorer() override;

    static QString sortOnDateKey(const QString &guid);
    static QString showThumbnailsKey(const QString &guid);
    static QString dragDataType(const QString &guid);

    MindMapProvider *provider() const override { return m_provider.get(); }
    DirectoryProvider *directoryProvider() const { return m_provider.get(); }
    QString selectedBrowserItem() const override;
    QString selectedBrowserItemTitle() const override;
    void setSearchBar(MindMapSearchField *field) override;
    void cancelSearchFilter() override;
    void setDefaultFocus() override;
    void addFolder() override;
    void rename() override;
    void moveToFolder() override;
    bool validateAction(const QString &action) const override;

    // Actions.
    void newDocument();
    void deleteItem();
    void goBack();
    void sortListByName() { setSortOnDate(false); }
    void sortListByDate() { setSortOnDate(true); }
    void toggleShowThumbnails() { setShowThumbnails(!m_showThumbnails); }
    void setShowThumbnails(bool show);
    void setSortOnDate(bool sortOnDate);
    bool showThumbnails() const { return m_showThumbnails; }
    bool sortOnDate() const { return m_sortOnDate; }

    const QStringList &pathStack() const { return m_pathStack; }
    QString pathStackTop() const { return m_pathStack.isEmpty() ? QString() : m_pathStack.last(); }
    bool canChangePathStack() const { return m_searchFilter.isEmpty(); }
    const QString &searchFilter() const { return m_searchFilter; }
    void setSearchFilter(const QString &filter);
    FileListItem *selectedFileListItem() const;
    FileListItem *selectedMindMapItem() const;
    void pushPath(const QString &path);
    void popPath();
    void rebuildStackForDirectory(const QString &target);
    void refreshListing();
    bool selectItemAtPath(const QString &path);

    BreadcrumbBar *breadcrumbBar() const { return m_breadcrumbBar; }
    CloudTableView *tableView() const { return m_tableView; }
    FileListAdapter *adapter() const { return m_adapter.get(); }
    // The context menu, rebuilt for the current state (sidebar mode only; null otherwise).
    QMenu *updatedContextMenu();

    // Observer, listener and delegate operations.
    void directoryContentsChanged() override { refreshListing(); }
    void navigateToBreadcrumbPath(const QString &path) override;
    void searchBarTextChange(MindMapSearchField *field) override;
    void searchModeChanged(MindMapSearchField *field) override;
    void renameFileItem(FileListItem *item, const QString &newName) override;
    bool moveSourceItem(FileListItem *item, FileListItem *directory) override;
    QMenu *menuForEvent(QContextMenuEvent *event) override;
    bool tableViewMoveLeft() override;

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    void activateStateChanged();
    void rebuildStackForCurrentMindMap();
    void currentMindMapChanged();
    void loadContentsOfDirectory(const QString &folder);
    void loadSearchMatches();
    void selectCurrentMindMap();
    bool selectItemAtPathLocked(const QString &path);
    void tableViewSelectionDidChange();
    void tableViewDoubleClicked(const QModelIndex &index);
    QList<BreadcrumbBarPathItem> breadcrumbPathItems(const QString &folder) const;
    qint32 fileListItemTypeFilter() const;
    bool samePath(const QString &a, const QString &b) const;

    std::shared_ptr<DirectoryProvider> m_provider;
    QStringList m_pathStack;
    std::unique_ptr<FileListAdapter> m_adapter;
    QString m_searchFilter;
    QPointer<MindMapSearchField> m_searchBar;
    QMenu *m_contextMenu = nullptr;
    bool m_canShowThumbnails;
    bool m_showThumbnails = false;
    bool m_sortOnDate = false;
    qint64 m_refreshLock = 0;
    bool m_navigationLock = false;
    bool m_isBuilding = false;
    BreadcrumbBar *m_breadcrumbBar = nullptr;
    CloudTableView *m_tableView = nullptr;
    FileThumbnailGenerator *m_thumbnails = nullptr;
};
