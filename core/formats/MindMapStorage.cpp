/*
 * Carries the common life of a map's storage: its id, its ties to provider and delegate, and its
 * open flag. registerWithProvider lists the storage, and dispose takes it down again by releasing
 * the delegate, closing and leaving the list. Loading and committing are left to subclasses, the
 * defaults here answering false or empty. The link functions convert between full paths and paths
 * relative to the map's folder.
 */
#include "core/formats/MindMapStorage.h"

#include "core/formats/MindMapProvider.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/support/StringUtils.h"

#include <QDir>

namespace {

// The path without its last component: "/a/b/map" gives "/a/b", "/map" gives "/", "map" nothing.
QString parentFolder(const QString &path)
{
    QString trimmed = path;
    // Stops at one character so that "/" survives; "/a/b/" is cut to "/a/b" and gives "/a".
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString(QLatin1String(""));
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

} // namespace

MindMapStorage::MindMapStorage(MindMapProvider *provider, const QString &id)
    : m_provider(provider)
    , m_id(id)
{ }

MindMapStorage::~MindMapStorage() = default;

void MindMapStorage::registerWithProvider()
{
    // shared_from_this needs a shared_ptr that already owns the object, so this cannot be done in
    // the constructor.
    if (m_provider)
        m_provider->addStorage(shared_from_this());
}

QString MindMapStorage::guid() const
{
    return {};
}

QString MindMapStorage::title() const
{
    return {};
}

QString MindMapStorage::providerId() const
{
    return m_provider ? m_provider->id() : QString(QLatin1String(""));
}

bool MindMapStorage::isEqual(const MindMapProvider *provider, const QString &id) const
{
    const QString ownId = this->id();
    // A null id equals nothing, not even another null id, whereas two empty ids that are not null
    // do match.
    return provider == m_provider && !ownId.isNull() && !id.isNull() && ownId == id;
}

std::shared_ptr<CustomImageStore> MindMapStorage::imageStore() const
{
    return nullptr;
}

void MindMapStorage::changeId(const QString &newId)
{
    // QString's == treats null and empty as equal, so the null state is compared too; a step from
    // null to empty is still recorded.
    if (newId == m_id && newId.isNull() == m_id.isNull())
        return;
    const QString oldId = m_id;
    m_id = newId;
    // Gaining a first id or losing it is no rename. Editors hear only of a change between two ids,
    // after the new one is in place.
    if (!oldId.isNull() && !newId.isNull())
        EditorInterfaces::mindMapRenamed(m_provider, oldId, newId);
}

void MindMapStorage::open()
{
    m_isOpen = true;
}

void MindMapStorage::close()
{
    m_isOpen = false;
}

void MindMapStorage::dispose()
{
    // Removing it from the provider may drop the last owner.
    const std::shared_ptr<MindMapStorage> keepAlive = weak_from_this().lock();
    // The delegate is told first, while the storage still has its provider and open state.
    dropReferences();
    if (m_isOpen)
        close();
    // Cleared before the call, so that a dispose reached from within removeStorage finds no
    // provider and does not remove the storage again.
    MindMapProvider *provider = m_provider;
    m_provider = nullptr;
    if (provider)
        provider->removeStorage(this);
}

void MindMapStorage::reopen()
{
    if (!m_isOpen)
        return;
    close();
    open();
}

bool MindMapStorage::reopenWithData(const QByteArray &data)
{
    (void)data;
    return false;
}

void MindMapStorage::dropReferences()
{
    MindMapStorageDelegate *delegate = m_delegate;
    if (!delegate)
        return;
    // Cleared before the call, so a delegate that comes back here from dropStorage is not told
    // twice.
    m_delegate = nullptr;
    delegate->dropStorage(this);
}

void MindMapStorage::externallyChanged()
{
    if (m_delegate)
        m_delegate->externallyChanged(this);
}

bool MindMapStorage::commitMindMap(MindMap *mindMap, MapSlides *slides, Error *error)
{
    (void)mindMap;
    (void)slides;
    (void)error;
    return false;
}

QString MindMapStorage::mindMapFileUrl() const
{
    return {};
}

QString MindMapStorage::getSlidesFileUrl() const
{
    return {};
}

QByteArray MindMapStorage::getMindMapExportData() const
{
    return {};
}

QString MindMapStorage::expandCloudLink(const QString &link) const
{
    return expandCloudLinkRelativeTo(link, id());
}

QString MindMapStorage::makeCloudLinkRelative(const QString &path) const
{
    if (path.isEmpty())
        return path;
    // Without a provider, upper and lower case count as different.
    const bool caseSensitive = !m_provider || m_provider->hasCaseSensitivePathLinks();
    const QString ownId = id();
    // The map's link to itself is ".", which expandCloudLinkRelativeTo turns back into the map's
    // id.
    if (path.compare(ownId, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
        return QStringLiteral(".");
    return makeFileRelativeToDirectory(path, parentFolder(ownId), caseSensitive);
}

QString MindMapStorage::expandCloudLinkRelativeTo(const QString &link, const QString &mindMapId)
{
    if (link.isEmpty())
        return link;
    // A link without a leading dot counts from the root: "a/b" becomes "/a/b".
    if (!link.startsWith(QLatin1Char('.')))
        return link.startsWith(QLatin1Char('/')) ? link : QLatin1Char('/') + link;
    if (link == QLatin1String("."))
        return mindMapId;
    const QString folder = parentFolder(mindMapId);
    // From the map "/a/b/map", "../x" is joined to "/a/b/../x" and cleaned to "/a/x".
    return QDir::cleanPath(folder.isEmpty() ? link : folder + QLatin1Char('/') + link);
}

QString MindMapStorage::makeCloudLinkRelativeToCloudDirectory(const QString &path,
                                                              const QString &folder,
                                                              const MindMapProvider *provider)
{
    if (path.isEmpty() || folder.isEmpty())
        return path;
    // Works as makeCloudLinkRelative does, but against a given folder and without the "." case.
    return makeFileRelativeToDirectory(path, folder,
                                       !provider || provider->hasCaseSensitivePathLinks());
}
