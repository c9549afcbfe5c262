#pragma once

#include "app/explorer/BreadcrumbBar.h"
#include "app/explorer/FileListExplorer.h"
#include "app/storage/DirectoryProvider.h"
#include "core/support/CommandTable.h"

#include <QStringList>

#include <functional>
#include <memory>

class DirectoryExplorer;
class QMenu;

// A command of a folder page, validated by the page's state.
using DirectoryExplorerCommand = Command<DirectoryExplorer, QObject *, const DirectoryExplorer>;

// Browses the folder tree of one user folder: a breadcrumb bar over the file list. In the sidebar
// a selected map opens, the page follows the map being edited, and maps and folders are made,
// renamed, moved and deleted here; in the picker window it picks a document, a map or a folder.
// While the search field holds text the list shows the folder's search matches.
class DirectoryExplorer : public FileListExplorer,
                          public DirectoryProviderObserver,
                          public BreadcrumbBarListener
{
    Q_OBJECT

public:
    // Makes a new map in the folder (null: where the application puts new maps). The application
    // sets it; without one the command is off.
    using NewDocumentHandler = std::function<void(const QString &folder)>;
    static void setNewDocumentHandler(NewDocumentHandler handler);
    // Picks the folder an item moves to (the picker window in its move mode); answers through the
    // callback. The application sets it; without one the command is off.
    using MoveTargetPicker = std::function<void(const std::shared_ptr<DirectoryProvider> &,
                                                std::function<void(const QString &)>)>;
    static void setMoveTargetPicker(MoveTargetPicker picker);

    DirectoryExplorer(qint32 mode, const std::shared_ptr<DirectoryProvider> &provider,
                      QWidget *parent = nullptr);
    ~DirectoryExplorer() override;

    static QString sortOnDateKey(const QString &guid);
    static QString showThumbnailsKey(const QString &guid);
    static QString dragDataType(const QString &guid);

    MindMapProvider *provider() const override { return m_provider.get(); }
    QString selectedBrowserItem() const override;
    QString selectedBrowserItemTitle() const override;
    void setSearchBar(MindMapSearchField *field) override;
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
    bool showThumbnails() const { return m_showThumbnails; }
    // The page's commands: its context menu's items and what they run.
    static const CommandTable<DirectoryExplorerCommand> &commands();
    void setSortOnDate(bool sortOnDate);

    const QStringList &pathStack() const { return m_pathStack; }
    QString pathStackTop() const { return m_pathStack.isEmpty() ? QString() : m_pathStack.last(); }
    bool canChangePathStack() const { return searchFilter().isEmpty(); }
    FileListItem *selectedMindMapItem() const;
    void refreshListing() override;
    void pushPath(const QString &path);
    void popPath();
    void rebuildStackForDirectory(const QString &target);

    BreadcrumbBar *breadcrumbBar() const { return m_breadcrumbBar; }
    // The context menu, rebuilt for the current state (sidebar mode only; null otherwise).
    QMenu *updatedContextMenu();

    // Observer, listener and delegate operations.
    void directoryContentsChanged() override { refreshListing(); }
    void navigateToBreadcrumbPath(const QString &path) override;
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
    void tableViewSelectionDidChange();
    // Lists the folder again after a rename of ours and selects the item under its new path.
    void showRenamedItem(const QString &path);
    // Closes, unsaved, the open maps of the file or folder at the path before it is deleted.
    void closeMapsBeingDeleted(const QString &path);
    void tableViewDoubleClicked(const QModelIndex &index);
    QList<BreadcrumbBarPathItem> breadcrumbPathItems(const QString &folder) const;
    qint32 fileListItemTypeFilter() const;

    std::shared_ptr<DirectoryProvider> m_provider;
    QStringList m_pathStack;
    QMenu *m_contextMenu = nullptr;
    bool m_showThumbnails = false;
    bool m_sortOnDate = false;
    qint64 m_refreshLock = 0;
    bool m_isBuilding = false;
    BreadcrumbBar *m_breadcrumbBar = nullptr;
};
