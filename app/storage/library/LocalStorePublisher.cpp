/*
 * Copies a map library into a chosen folder as a tree of folders and map files, then makes the
 * links between the copied maps point at the copies. The first pass walks the library from the top
 * and records each folder's directory and each written map's path under the item's guid. The
 * second pass needs the complete table of paths, because a map may link to one copied after it. A
 * folder or map that cannot be written is left out, and the run goes on.
 */
#include "app/storage/library/LocalStorePublisher.h"

#include "app/storage/ExternalProvider.h"
#include "app/storage/SafeFileWriter.h"
#include "app/storage/library/MindMapInfoItem.h"
#include "app/storage/library/MindMapStore.h"
#include "core/formats/OvmxDataCache.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/SlidesFiler.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

constexpr qint32 NativeXmlFormat = 1;

bool onlyDots(const QString &name)
{
    for (const QChar c : name) {
        if (c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// The path with every existing part's links resolved; the parts not made yet are kept as named.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QStringList rest;
    // Parts that do not exist are moved from the end of the path into the list: with only "/out"
    // present, "/out/Work/Plans" leaves "/out" and the list "Work", "Plans".
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest.prepend(info.fileName());
        const QString up = info.path();
        // A file system root is its own parent, so the climb has to end there.
        if (up == existing)
            break;
        existing = up;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return QString();
    for (const QString &part : std::as_const(rest))
        resolved += QLatin1Char('/') + part;
    return QDir::cleanPath(resolved);
}

} // namespace

LocalStorePublisher::LocalStorePublisher(const QString &folder, bool createSubDir)
    : m_rootDirectory(QDir::cleanPath(folder))
    , m_rootFolderDirectory(m_rootDirectory)
{
    // The chosen folder stays the bound for isInsideRoot(); only the place where the tree starts
    // moves, to a subfolder whose name was free, so an earlier export is not mixed with this one.
    if (createSubDir)
        m_rootFolderDirectory = uniqueFolderName(QStringLiteral("Mac Mind Maps"), m_rootDirectory);
    QDir().mkpath(m_rootFolderDirectory);
}

qsizetype LocalStorePublisher::publishMindMaps()
{
    return publishMindMaps(MindMapStore::mindMapStoreInstance());
}

// Returns how many maps were written, including those whose links could not be converted.
qsizetype LocalStorePublisher::publishMindMaps(MindMapStore &store)
{
    handleFolder(store.rootFolder());
    fixLinks();
    return m_files.size();
}

void LocalStorePublisher::publishProgress(const QString &text)
{
    if (m_delegate)
        m_delegate->publishProgress(text);
}

QString LocalStorePublisher::sanitizedName(const QString &title, bool isFolder)
{
    QString name = stringByRemovingInvalidFileNameCharsAllowSpaces(title, true).trimmed();
    name = stringWithSaneFileNameLength(name).trimmed();
    // "." and ".." would name this folder or the one above it.
    if (name.isEmpty() || onlyDots(name))
        return isFolder ? QStringLiteral("Folder") : QStringLiteral("Mind Map");
    return name;
}

QString LocalStorePublisher::normalizedFolderPath(const QString &directory, const QString &title)
{
    return QDir(directory).filePath(sanitizedName(title, true));
}

QString LocalStorePublisher::uniqueFileName(const QString &name, const QString &directory)
{
    const QDir folder(directory);
    QString path = folder.filePath(name + QStringLiteral(".ovmx"));
    // Existing files are stepped over, not replaced: with "Plan.ovmx" and "Plan (1).ovmx" present
    // the result is "Plan (2).ovmx".
    for (int counter = 1; itemExistsAtPath(path); ++counter) {
        path = folder.filePath(
            formatWithArguments(QStringLiteral("%@ (%@)"), {name, QString::number(counter)})
            + QStringLiteral(".ovmx"));
    }
    return path;
}

QString LocalStorePublisher::uniqueFolderName(const QString &name, const QString &directory)
{
    const QDir folder(directory);
    QString path = folder.filePath(name);
    for (int counter = 1; itemExistsAtPath(path); ++counter) {
        path = folder.filePath(
            formatWithArguments(QStringLiteral("%@ (%@)"), {name, QString::number(counter)}));
    }
    return path;
}

bool LocalStorePublisher::isInsideRoot(const QString &path) const
{
    const QString root = resolvedPath(m_rootDirectory);
    const QString resolved = resolvedPath(path);
    if (root.isEmpty() || resolved.isEmpty())
        return false;
    // The separator at the end of the root keeps "/out2/a" from passing as a part of "/out".
    return resolved == root || resolved.startsWith(includeTrailingPathSeparator(root));
}

void LocalStorePublisher::handleFolder(MindMapStoreFolder *folder)
{
    // The recycle bin is left out with everything below it, and an empty folder gets no directory.
    if (!folder || folder->childCount() == 0
        || folder->folderKind() == MindMapStoreFolder::RecycleBin)
        return;
    QString directory;
    if (folder->folderKind() == MindMapStoreFolder::RootFolder || !folder->parent()) {
        directory = m_rootFolderDirectory;
    } else {
        const QString parentDirectory = m_folders.value(folder->parent()->guid());
        // Folders of the same name under one parent share a directory; uniqueFileName() keeps
        // their maps apart.
        if (!parentDirectory.isEmpty())
            directory = normalizedFolderPath(parentDirectory, folder->singleLineTitle());
    }
    // A folder that is a link out of the chosen folder is not followed.
    if (!directory.isEmpty() && isInsideRoot(directory) && QDir().mkpath(directory)
        && isInsideRoot(directory))
        m_folders.insert(folder->guid(), directory);

    // Children find their directory by this folder's guid, so its entry has to be made first.
    // Without it subfolders get no directory either, and the maps below are reported as not
    // written.
    const QList<std::shared_ptr<MindMapStoreItem>> children = folder->orderedChildren();
    for (const std::shared_ptr<MindMapStoreItem> &child : children) {
        if (child->isFolder())
            handleFolder(static_cast<MindMapStoreFolder *>(child.get()));
    }
    for (const std::shared_ptr<MindMapStoreItem> &child : children) {
        if (!child->isFolder())
            handleMindMap(static_cast<MindMapInfoItem *>(child.get()));
    }
}

void LocalStorePublisher::handleMindMap(MindMapInfoItem *item)
{
    if (!item || !item->parent())
        return;
    const QString directory = m_folders.value(item->parent()->guid());
    QString reason;
    if (directory.isEmpty()) {
        reason = QStringLiteral("no folder for ") + item->mindMapFilePath();
    } else {
        const QString target
            = uniqueFileName(sanitizedName(item->singleLineTitle(), false), directory);
        const QByteArray data = item->getMindMapExportData();
        Error error;
        if (data.isEmpty()) {
            reason = QStringLiteral("cannot pack ") + item->mindMapFilePath();
        } else if (!isInsideRoot(QFileInfo(target).path())) {
            reason = QStringLiteral("outside the chosen folder: ") + target;
        } else if (SafeFileWriter::writeData(data, target, &error)) {
            // Entered only after the write succeeded, so fixLinks() points no link at a copy that
            // failed.
            m_files.insert(item->guid(), target);
            publishProgress(QStringLiteral("Copied Mind Map: ") + QFileInfo(target).fileName());
            return;
        } else {
            reason = error.localizedFailureReason();
        }
    }
    qWarning().noquote() << formatWithArguments(QStringLiteral("Could not write file: %@"),
                                                {reason});
}

void LocalStorePublisher::fixLinks()
{
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        const QString &guid = it.key();
        const QString &path = it.value();
        // Works on the published copy, so the map in the library keeps its links.
        const QByteArray data
            = readRegularFile(path, MaximumMindMapDocumentSize, OvmxDataExtractor::ReadTimeLimit);
        if (data.isEmpty())
            continue;
        const QString cacheDirectory = ExternalProvider::createCacheDirectory();
        if (cacheDirectory.isEmpty())
            continue;
        OvmxDataCache cache(cacheDirectory);
        if (!cache.open(data))
            continue;
        MindMap mindMap(cache.imageStore());
        MapSlides slides(&mindMap);
        slides.beginLoading();
        mindMap.setEnabled(true);
        // The result is kept for later so that endLoading() runs even when the read fails.
        const bool read = mindMap.readFromData(cache.getMindMapXMLData(), guid, NativeXmlFormat);
        // The slides are loaded because the commit below takes them together with the map.
        SlidesFiler::loadSlides(&slides, cache.cacheSlidesFileName());
        slides.endLoading();
        if (!read || !mindMap.enabled())
            continue;

        const QString folder = QFileInfo(path).path();
        qint64 changed = 0;
        for (const std::shared_ptr<MindMapNode> &node : mindMap.nodes()) {
            DiagramLink *link = node->diagramLink();
            if (!link || link->linkType() != DiagramLink::LinkTypeLocalMap)
                continue;
            // Links hold the target's guid, the same key as in the table. No entry means the
            // target was not published, and the link is removed.
            const QString target = m_files.value(link->linkID());
            if (target.isEmpty()) {
                node->clearHyperlink();
            } else {
                // Copied before the node gets its new link, because the old one may not outlast
                // that call.
                const QString element = link->element();
                // A path relative to this map's folder keeps working when the whole published tree
                // is moved.
                node->linkToCloudMap(makeFileRelativeToDirectory(target, folder, true), QString(),
                                     element);
            }
            ++changed;
        }
        if (changed == 0)
            continue;
        if (!cache.commitMindMap(&mindMap, &slides))
            continue;
        const QByteArray converted = cache.getOvmxData();
        // Up to this write the copy from the first pass is in place, so a map given up earlier
        // keeps its old links.
        if (converted.isEmpty() || !isInsideRoot(folder)
            || !SafeFileWriter::writeData(converted, path))
            continue;
        publishProgress(QStringLiteral("Links converted: ") + QFileInfo(path).fileName());
        // Counts maps, not links: three links converted in one map add one.
        ++m_fixedLinks;
    }
}
