#include "app/storage/FolderWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <utility>
#include <vector>

FolderWatcher::FolderWatcher(Clock *clock, double delay, std::function<void()> changed)
    : m_timer(clock)
    , m_delay(delay)
    , m_changed(std::move(changed))
{ }

FolderWatcher::~FolderWatcher()
{
    m_timer.stop();
}

void FolderWatcher::setPaths(const QStringList &roots, const QStringList &singlePaths)
{
    QStringList cleanedRoots;
    for (const QString &root : roots) {
        if (!root.isEmpty())
            cleanedRoots.append(QDir::cleanPath(root));
    }
    QStringList cleanedPaths;
    for (const QString &path : singlePaths) {
        if (!path.isEmpty())
            cleanedPaths.append(QDir::cleanPath(path));
    }
    if (cleanedRoots == m_roots && cleanedPaths == m_singlePaths)
        return;
    m_roots = cleanedRoots;
    m_singlePaths = cleanedPaths;
    sync();
}

void FolderWatcher::clear()
{
    m_timer.stop();
    m_roots.clear();
    m_singlePaths.clear();
    m_watcher.reset();
    m_watched.clear();
    m_treeFolders = 0;
}

QStringList FolderWatcher::watchedPaths() const
{
    QStringList paths(m_watched.cbegin(), m_watched.cend());
    paths.sort();
    return paths;
}

void FolderWatcher::dispatchChange()
{
    m_timer.start(m_delay, [this] {
        if (m_changed)
            m_changed();
    });
}

void FolderWatcher::sync()
{
    if (m_roots.isEmpty() && m_singlePaths.isEmpty()) {
        m_watcher.reset();
        m_watched.clear();
        m_treeFolders = 0;
        return;
    }
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(),
                         [this](const QString &path) { folderChanged(path); });
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(),
                         [this](const QString &path) { fileChanged(path); });
    }
    // The set is worked out anew, but a path still wanted keeps its watch: a change the system
    // reported and that is not yet read (the rename of an open map that changed the set, say)
    // would be lost with it.
    m_kept = std::exchange(m_watched, {});
    m_treeFolders = 0;
    for (const QString &path : std::as_const(m_singlePaths))
        addPath(path);
    for (const QString &root : std::as_const(m_roots))
        addTree(root);
    QStringList gone;
    for (const QString &path : std::as_const(m_kept)) {
        if (!m_watched.contains(path))
            gone.append(path);
    }
    m_kept.clear();
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
}

bool FolderWatcher::addPath(const QString &path)
{
    if (m_watched.contains(path))
        return true;
    if (m_kept.contains(path) && QFileInfo::exists(path)) {
        m_watched.insert(path);
        return true;
    }
    if (!QFileInfo::exists(path) || !m_watcher->addPath(path))
        return false;
    m_watched.insert(path);
    return true;
}

void FolderWatcher::addTree(const QString &root)
{
    // Breadth first, so that the folders nearest the root are the ones watched when the cap
    // is reached; links are not followed and hidden folders are left out.
    std::vector<std::pair<QString, int>> level {{root, 0}};
    for (std::size_t i = 0; i < level.size(); ++i) {
        if (m_treeFolders >= MaximumWatchedFolders)
            return;
        const auto [folder, depth] = level[i];
        if (!QFileInfo(folder).isDir())
            continue;
        if (!m_watched.contains(folder)) {
            if (!addPath(folder))
                continue;
            ++m_treeFolders;
        }
        if (depth >= MaximumDepth)
            continue;
        const QStringList children = QDir(folder).entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QString &child : children)
            level.emplace_back(folder + QLatin1Char('/') + child, depth + 1);
    }
}

void FolderWatcher::folderChanged(const QString &path)
{
    if (!QFileInfo(path).isDir()) {
        // Gone: the system dropped the watch.
        m_watched.remove(path);
    } else {
        // A new sub-folder of a watched tree is watched too.
        for (const QString &root : std::as_const(m_roots)) {
            if (path == root || path.startsWith(root + QLatin1Char('/'))) {
                addTree(path);
                break;
            }
        }
    }
    dispatchChange();
}

void FolderWatcher::fileChanged(const QString &path)
{
    // A file replaced by a rename (every safe save) loses its watch; take the new one.
    m_watched.remove(path);
    if (m_singlePaths.contains(path))
        addPath(path);
    dispatchChange();
}
