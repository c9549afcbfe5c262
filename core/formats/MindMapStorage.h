#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

#include <memory>

class CustomImageStore;
class MapSlides;
class MindMap;
class MindMapProvider;
class MindMapStorage;

// Told by a storage about changes it did not make and about being dropped (the editor document).
class MindMapStorageDelegate
{
public:
    virtual ~MindMapStorageDelegate() = default;
    virtual void externallyChanged(MindMapStorage *storage) { (void)storage; }
    virtual void dropStorage(MindMapStorage *storage) { (void)storage; }
    // The open map while it holds just what the storage's file holds, so that a picture of the
    // file can be drawn from it instead of reading the file into a second map; null otherwise.
    virtual MindMap *mindMapAsStored() const { return nullptr; }
};

// Where one open map lives: it hands the map its working files and takes the map and its slides
// back on commit. Made by a provider, which owns it until it is disposed.
class MindMapStorage : public std::enable_shared_from_this<MindMapStorage>
{
public:
    virtual ~MindMapStorage();
    MindMapStorage(const MindMapStorage &) = delete;
    MindMapStorage &operator=(const MindMapStorage &) = delete;

    // Makes a storage of a concrete class and registers it with its provider, which keeps it.
    template<typename T, typename... Args>
    static std::shared_ptr<T> create(MindMapProvider *provider, const QString &id, Args &&...args)
    {
        std::shared_ptr<T> storage(new T(provider, id, std::forward<Args>(args)...));
        storage->registerWithProvider();
        return storage;
    }

    virtual QString guid() const;
    virtual QString title() const;
    QString providerId() const;
    bool isEqual(const MindMapProvider *provider, const QString &id) const;
    virtual std::shared_ptr<CustomImageStore> imageStore() const;
    void changeId(const QString &newId);
    virtual void open();
    virtual void close();
    void dispose();
    virtual void reopen();
    // Reads the map from `data` (a whole map file) instead of its source; the next commit writes
    // it back. False when the data is no map or the storage keeps no copy of its own.
    virtual bool reopenWithData(const QByteArray &data);
    // Why the last open found no map to read, in words for the person (not an ordinary file,
    // too large); empty when there is no such reason.
    virtual QString openFailureReason() const { return {}; }
    void dropReferences();
    void externallyChanged();
    virtual bool commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error = nullptr);
    virtual QString mindMapFileUrl() const;
    virtual QString getSlidesFileUrl() const;
    virtual QByteArray getMindMapExportData() const;
    QString expandCloudLink(const QString &link) const;
    QString makeCloudLinkRelative(const QString &path) const;

    // Document links are paths of maps relative to the map holding the link; "." is the map itself.
    static QString expandCloudLinkRelativeTo(const QString &link, const QString &mindMapId);
    static QString makeCloudLinkRelativeToCloudDirectory(const QString &path, const QString &folder,
                                                         const MindMapProvider *provider);

    MindMapProvider *provider() const { return m_provider; }
    // A storage may derive its id from where its document is now.
    virtual QString id() const { return m_id; }
    bool isOpen() const { return m_isOpen; }
    MindMapStorageDelegate *delegate() const { return m_delegate; }
    void setDelegate(MindMapStorageDelegate *delegate) { m_delegate = delegate; }

protected:
    MindMapStorage(MindMapProvider *provider, const QString &id);

private:
    void registerWithProvider();

    MindMapProvider *m_provider = nullptr;
    QString m_id;
    bool m_isOpen = false;
    MindMapStorageDelegate *m_delegate = nullptr;
};
