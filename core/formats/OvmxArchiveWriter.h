#pragma once

#include "core/support/ZipArchive.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

class CustomImageStore;

// Writes a native document container. The archive replaces the target file only when every
// mandatory step succeeded, so a failed save keeps the previous file.
class OvmxArchiveWriter
{
public:
    // With isTemp the file is deleted with the writer.
    explicit OvmxArchiveWriter(const QString &fileName, bool isTemp = false);
    // Writes to a new, uniquely named file in the temporary folder.
    static std::unique_ptr<OvmxArchiveWriter> createWithTempFile();
    ~OvmxArchiveWriter();
    OvmxArchiveWriter(const OvmxArchiveWriter &) = delete;
    OvmxArchiveWriter &operator=(const OvmxArchiveWriter &) = delete;

    void addMindMapDocument(const QString &path);
    void addMindMapDocumentData(const QByteArray &data);
    // Adds the slides file when one exists at the path.
    void addSlidesDocument(const QString &path);
    // Adds each picture file of the store as "images/<file name>"; missing pictures and hashes
    // that are not safe file names are skipped and listed in unwrittenImageHashes.
    void addCustomImages(const QStringList &hashes, CustomImageStore *imageStore);
    // Adds pictures held in memory (hash, PNG bytes) as "images/<hash>.png", dated now and
    // compressed on several threads; a hash that is not a safe file name, or a failed write, is
    // listed in unwrittenImageHashes.
    void addCustomImageDataList(const QList<std::pair<QString, QByteArray>> &pictures);
    // Finishes the archive and answers its bytes; null, with the reason in the error, when any
    // mandatory step failed.
    QByteArray getArchiveData(Error *error = nullptr);
    const QStringList &unwrittenImageHashes() const { return m_unwrittenImageHashes; }

    const QString &fileName() const { return m_fileName; }
    bool archiveOK() const { return m_archiveOK; }
    bool usesTempFile() const { return m_usesTempFile; }

private:
    QString m_fileName;
    ZipArchive m_archive;
    bool m_archiveOK = false;
    bool m_usesTempFile = false;
    QStringList m_unwrittenImageHashes;
    // Pictures written from memory are dated once per archive: asking the clock and the time
    // zone for each of many pictures cost more than packing them.
    QDateTime m_imageDataDate;
};
