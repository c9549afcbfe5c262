#pragma once

#include "app/storage/library/MindMapStoreItem.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>

#include <optional>

class MindMap;

// A map of the old library: the file "<GUID>.ovmx" in its folder, with the digest and title of
// its content.
class MindMapInfoItem : public MindMapStoreItem
{
public:
    MindMapInfoItem(MindMapStoreFolder *parent, const QString &fileName);

    // The file name in decomposed form (NFD).
    const QString &mindMapFile() const { return m_mindMapFile; }
    QString mindMapFilePath() const;
    QString slidesFilePath() const;
    // The path beside the map file with the map's GUID and the extension.
    QString associatedFilePath(const QString &extension) const;
    QByteArray getMindMapData() const;
    // The file's modification date, read once.
    QDateTime lastModified() const;
    int compareDate(const MindMapStoreItem &other) const override;

    const QString &sha1() const { return m_sha1; }
    void setSha1(const QString &sha1);
    // The upper-case hexadecimal SHA-1 of the bytes.
    void updateSha1(const QByteArray &data);

    // Reads title and digest from the file's bytes; a file of an older form is rewritten as
    // plain native XML. False only when the bytes hold no map document.
    bool synchronizeWithFileData(const QByteArray &data);
    // Writes the map as the item's file, replacing the old one only once the new one is whole.
    bool commitMindMap(MindMap *mindMap, Error *error = nullptr);

    // Adds the picture hashes the map file refers to.
    void collectReferencedImages(QSet<QString> &images) const;
    // The map as a native container with its slides and pictures; null when it cannot be built.
    QByteArray getMindMapExportData() const;

    QString thumbnailFilePath() const;
    void deleteThumbnail() const;

private:
    // Only what lies inside the library's folder is read or written, links followed.
    bool isInsideLibrary(const QString &path) const;

    QString m_mindMapFile;
    QString m_sha1;
    mutable std::optional<QDateTime> m_lastModified;
};
