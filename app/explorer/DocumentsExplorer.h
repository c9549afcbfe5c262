#pragma once

#include "app/explorer/FileListExplorer.h"
#include "core/support/CommandTable.h"
#include "platform/foundation/Clock.h"

class DocumentServices;
class DocumentsExplorer;
class QMenu;

// A command of the recent maps page, validated by the page's state.
using DocumentsExplorerCommand = Command<DocumentsExplorer, QObject *, const DocumentsExplorer>;

// The sidebar page of the recent maps: listed by name with thumbnails, a single click opens one,
// the page follows the map being edited, searches the recent maps, and renames, deletes and
// clears the history through the document services.
class DocumentsExplorer : public FileListExplorer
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
    void rename() override;
    bool validateAction(const QString &action) const override;

    void refreshListing() override;
    void deleteItem();
    void clearHistory();
    void toggleShowThumbnails() { setShowThumbnails(!m_showThumbnails); }
    void setShowThumbnails(bool show);
    bool showThumbnails() const { return m_showThumbnails; }
    // The page's commands: its context menu's items and what they run.
    static const CommandTable<DocumentsExplorerCommand> &commands();
    QMenu *updatedContextMenu();
    // Store changes: one invalidation after the delay.
    void thumbnailsChanged();
    bool invalidationPending() const { return m_invalidateTimer.isActive(); }

    void renameFileItem(FileListItem *item, const QString &newName) override;
    bool allowInplaceEditing() override { return m_renameSupported; }
    bool moveSourceItem(FileListItem *, FileListItem *) override { return false; }
    // The thumbnail kept in the document services' store; one not kept yet is rendered later.
    void fetchThumbnail(FileListItem *item) override;
    QMenu *menuForEvent(QContextMenuEvent *event) override;

private:
    void selectCurrentMindMap();
    void tableViewSelectionDidChange();
    void renderQueuedThumbnail();

    DocumentServices *m_services;
    bool m_showThumbnails = false;
    QMenu *m_contextMenu = nullptr;
    bool m_renameSupported;
    ClockTimer m_invalidateTimer;
    // Maps whose thumbnails are to be rendered, first to come first.
    QStringList m_thumbnailQueue;
    // How often the next one waited for the window to reach the screen.
    int m_thumbnailWaits = 0;
    static constexpr int ThumbnailScreenWait = 50; // ms
    static constexpr int ThumbnailScreenWaits = 40;
};
