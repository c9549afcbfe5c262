#pragma once

#include "app/explorer/CloudSetupViewController.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CloudNavigationItem;
class DocumentsExplorer;
class MindMapSearchField;
class QStackedWidget;
class SegmentedControl;

// The sidebar of the one-window style: one page at a time out of the user's folders, the recent
// maps, the favourites and the folder set-up, chosen in a row of segments, with one search field
// for the page shown. Keeps the user's folder list in "directory-providers.xml".
class ExplorerViewController : public QWidget, public DirectoryProvidersEditor
{
    Q_OBJECT

public:
    static constexpr char SearchModeKey[] = "Main.Explorer.Search.Mode";
    // Makes the favourites page; the application sets it (the page lives in another part).
    // Without one the sidebar has no favourites entry.
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    static void setFavoritesPageFactory(PageFactory factory);

    explicit ExplorerViewController(QWidget *parent = nullptr);
    ~ExplorerViewController() override;

    static QString providersFileName();

    // The folder list.
    QList<std::shared_ptr<DirectoryProvider>> directoryProviders() const override;
    void addDirectoryProvider(const DirectoryProviderProps &props) override;
    void deleteDirectoryProvider(DirectoryProvider *provider) override;
    bool moveDirectoryProvider(DirectoryProvider *provider, qsizetype fromIndex,
                               qsizetype toIndex) override;
    void saveDirectoryProviders() const;

    void setupCompletedInWindow(QWidget *window);
    void openFavorites();
    void setDefaultFocus();
    void windowWillClose();

    qsizetype entryCount() const { return qsizetype(m_navigationItems.size()); }
    CloudNavigationItem *entryAt(qsizetype index) const;
    qsizetype indexOfProvider(const MindMapProvider *provider) const;
    // The page of the entry shown; null when none is.
    CloudNavigationItem *selectedEntry() const;
    void selectEntry(qsizetype index);
    SegmentedControl *explorerSegments() const { return m_segments; }
    MindMapSearchField *searchField() const { return m_searchField; }
    DocumentsExplorer *documentsExplorer() const { return m_documentsExplorer; }
    QWidget *favoritesPage() const { return m_favoritesPage; }
    CloudSetupViewController *cloudSetupViewController() const { return m_setupPage; }
    // The sidebar's width when the window first opens.
    QSize sizeHint() const override { return {260, 480}; }

private:
    void loadDirectoryProviders();
    void createExplorerForProvider(const std::shared_ptr<DirectoryProvider> &provider);
    void insertExplorerTab(CloudNavigationItem *entry);
    void syncExplorerSegments();
    void explorerSegmentsChanged(int segment);
    void tabSelected(int index);
    void currentMindMapChanged(const void *document);

    std::vector<std::unique_ptr<CloudNavigationItem>> m_navigationItems;
    QList<std::shared_ptr<DirectoryProvider>> m_providers;
    DocumentsExplorer *m_documentsExplorer = nullptr;
    QPointer<QWidget> m_favoritesPage;
    CloudSetupViewController *m_setupPage = nullptr;
    bool m_windowIsClosing = false;
    SegmentedControl *m_segments = nullptr;
    QStackedWidget *m_tabs = nullptr;
    MindMapSearchField *m_searchField = nullptr;
};
