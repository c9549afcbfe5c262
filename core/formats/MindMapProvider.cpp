/*
 * Keeps a provider's list of live storages and gives neutral defaults for everything a concrete
 * provider may offer. A storage enters through addStorage and leaves through removeStorage, which
 * its own dispose calls; both then announce the change through storagesChanged. The list shares
 * ownership, so a storage lives at least as long as its entry.
 */
#include "core/formats/MindMapProvider.h"

#include "core/formats/MindMapStorage.h"
#include "core/model/icons/StockIcons.h"

MindMapProvider::MindMapProvider(qint32 type)
    : m_type(type)
{ }

MindMapProvider::~MindMapProvider()
{
    // Disposing normally shrinks the list, so the loop takes the last entry anew each time instead
    // of iterating. Derived parts are already gone here, so storagesChanged runs in this class's
    // version.
    while (!m_storages.isEmpty()) {
        const std::shared_ptr<MindMapStorage> storage = m_storages.last();
        storage->dispose();
        // A storage that no longer names this provider cannot remove itself.
        if (!m_storages.isEmpty() && m_storages.last() == storage)
            m_storages.removeLast();
    }
}

QString MindMapProvider::id() const
{
    // Every type other than Directory answers "Files", so providers of one type share an id unless
    // they override this.
    return m_type == Directory ? QStringLiteral("Directory") : QStringLiteral("Files");
}

QString MindMapProvider::title() const
{
    return {};
}

QImage MindMapProvider::iconImage() const
{
    return StockIcons::bundleImageNamed(QStringLiteral("icon_transparent"));
}

QImage MindMapProvider::largeIcon() const
{
    return iconImage();
}

quint64 MindMapProvider::capabilities() const
{
    return 0;
}

void MindMapProvider::asyncOpenStorage(const QString &, const QVariantMap &, const QString &) { }

void MindMapProvider::openCloudLink(const QString &) { }

QString MindMapProvider::uploadMediaFromPath(const QString &, const QString &, MindMapStorage *)
{
    return {};
}

void MindMapProvider::validateOpenStorages() { }

void MindMapProvider::terminate() { }

std::shared_ptr<MindMapStorage> MindMapProvider::createStorage(const QString &)
{
    return nullptr;
}

bool MindMapProvider::hasCaseSensitiveIds() const
{
    return true;
}

bool MindMapProvider::hasCaseSensitivePathLinks() const
{
    return true;
}

QString MindMapProvider::getSourceFileURL(const QString &) const
{
    return {};
}

bool MindMapProvider::isValidMapId(const QString &) const
{
    return false;
}

void MindMapProvider::addStorage(const std::shared_ptr<MindMapStorage> &storage)
{
    // Null or a storage already listed returns before storagesChanged, which thus runs only after
    // a real change.
    if (!storage || m_storages.contains(storage))
        return;
    m_storages.append(storage);
    storagesChanged();
}

void MindMapProvider::removeStorage(MindMapStorage *storage)
{
    // Compares raw pointers, since a storage passes itself; an unlisted one changes nothing.
    qsizetype index = m_storages.size() - 1;
    while (index >= 0 && m_storages.at(index).get() != storage)
        --index;
    if (index < 0)
        return;
    // The list may hold the last reference; let it go after the list is consistent again.
    const std::shared_ptr<MindMapStorage> removed = m_storages.takeAt(index);
    storagesChanged();
}

void MindMapProvider::storagesChanged() { }

QByteArray MindMapProvider::getMindMapXmlScanData(const QString &) const
{
    return {};
}

std::shared_ptr<MindMapSearchCache> MindMapProvider::buildSearchCache()
{
    return nullptr;
}

void MindMapProvider::dropSearchCache() { }
