#pragma once

#include "app/window/CloudTableView.h"
#include "app/window/FileListAdapter.h"
#include "app/window/MindMapExplorerBase.h"
#include "app/window/MindMapSearchField.h"
#include "platform/foundation/Clock.h"

#include <QPointer>

#include <memory>

class DocumentServices;
class FileThumbnailGenerator;
class QMenu;

// The sidebar page of the recent maps: listed by name with thumbnails, a single click opens one,
// the page follows the map being edited, searches the recent maps, and renames, deletes and
// clears the history through the document services.
class DocumentsExplorer : public MindMapExplorerBase,
                          public MindMapSearchFieldTarget,
                          public FileListAdapterDelegate,
                          public CloudTableViewDelegate
{
    Q_OBJECT

public:
    // Store changes are gathered this long before the thumbnails are made again.
    static constexpr double ThumbnailInvalidationDelay = 0.1;

    explicit DocumentsExplorer(qint32 mode, DocumentServices *services = nullptr,
                               Clock *clock = nullptr, QWidget *parent = nullptr);
    ~DocumentsExplorer() override;

    static QString showThumbnailsKey();

    MindMapProvider *provider() const override;
    void setSearchBar(MindMapSearchField *field) override;
    void cancelSearchFilter() override;
    void rename() override;
    bool validateAction(const QString &action) const override;

    void refreshListing();
    void deleteItem();
    void clearHistory();
    void toggleShowThumbnails() { setShowThumbnails(!m_showThumbnails); }
    void setShowThumbnails(bool show);
    bool showThumbnails() const { return m_showThumbnails; }
    void setSearchFilter(const QString &filter);
    const QString &searchFilter() const { return m_searchFilter; }
    FileListItem *selectedFileListItem() const;
    CloudTableView *tableView() const { return m_tableView; }
    FileListAdapter *adapter() const { return m_adapter.get(); }
    QMenu *updatedContextMenu();
    // Store changes: one invalidation after the delay.
    void thumbnailsChanged();
    bool invalidationPending() const { return m_invalidateTimer.isActive(); }

    void searchBarTextChange(MindMapSearchField *field) override;
    void searchModeChanged(MindMapSearchField *field) override;
    void renameFileItem(FileListItem *item, const QString &newName) override;
    bool allowInplaceEditing() override { return m_renameSupported; }
    bool moveSourceItem(FileListItem *, FileListItem *) override { return false; }
    QMenu *menuForEvent(QContextMenuEvent *event) override;

private:
    void selectCurrentMindMap();
    void tableViewSelectionDidChange();
    bool samePath(const QString &a, const QString &b) const;

    DocumentServices *m_services;
    std::unique_ptr<FileListAdapter> m_adapter;
    bool m_canShowThumbnails;
    bool m_showThumbnails = false;
    bool m_navigationLock = false;
    QMenu *m_contextMenu = nullptr;
    bool m_renameSupported;
    QPointer<MindMapSearchField> m_searchBar;
    QString m_searchFilter;
    CloudTableView *m_tableView = nullptr;
    FileThumbnailGenerator *m_thumbnails = nullptr;
    ClockTimer m_invalidateTimer;
};
