#pragma once

#include "core/support/UnzipArchive.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <utility>

class CustomImageStore;

// Reads a native document container: "document/mindmap.xml", an optional "document/slides.xml"
// and the map's pictures as "images/<hash>.png".
class OvmxArchiveReader
{
public:
    // Opens the archive and lists its entries; with isTemp the file is deleted with the reader.
    explicit OvmxArchiveReader(const QString &fileName, bool isTemp = false);
    // Reads the bytes through a new, uniquely named file in the temporary folder.
    static std::unique_ptr<OvmxArchiveReader> createWithData(const QByteArray &data);
    ~OvmxArchiveReader();
    OvmxArchiveReader(const OvmxArchiveReader &) = delete;
    OvmxArchiveReader &operator=(const OvmxArchiveReader &) = delete;

    // Each is null when the entry is missing or cannot be read.
    QByteArray extractMindMapDocument(Error *error = nullptr);
    QByteArray extractSlidesDocument(Error *error = nullptr);
    QByteArray extractFile(const QString &name, Error *error = nullptr);

    // Copies every "images/<hash>.png" entry whose hash is a safe file name into the store, never
    // replacing a picture the store already has, and tells the store about each one written.
    // In the background, the last pictures are left for the store to write while the caller goes
    // on (their decoded pictures are kept at once).
    void importCustomImages(CustomImageStore *imageStore, Error *error = nullptr,
                            bool inBackground = false);
    // The same for the one picture of that hash; false when the archive has none or it could
    // not be written.
    bool importCustomImage(const QString &hash, CustomImageStore *imageStore,
                           Error *error = nullptr);

    const QStringList &files() const { return m_files; }
    const QString &fileName() const { return m_fileName; }
    // Why the archive could not be opened or listed; null when it could.
    const Error &error() const { return m_error; }

private:
    // How many bytes of pictures are held before they are written out together: each batch
    // waits once for the disk, which may be busy with other programs' writes.
    static constexpr qsizetype PictureBytesWrittenTogether = 64 * 1024 * 1024;

    // Writes the held pictures, tells the store of each written, and holds none.
    static void putPicturesInPlace(QList<std::pair<QString, QByteArray>> &files,
                                   QStringList &hashes, CustomImageStore *imageStore);
    bool importEntry(const QString &name, const QString &hash, CustomImageStore *imageStore,
                     Error *error);

    QStringList m_files;
    // The first picture entry of each hash, without regard to case, and the hash as it is named.
    QHash<QString, std::pair<QString, QString>> m_picturesByHash;
    QString m_fileName;
    UnzipArchive m_archive;
    bool m_usesTempFile = false;
    Error m_error;
};
