#pragma once

#include "core/model/MindMapUndoState.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class CustomImageStore;
class Error;
class MapSlides;
class MindMap;

// Bits of OvmxDataCache::states.
inline constexpr quint64 OvmxDataCacheMindMapState = 0x1;
// The slides document is present and belongs to the document.
inline constexpr quint64 OvmxDataCacheSlidesState = 0x2;
// The list of pictures to pack is settled.
inline constexpr quint64 OvmxDataCacheImagesState = 0x4;

// Error code of a container saved without some of the map's pictures.
inline constexpr qint64 OvmxDataCacheMissingImagesError = 120;

// The working copy of an open native document: "mindmap.xml", "slides.xml" and the picture
// folder "images" (the document's image store) unpacked in a cache folder, packed into a
// container again on save. The folder is deleted with the object.
class OvmxDataCache
{
public:
    // Creates the folder and its "images" folder; failures show later as failed writes.
    explicit OvmxDataCache(const QString &cacheDirectory);
    ~OvmxDataCache();
    OvmxDataCache(const OvmxDataCache &) = delete;
    OvmxDataCache &operator=(const OvmxDataCache &) = delete;

    QString cacheMindMapFileName() const;
    QString cacheSlidesFileName() const;
    QString mindMapFileUrl() const { return cacheMindMapFileName(); }
    QString getSlidesFileUrl() const { return cacheSlidesFileName(); }
    // Null when "mindmap.xml" is missing.
    QByteArray getMindMapXMLData() const;

    // A container or the older bare XML form.
    bool open(const QByteArray &data);
    // Answers true even for a damaged container; the map bit then stays clear and nothing of the
    // container is left in the folder.
    bool openZipDocument(const QByteArray &data);
    // Why the last open found no map in a container that is over a limit; empty otherwise.
    const QString &openFailureReason() const { return m_openFailureReason; }
    // Writes the map and, when there are any, its slides; remembers the pictures the map uses.
    // False, with the reason in the error, when the map cannot be written.
    bool commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error = nullptr);
    // A container of the folder's contents; null, with the reason in the error, without a map
    // document or when the container cannot be written. Pictures that cannot be packed are
    // left out: the container is still answered, with an OvmxDataCacheMissingImagesError that
    // names them, and they are listed in unwrittenImageHashes.
    QByteArray getOvmxData(Error *error = nullptr);
    QByteArray getMindMapExportData() { return getOvmxData(); }

    // Receives a container packed on the worker thread, with the error getOvmxData gave.
    using ContainerReceiver = std::function<void(const QByteArray &container, const Error &error)>;
    // commitMindMap() followed by getOvmxData(), split so that only what reads the map runs
    // here: storing the parts in the folder, packing them and `receiver` run on a worker
    // thread. One commit runs at a time; every other call waits for it first. False without a
    // map (nothing is started then).
    bool commitMindMapInBackground(MindMap *mindMap, MapSlides *slides, ContainerReceiver receiver);
    void waitForBackgroundCommit() const;
    bool isCommittingInBackground() const;

    quint64 states() const
    {
        waitForBackgroundCommit();
        return m_states;
    }
    const std::shared_ptr<CustomImageStore> &imageStore() const { return m_imageStore; }
    const QString &cacheDirectory() const { return m_cacheDirectory; }
    // The pictures of the last committed map; none before a commit, when every picture of the
    // store is packed.
    const std::optional<QSet<QString>> &imageHashes() const
    {
        waitForBackgroundCommit();
        return m_imageHashes;
    }
    // The pictures the last getOvmxData could not pack.
    const QStringList &unwrittenImageHashes() const
    {
        waitForBackgroundCommit();
        return m_unwrittenImageHashes;
    }

private:
    // What a commit takes from the map; storing it reads the map no more. The map document is
    // kept as its topics' pieces, most of them shared with the undo states, and joined where it
    // is stored, off the window's thread for a commit in the background.
    struct CommitParts
    {
        MindMapUndoState mindMap;
        QByteArray slides;
        bool hasSlides = false;
        QSet<QString> imageHashes;
    };
    static bool takeCommitParts(MindMap *mindMap, MapSlides *slides, CommitParts &parts);
    bool storeCommitParts(const CommitParts &parts, Error *error);
    QByteArray packOvmxData(Error *error);

    mutable std::future<void> m_backgroundCommit;
    quint64 m_states = 0;
    QString m_openFailureReason;
    std::shared_ptr<CustomImageStore> m_imageStore;
    QString m_cacheDirectory;
    std::optional<QSet<QString>> m_imageHashes;
    QStringList m_unwrittenImageHashes;
};
