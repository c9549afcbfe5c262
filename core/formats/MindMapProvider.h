/*
 * Sets the contract between a source of maps and the storages it keeps. Subclasses override the
 * virtual methods for what they support, while the non-virtual addStorage and removeStorage
 * maintain the list and report changes to storagesChanged.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class MindMapSearchCache;
class MindMapStorage;

// A source of maps (opened documents, a folder, the recent documents): makes storages and keeps
// the live ones.
class MindMapProvider
{
public:
    enum Type : qint32 { Files = 0, Directory = 1 };

    explicit MindMapProvider(qint32 type);
    // Disposes the remaining storages, last first.
    virtual ~MindMapProvider();
    // Storages name their provider by raw pointer, so a copy would list storages that still point
    // to the first one.
    MindMapProvider(const MindMapProvider &) = delete;
    MindMapProvider &operator=(const MindMapProvider &) = delete;

    virtual QString id() const;
    virtual QString title() const;
    virtual QImage iconImage() const;
    virtual QImage largeIcon() const;
    virtual quint64 capabilities() const;
    virtual void asyncOpenStorage(const QString &mindMapId, const QVariantMap &info,
                                  const QString &editorId);
    virtual void openCloudLink(const QString &link);
    virtual QString uploadMediaFromPath(const QString &path, const QString &targetName,
                                        MindMapStorage *reference);
    virtual void validateOpenStorages();
    virtual void terminate();
    virtual std::shared_ptr<MindMapStorage> createStorage(const QString &mindMapId);
    virtual bool hasCaseSensitiveIds() const;
    virtual bool hasCaseSensitivePathLinks() const;
    virtual QString getSourceFileURL(const QString &mindMapId) const;
    virtual bool isValidMapId(const QString &mindMapId) const;
    void addStorage(const std::shared_ptr<MindMapStorage> &storage);
    // May let go of the last reference, so the pointer can dangle afterwards.
    void removeStorage(MindMapStorage *storage);
    // Runs after the list has changed; a storage being removed is still alive at that moment.
    virtual void storagesChanged();
    virtual QByteArray getMindMapXmlScanData(const QString &mindMapId) const;
    virtual std::shared_ptr<MindMapSearchCache> buildSearchCache();
    virtual void dropSearchCache();
    qint32 type() const { return m_type; }

    // This is the live list, not a snapshot. Copy it before a loop that may add or dispose
    // storages.
    const QList<std::shared_ptr<MindMapStorage>> &storages() const { return m_storages; }

private:
    // Set by the constructor alone; the default id and the registry's lookup by type depend on it.
    qint32 m_type;
    QList<std::shared_ptr<MindMapStorage>> m_storages;
};
