#pragma once

#include "platform/foundation/Clock.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileSystemWatcher;

// Follows changes that other programs make in folders: each root with its sub-folders (up to a
// cap, because the system limits the number of watches), plus single folders and files. A burst
// of changes is reported once, `delay` seconds after the last one, on the given clock.
class FolderWatcher
{
public:
    // Watches of one watcher; the system's default limit is 8192 per user.
    static constexpr qsizetype MaximumWatchedFolders = 512;
    static constexpr int MaximumDepth = 16;

    FolderWatcher(Clock *clock, double delay, std::function<void()> changed);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher &) = delete;
    FolderWatcher &operator=(const FolderWatcher &) = delete;

    // Folders watched with their sub-folders, and folders or files watched on their own.
    void setPaths(const QStringList &roots, const QStringList &singlePaths);
    void clear();
    bool isWatching() const { return !m_watched.isEmpty(); }
    QStringList watchedPaths() const;

    // Starts or restarts the coalescing delay, as a reported change does.
    void dispatchChange();

private:
    void folderChanged(const QString &path);
    void fileChanged(const QString &path);
    void addTree(const QString &root);
    bool addPath(const QString &path);
    void sync();

    std::unique_ptr<QFileSystemWatcher> m_watcher;
    ClockTimer m_timer;
    double m_delay;
    std::function<void()> m_changed;
    QStringList m_roots;
    QStringList m_singlePaths;
    QSet<QString> m_watched;
    // While the set is worked out again: what was watched before.
    QSet<QString> m_kept;
    qsizetype m_treeFolders = 0;
};
