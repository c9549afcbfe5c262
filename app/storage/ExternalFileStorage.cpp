/*
 * Edits a map file through a private working copy, using the file's path directly as the storage
 * id. Reads and writes both go through the byte-carrying document class, whose queue performs the
 * write after the commit has returned. The completion first passes on the saved notice, which ends
 * the saving state and refreshes the recorded date, and then reports a failure to the editor or
 * the user. That date is the reference for noticing changes made by others.
 */
#include "app/storage/ExternalFileStorage.h"

#include "app/storage/ExternalDocument.h"
#include "app/storage/StoredMapEditor.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/FeedbackCenter.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>

ExternalFileStorage::ExternalFileStorage(MindMapProvider *provider, const QString &id,
                                         const QString &cacheDirectory)
    : MindMapStorage(provider, id)
    , m_dataCache(std::make_shared<OvmxDataCache>(cacheDirectory))
{ }

ExternalFileStorage::~ExternalFileStorage() = default;

QString ExternalFileStorage::title() const
{
    return QFileInfo(id()).fileName();
}

std::shared_ptr<CustomImageStore> ExternalFileStorage::imageStore() const
{
    return m_dataCache->imageStore();
}

QString ExternalFileStorage::mindMapFileUrl() const
{
    return m_dataCache->mindMapFileUrl();
}

QString ExternalFileStorage::getSlidesFileUrl() const
{
    return m_dataCache->getSlidesFileUrl();
}

QByteArray ExternalFileStorage::getMindMapExportData() const
{
    return ExternalDocument::readSourceData(id());
}

void ExternalFileStorage::open()
{
    // A date is recorded only for content the cache accepted. Without one, changedOnDisk() answers
    // false, so a file that could not be read is not reported as changed.
    if (m_dataCache->open(getMindMapExportData()))
        m_timeStamp = getDateOfItemAtPath(id());
    else
        m_timeStamp.reset();
    // Runs after a failed read too, so being open does not prove that the map was loaded.
    MindMapStorage::open();
}

void ExternalFileStorage::reopen()
{
    if (isOpen())
        open();
}

bool ExternalFileStorage::reopenWithData(const QByteArray &data)
{
    // The open check comes first, so a closed storage leaves its cache alone. The recorded file
    // date is not moved by data handed in this way.
    return isOpen() && m_dataCache->open(data);
}

bool ExternalFileStorage::commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error)
{
    (void)error;
    // Must succeed before the export below, which packs what the cache now holds. On failure
    // nothing is queued and the saving flag stays as it was.
    if (!m_dataCache->commitMindMap(mindMap, slides))
        return false;
    const QByteArray data = m_dataCache->getMindMapExportData();
    const QString path = id();
    // Set before the save is requested: without an application object the save and its completion
    // run inside that call, and a later assignment would leave the flag on.
    m_isSaving = true;
    // Like the write itself, the storage stays alive until the completion ran.
    const std::shared_ptr<ExternalFileStorage> self
        = std::static_pointer_cast<ExternalFileStorage>(shared_from_this());
    ExternalDocument(data).saveToURL(
        path, QLatin1String(NativeDocumentType), [self, path](const Error &failure) {
            // Looked up when the write ends, not at the commit. A provider that is gone or takes
            // no such notices makes the storage handle it directly.
            auto *receiver = dynamic_cast<DocumentSavedReceiver *>(self->provider());
            if (receiver)
                receiver->documentSaved(path);
            else
                self->documentSaved(path);
            if (failure.isNull())
                return;
            // The editor cleared its changes when it committed: they are unsaved again, and it
            // says why.
            if (auto *editor = dynamic_cast<StoredMapEditor *>(self->delegate());
                editor && self->isOpen()) {
                // The editor takes over the report, so the general notification is skipped.
                editor->mapWriteFailed(failure);
                return;
            }
            // Names the file, as no editor is there to show which map is meant. The reason follows
            // on a second line when there is one.
            QString message = QFileInfo(path).fileName();
            if (!failure.localizedFailureReason().isEmpty())
                message += QLatin1Char('\n') + failure.localizedFailureReason();
            FeedbackCenter::feedbackCenter().showEditorNotification(
                localized("gdrive_file_save_error"), message, 2);
        });
    return true;
}

void ExternalFileStorage::detectExternalChanges()
{
    if (changedOnDisk())
        externallyChanged();
}

bool ExternalFileStorage::changedOnDisk() const
{
    // An own write still waiting would otherwise look like a foreign change as soon as the file's
    // date moves.
    if (!isOpen() || !m_timeStamp || m_isSaving)
        return false;
    // Something else in the file's place (a folder) is no newer version; writing there fails.
    const QString path = id();
    const std::optional<FileDate> date = getDateOfItemAtPath(path);
    return date && QFileInfo(path).isFile() && !isPracticallyEqualToDate(*date, *m_timeStamp);
}

void ExternalFileStorage::documentSaved(const QString &path)
{
    // The notice may be meant for another file's storage; acting on it would end the wrong saving
    // state.
    if (id() != path)
        return;
    m_isSaving = false;
    // A write that failed leaves the file as it was, or no file at all.
    if (const std::optional<FileDate> date = getDateOfItemAtPath(path);
        date && QFileInfo(path).isFile())
        m_timeStamp = date;
}

void ExternalFileStorage::fileMovedFromURL(const QString &oldPath, const QString &newPath)
{
    // The id is the path, so changing it redirects the title, later reads and later writes
    // together. Moves of other files are ignored.
    if (id() == oldPath)
        changeId(newPath);
}
