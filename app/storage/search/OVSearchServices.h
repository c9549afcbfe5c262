#pragma once

#include "platform/foundation/Clock.h"

#include <QList>
#include <QStringList>

#include <memory>

class FileListItem;
class FolderWatcher;
class MindMapProvider;
class MindMapSearchCache;
class OV2Provider;

// Searches of the multi-window style over the folders the user chose, by title and full text.
// The index stays between searches; the folders are scanned again only after a watched folder
// reported a change (or when nothing could be watched), so typing never walks the disk.
class OVSearchServices
{
public:
    static constexpr char SearchDirectoriesKey[] = "OV2.SearchDirectories.Paths";
    // Changes are gathered this long before the index counts as stale.
    static constexpr double ChangeDelay = 0.1;

    static OVSearchServices &instance();
    // Tests only.
    static void resetInstance();

    // Reads the folder list from the user defaults.
    explicit OVSearchServices(Clock *clock = nullptr);
    ~OVSearchServices();
    OVSearchServices(const OVSearchServices &) = delete;
    OVSearchServices &operator=(const OVSearchServices &) = delete;

    const QStringList &searchDirectoryURLs() const { return m_directoryURLs; }
    // Replaces the list and saves the folders' paths.
    void setSearchDirectoryURLs(const QStringList &urls);

    std::shared_ptr<MindMapSearchCache> buildSearchCache();
    void dropSearchCache();
    // Appends one native-map item per match, full text included. A call made while another
    // runs adds nothing.
    void getSearchMatches(const QString &text, QList<FileListItem> &matches);
    void openSearchMatch(const QString &path);

    // Scans since start-up (benchmarks, tests).
    quint64 scanCount() const { return m_scanCount; }

private:
    MindMapProvider *searchProvider();
    void watchDirectories();

    std::shared_ptr<MindMapSearchCache> m_searchCache;
    bool m_isBuilding = false;
    QStringList m_directoryURLs;
    bool m_needsRescan = true;
    quint64 m_scanCount = 0;
    std::shared_ptr<OV2Provider> m_fallbackProvider;
    std::unique_ptr<FolderWatcher> m_watcher;
};
