/*
 * Keeps the recently picked icons as pairs of provider and name and mirrors them to an XML file. A
 * pick moves or prepends an entry, then changed() trims the list, notifies observers and saves, in
 * that order. Loading maps the saved provider identifiers back to the objects from
 * getIconProviders(). Entries are matched by object identity, so later picks must come with those
 * same shared objects to be recognised.
 */
#include "core/model/icons/IconHistoryStore.h"

#include "core/model/icons/IconProvider.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <pugixml.hpp>

namespace {

// The file lists at most a few dozen icons; anything far larger is not one.
constexpr qint64 MaximumHistoryFileSize = 1024 * 1024;

// Held behind a function so that instance() and resetInstance() act on the same pointer. A reset
// destroys the store, so references taken earlier must not be used afterwards.
std::unique_ptr<IconHistoryStore> &sharedIconHistoryStore()
{
    static std::unique_ptr<IconHistoryStore> store;
    return store;
}

// Drops a namespace prefix: "x:icon-history" gives "icon-history", and a name without a colon
// stays whole.
QString localName(const char *name)
{
    const QString qualified = QString::fromUtf8(name);
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

} // namespace

IconHistoryEntry::IconHistoryEntry(std::shared_ptr<IconProvider> provider, const QString &name)
    : m_provider(std::move(provider))
    , m_name(name)
{ }

bool IconHistoryEntry::isEqualToProvider(const IconProvider *provider, const QString &name) const
{
    // The source decides on the names, so for stock icons the 48 and 96 variants match.
    return provider && m_provider.get() == provider && provider->iconName(m_name, name);
}

IconHistoryStore &IconHistoryStore::instance()
{
    std::unique_ptr<IconHistoryStore> &store = sharedIconHistoryStore();
    if (!store)
        store = std::make_unique<IconHistoryStore>();
    return *store;
}

void IconHistoryStore::resetInstance()
{
    sharedIconHistoryStore().reset();
}

IconHistoryStore::IconHistoryStore()
{
    loadHistory();
}

void IconHistoryStore::iconPicked(const std::shared_ptr<IconProvider> &provider,
                                  const QString &name)
{
    if (!provider)
        return;
    qsizetype found = -1;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (m_items.at(index)->isEqualToProvider(provider.get(), name)) {
            found = index;
            break;
        }
    }
    if (found == 0)
        return;
    if (found > 0) {
        // Neighbour swaps keep the other entries in order: picking C in A, B, C gives A, C, B and
        // then C, A, B. The entry keeps its stored name, even if an equal variant was picked.
        for (qsizetype index = found; index > 0; --index)
            m_items.swapItemsAt(index, index - 1);
    } else {
        m_items.prepend(std::make_shared<IconHistoryEntry>(provider, name));
    }
    changed();
}

void IconHistoryStore::limitNumberOfEntries()
{
    // The oldest entries stand last, so a 37th entry pushes out the last one.
    while (m_items.size() > MaximumNumberOfEntries)
        m_items.removeLast();
}

void IconHistoryStore::changed()
{
    limitNumberOfEntries();
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(IconHistoryStoreChangedNotification), this);
    saveHistory();
}

QString IconHistoryStore::historyFilePath()
{
    const QString folder = AppPaths::instance().appSupportDirectory();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("icon-history.xml"));
}

void IconHistoryStore::loadHistory()
{
    // Cleared first, so each early return below leaves an empty list.
    m_items.clear();
    const QString path = historyFilePath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumHistoryFileSize)
        return;
    const QByteArray data = file.read(MaximumHistoryFileSize);
    pugi::xml_document document;
    if (!document.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default))
        return;
    const pugi::xml_node root = document.document_element();
    if (localName(root.name()).compare(QLatin1String("icon-history"), Qt::CaseInsensitive) != 0)
        return;

    QHash<QString, std::shared_ptr<IconProvider>> providers;
    for (const std::shared_ptr<IconProvider> &provider : getIconProviders())
        providers.insert(provider->identifier(), provider);

    for (pugi::xml_node icon = root.child("icon"); icon; icon = icon.next_sibling("icon")) {
        const QString identifier = attributeAsString(icon, "provider");
        const QString name = attributeAsString(icon, "name");
        // Entries without a source (map pictures) are not read back.
        const std::shared_ptr<IconProvider> provider
            = identifier.isEmpty() ? nullptr : providers.value(identifier);
        if (provider && !name.isEmpty())
            m_items.append(std::make_shared<IconHistoryEntry>(provider, name));
    }
    // Called directly instead of through changed(), so loading neither notifies nor writes the
    // file back.
    limitNumberOfEntries();
}

void IconHistoryStore::saveHistory() const
{
    const QString path = historyFilePath();
    if (path.isEmpty())
        return;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("icon-history");
    // Providers are non-null here: iconPicked() rejects null and loadHistory() skips unknown
    // identifiers. The file follows the list order, which loading restores by appending.
    for (const std::shared_ptr<IconHistoryEntry> &item : m_items) {
        pugi::xml_node icon = root.append_child("icon");
        addStringAttribute(icon, "provider", item->provider()->identifier());
        addStringAttribute(icon, "name", item->name());
    }
    XmlByteArrayWriter writer;
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    writeFileAtomically(path, writer.bytes);
}
