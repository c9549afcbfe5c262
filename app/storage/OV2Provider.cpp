/*
 * Connects the map provider interface to files on disk, where a map's id is its file path. Each
 * storage gets its own cache folder and later reports the document's path as its id; media uploads
 * use that path to find the folder of the map. uniqueFilePath() picks names that do not clash and
 * also serves other copying code. Scan data is read straight from the file, without a storage.
 */
#include "app/storage/OV2Provider.h"

#include "app/storage/ExternalProvider.h"
#include "app/storage/FilesProviderSupport.h"
#include "app/storage/OV2DocumentStorage.h"
#include "core/formats/MindMapProviders.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/model/FeedbackCenter.h"
#include "core/support/AppPaths.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

OV2Provider *OV2Provider::instance()
{
    // The cast gives null when nothing, or a provider of another class, is registered for this
    // type, so callers have to check.
    return dynamic_cast<OV2Provider *>(MindMapProviders::instance().getProviderByType(Files));
}

std::shared_ptr<OV2Provider> OV2Provider::createDefault()
{
    return std::make_shared<OV2Provider>();
}

OV2Provider::OV2Provider()
    : MindMapProvider(Files)
{ }

QString OV2Provider::title() const
{
    return localized("files_provider_title");
}

QImage OV2Provider::iconImage() const
{
    return filesProviderFolderImage(16);
}

QImage OV2Provider::largeIcon() const
{
    return filesProviderFolderImage(128);
}

quint64 OV2Provider::capabilities() const
{
    return 12;
}

bool OV2Provider::isValidMapId(const QString &mindMapId) const
{
    (void)mindMapId;
    return true;
}

std::shared_ptr<MindMapStorage> OV2Provider::createStorage(const QString &mindMapId)
{
    // The folder is made first, because the storage's data cache is built on it.
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isNull())
        return nullptr;
    return MindMapStorage::create<OV2DocumentStorage>(this, mindMapId, folder);
}

void OV2Provider::openCloudLink(const QString &link)
{
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(link));
}

QString OV2Provider::uniqueFilePath(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    // The folder is listed once, before the search, so that trying many numbers does not list it
    // again each time.
    const QHash<QString, QString> existing = canonicalEntriesOfFolder(folder);
    const auto isFree = [&](const QString &candidate) {
        // A name is taken if the path exists or if an entry has the same canonical form, so names
        // that differ only in spelling forms treated as equal there do not end up side by side.
        return !itemExistsAtPath(candidate)
            && !existing.contains(canonicalForFileSystem(QFileInfo(candidate).fileName()));
    };
    if (isFree(path))
        return path;
    const QString name = info.fileName();
    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The number goes before the last extension: "map.tar.gz" becomes "map.tar (1).gz", and
    // ".notes" becomes ".notes (1)".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // Counts up until a name is free: with "a.png" and "a (1).png" present the result is "a
    // (2).png". Nothing is created here, so the name is free only as of this check.
    for (qint64 n = 1;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + base + QStringLiteral(" (")
            + QString::number(n) + QLatin1Char(')') + extension;
        if (isFree(candidate))
            return candidate;
    }
}

QString OV2Provider::uploadMediaFromPath(const QString &path, const QString &targetName,
                                         MindMapStorage *reference)
{
    // A storage of another class, or none, ends the upload with null, as does one without a path,
    // since there is no map folder to copy into.
    auto *storage = dynamic_cast<OV2DocumentStorage *>(reference);
    if (!storage || storage->id().isNull())
        return {};
    // The name comes from a document: it may only name a file beside the map.
    if (!isPlainFileName(targetName))
        return {};
    const QString target
        = uniqueFilePath(QFileInfo(storage->id()).path() + QLatin1Char('/') + targetName);
    QFile source(path);
    // QFile::copy() refuses an existing target, so a file made since the name was chosen is kept
    // and the error is shown.
    if (!source.copy(target)) {
        const Error error
            = OrvellaErrorWithDetails(1, localized("error_caption"), source.errorString());
        FeedbackCenter::feedbackCenter().showEditorNotification(error.localizedDescription(),
                                                                error.localizedFailureReason(), 2);
        return {};
    }
    return target;
}

QByteArray OV2Provider::getMindMapXmlScanData(const QString &mindMapId) const
{
    if (isZipFile(mindMapId)) {
        OvmxArchiveReader reader(mindMapId);
        return reader.extractMindMapDocument();
    }
    // A plain file is read with a limit on size and time, so a huge or stalled file cannot hold up
    // the scan without end.
    const QByteArray data
        = readRegularFile(mindMapId, MaximumArchiveEntrySize, OvmxDataExtractor::ReadTimeLimit);
    // An empty result is turned into a null one, so callers see a single form of "no data".
    return data.isEmpty() ? QByteArray() : data;
}
