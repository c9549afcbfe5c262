/*
 * Walks a folder tree and enters each map file into the target cache, reusing the info of the
 * existing cache where there is one. A reused info keeps its texts if the file's date is unchanged
 * and loses them otherwise; date, size and availability are then refreshed, and the texts are
 * loaded last.
 */
#include "app/storage/search/SearchCacheLoader.h"

#include "app/storage/search/MindMapSearchCache.h"
#include "app/storage/search/MindMapSearchInfo.h"

#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

SearchCacheLoader::SearchCacheLoader(MindMapSearchCache *searchCache,
                                     MindMapSearchCache *existingCache)
    : m_searchCache(searchCache)
    , m_existingCache(existingCache)
{ }

void SearchCacheLoader::scanDirectory(const QString &directory)
{
    if (!m_searchCache || directory.isEmpty())
        return;
    // Depth first with an explicit stack; links are never followed, so no loop can form.
    std::vector<std::pair<QString, int>> pending {{QDir::cleanPath(directory), 0}};
    while (!pending.empty()) {
        // A copy, not a reference: pop_back() and the later emplace_back() would invalidate a
        // reference into the vector.
        const auto [folder, depth] = pending.back();
        pending.pop_back();
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                // The start folder has depth 0, so folders down to depth 64 are listed and those
                // at 65 are not queued.
                if (depth < MaximumDepth)
                    pending.emplace_back(entry.filePath(), depth + 1);
                continue;
            }
            // The comparison minds case, so "Plan.OVMX" is passed over. A folder named "Plan.ovmx"
            // was already queued above and is walked like any other.
            if (!entry.isFile() || entry.suffix() != QLatin1String("ovmx")
                || !entry.fileName().endsWith(QLatin1String(".ovmx")))
                continue;
            const QString path = entry.filePath();
            const std::optional<FileDate> date = getDateOfItemAtPath(path);
            std::shared_ptr<MindMapSearchInfo> info
                = m_existingCache ? m_existingCache->get(path) : nullptr;
            // The same object now sits in both caches, so what is changed below shows in the
            // existing one as well.
            if (info) {
                m_searchCache->mergeSearchInfo(info);
                // Compared before the new date is stored below. A date missing on either side
                // counts as a change.
                if (!(info->timestamp() && date
                      && isPracticallyEqualToDate(*info->timestamp(), *date)))
                    info->clearFullText();
            } else {
                info = m_searchCache->addSearchInfo(path);
                // The title keeps the extension, so the query "ovmx" matches each of these maps.
                info->setTitle(entry.fileName());
            }
            // Date and availability come before assureDetailsLoaded(), which reads nothing without
            // them.
            info->setTimestamp(date);
            info->setSize(quint64(entry.size()));
            info->setAvailable(true);
            if (m_preloadFullText)
                info->assureDetailsLoaded();
        }
    }
}
