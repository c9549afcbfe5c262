/*
 * Gives the one-window style a storage that works directly on a native file, with the map's id
 * serving as the file's path. Opening reads the whole file and hands its bytes to the base
 * storage; committing has the base storage turn map and slides into bytes, which are then written
 * to the same path.
 */
#include "app/window/SingleWindowFileProvider.h"

#include "app/shell/OV2EditorDocument.h"
#include "app/storage/ExternalProvider.h"
#include "app/storage/OV2DocumentStorage.h"
#include "app/storage/SafeFileWriter.h"
#include "core/model/MindMap.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QFile>

namespace {

class NativeFileStorage : public OV2DocumentStorage
{
    friend class MindMapStorage;

public:
    void open() override
    {
        QFile file(id());
        // Oversized files are refused before they are read, as in the other style.
        if (file.size() > OV2EditorDocument::MaximumFileSize || !file.open(QIODevice::ReadOnly))
            return;
        OV2DocumentStorage::open(file.readAll());
    }

    void reopen() override
    {
        close();
        open();
    }

    bool commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error) override
    {
        const QByteArray data = commitMindMapSlides(mindMap, slides);
        // Empty bytes count as a failed save: the error is set and the write is skipped, so the
        // file keeps its earlier content.
        if (data.isEmpty()) {
            setError(error,
                     OrvellaErrorWithDetails(10, localized("title_error_saving_data"),
                                             QStringLiteral("commitMindMap")));
            return false;
        }
        return SafeFileWriter::writeData(data, id(), error);
    }

protected:
    NativeFileStorage(MindMapProvider *provider, const QString &fileId, const QString &cache)
        : OV2DocumentStorage(provider, fileId, cache)
    { }
};

} // namespace

std::shared_ptr<MindMapStorage> SingleWindowFileProvider::createStorage(const QString &mindMapId)
{
    // Without a cache folder or an id there is no storage, so callers must expect null.
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isNull() || mindMapId.isEmpty())
        return nullptr;
    return MindMapStorage::create<NativeFileStorage>(this, mindMapId, folder);
}
