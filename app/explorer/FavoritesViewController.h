#pragma once

#include "app/explorer/CloudTableView.h"
#include "app/explorer/FileListAdapter.h"
#include "app/explorer/FileThumbnailGenerator.h"
#include "platform/foundation/Clock.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class FileListItem;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The list of the favourite maps, or of the maps in the user's search folders that match the
// search field's text: a row per map with its thumbnail, name and details. A single click opens
// the map; in the favourites role each row has a button that removes it from the favourites.
// It is the favourites page of the one-window sidebar and the content of the multi-window
// favourites and search windows.
class FavoritesViewController : public QWidget,
                                public FileListAdapterDelegate,
                                public CloudTableViewDelegate
{
    Q_OBJECT

public:
    static constexpr char FavoritesShowThumbnailsKey[] = "Favorites.showThumbnails";
    static constexpr char FavoritesSortOnDateKey[] = "Favorites.sortOnDate";
    static constexpr char SearchShowThumbnailsKey[] = "Search.showThumbnails";
    static constexpr char SearchSortOnDateKey[] = "Search.sortOnDate";
    // Without a search folder the search-folders dialog opens this long after the page loaded,
    // or after the user typed.
    static constexpr double NoSearchFolderDelay = 1.0;
    static constexpr double TypingWithoutSearchFolderDelay = 0.1;
    static constexpr int ThumbnailRowHeight = 73;
    static constexpr int PlainRowHeight = 31;
    static constexpr int DisclosureButtonSide = 16;

    // searching: the folder search; otherwise the favourites. The clock drives the delayed
    // opening of the search-folders dialog (the system clock when null).
    explicit FavoritesViewController(bool searching, QWidget *parent = nullptr,
                                     Clock *clock = nullptr);
    ~FavoritesViewController() override;

    // The page's name: Favorites or Search in Directories.
    QString title() const;
    // Called once the page sits in its window: thumbnails take the window's pixel ratio, and no
    // thumbnail is asked for once the window starts closing.
    Q_INVOKABLE void setupCompletedInWindow(QWidget *window);
    bool terminated() const { return m_terminated; }

    void updateList();
    // Rebuilds the list from the favourites store.
    void favoritesChanged();
    // Rebuilds the list from the search folders' maps that match the search field.
    void updateSearchMatches();
    void searchTextChanged();
    // Runs the search-folders dialog; on OK the list follows the new folders.
    void optionsButtonClick();
    // The disclosure button of that row: removes its map from the favourites.
    void disclosureButtonClicked(int row);

    bool sortOnDate() const { return m_sortOnDate; }
    void setSortOnDate(bool sortOnDate);
    void sortListByName() { setSortOnDate(false); }
    void sortListByDate() { setSortOnDate(true); }
    bool showThumbnails() const { return m_showThumbnails; }
    void setShowThumbnails(bool show);
    void toggleShowThumbnails() { setShowThumbnails(!m_showThumbnails); }

    // The list's context menu, filled each time it opens.
    QMenu *tableMenu() const { return m_tableMenu; }
    void menuNeedsUpdate();
    // Where the row's disclosure button sits in the list's viewport; empty without one.
    QRect disclosureButtonRect(int row) const;

    CloudTableView *tableView() const { return m_tableView; }
    // Null in the favourites role.
    QLineEdit *searchField() const { return m_searchField; }
    // Says how to add favourites while there are none; null in the search role.
    QLabel *emptyHint() const { return m_emptyHint; }
    QToolButton *optionsButton() const { return m_optionsButton; }
    FileListAdapter *adapter() const { return m_adapter.get(); }
    const QList<std::shared_ptr<FileListItem>> &fileListItems() const { return m_fileListItems; }

    // The list holds maps that are opened, never renamed or moved here.
    void renameFileItem(FileListItem *, const QString &) override { }
    bool allowInplaceEditing() override { return false; }
    bool moveSourceItem(FileListItem *, FileListItem *) override { return false; }
    QMenu *menuForEvent(QContextMenuEvent *event) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sortFileListItems();
    void reloadTable();
    void tableViewSelectionDidChange();
    void scheduleOptions(double delay);

    const bool m_isSearching;
    QString m_sizeText;
    QList<std::shared_ptr<FileListItem>> m_fileListItems;
    bool m_showThumbnails = true;
    bool m_sortOnDate = false;
    bool m_terminated = false;
    // Raised while the list reloads: selection changes then are not clicks.
    int m_reloading = 0;
    int m_pressedDisclosureRow = -1;
    std::unique_ptr<FileListAdapter> m_adapter;
    CloudTableView *m_tableView = nullptr;
    QLineEdit *m_searchField = nullptr;
    QLabel *m_emptyHint = nullptr;
    QToolButton *m_optionsButton = nullptr;
    QMenu *m_tableMenu = nullptr;
    FileThumbnailGenerator *m_thumbnailGenerator = nullptr;
    QPointer<QWidget> m_window;
    ClockTimer m_optionsTimer;
};
