/*
 * Loads a folder of map files into a tree, all in the constructor, and then answers lookups by
 * GUID. validateIndex makes an item for each readable map and puts it directly below the root;
 * loadFolderIndexFile then builds the folders and moves the maps into them, so it needs the GUID
 * table filled by the first step. Changes to items come back through mindMapStoreChanged, which
 * sorts the whole tree; beginUpdate and endUpdate hold this back so that loading sorts once.
 */
#include "app/storage/library/MindMapStore.h"

#include "app/storage/library/MindMapInfoItem.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/PropertyList.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <pugixml.hpp>

#include <cstring>

namespace {

std::unique_ptr<MindMapStore> &sharedStore()
{
    static std::unique_ptr<MindMapStore> store;
    return store;
}

QString attributeString(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

MindMapStore::MindMapStore(const QString &folder, const QString &cachesFolder)
    : m_folder(folder)
    , m_resolvedFolder(folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath())
    , m_cachesFolder(cachesFolder)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (defaults.objectForKey(QString::fromLatin1(SortingModeKey)).isValid())
        m_sortingMode = quint32(defaults.integerForKey(QString::fromLatin1(SortingModeKey)));
    m_rootFolder = std::make_shared<MindMapStoreFolder>(nullptr, localized("mindmaps_title"),
                                                        QString::fromLatin1(RootGuid));
    // Must come before any map item is made: items take their store from the parent, and without
    // it their paths are empty.
    m_rootFolder->setStore(this);
    m_rootFolder->setFolderKind(MindMapStoreFolder::RootFolder);
    beginUpdate();
    validateIndex();
    loadFolderIndexFile();
    // The lock is still held, so this only notes a change; endUpdate then sorts even if nothing
    // was loaded.
    mindMapStoreChanged();
    endUpdate();
}

MindMapStore::~MindMapStore()
{
    m_mapsByGuid.clear();
    m_mindMaps.clear();
    m_rootFolder.reset();
}

MindMapStore &MindMapStore::mindMapStoreInstance()
{
    std::unique_ptr<MindMapStore> &store = sharedStore();
    if (!store) {
        const AppPaths &paths = AppPaths::instance();
        store = std::make_unique<MindMapStore>(paths.documentsDirectory(), paths.cachesDirectory());
    }
    return *store;
}

void MindMapStore::resetInstance()
{
    sharedStore().reset();
}

MindMapInfoItem *MindMapStore::mindMapByGuid(const QString &guid) const
{
    if (guid.isEmpty())
        return nullptr;
    return m_mapsByGuid.value(guid.toCaseFolded());
}

MindMapStoreFolder *MindMapStore::folderByGuid(const QString &guid) const
{
    return m_rootFolder->folderByGuid(guid);
}

MindMapStoreFolder *MindMapStore::recycleBin() const
{
    return folderByGuid(QString::fromLatin1(RecyclerGuid));
}

// Pairs may nest: with two begun, the first endUpdate takes the count from 2 to 1 and does nothing
// more, the second reaches 0 and sorts once if a change was noted.
void MindMapStore::beginUpdate()
{
    if (m_lockCount++ == 0)
        m_lockedChanges = false;
}

void MindMapStore::endUpdate()
{
    if (m_lockCount <= 0)
        return;
    if (--m_lockCount == 0 && m_lockedChanges) {
        m_lockedChanges = false;
        mindMapStoreChanged();
    }
}

void MindMapStore::mindMapStoreChanged()
{
    if (m_lockCount > 0) {
        m_lockedChanges = true;
        return;
    }
    m_rootFolder->updateOrderedChildren(m_sortingMode);
}

QString MindMapStore::folderIndexFileName() const
{
    return m_folder.isEmpty() ? QString()
                              : QDir(m_folder).filePath(QStringLiteral("folder-index.xml"));
}

QString MindMapStore::indexCacheFilePath() const
{
    return m_folder.isEmpty()
        ? QString()
        : QDir(m_folder).filePath(
            formatWithArguments(QStringLiteral("mind_map_index_v%@.plist"), {QStringLiteral("3")}));
}

// A missing path has no canonical form and counts as outside. The separator is added so that
// "/a/library/x" does not pass for a path in "/a/lib"; the folder itself does not count as inside
// either.
bool MindMapStore::resolvesInside(const QString &path) const
{
    if (m_resolvedFolder.isEmpty() || path.isEmpty())
        return false;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return !resolved.isEmpty()
        && resolved.startsWith(includeTrailingPathSeparator(m_resolvedFolder));
}

// Reads from left to right and uses up a pair at once, so two backslashes followed by N give one
// backslash and a plain N, not a line feed. A backslash at the end or before another character is
// kept.
QString MindMapStore::unescapeIndexName(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('\\') && i + 1 < name.size()) {
            const QChar next = name.at(i + 1);
            if (next == QLatin1Char('N')) {
                result.append(QLatin1Char('\n'));
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                result.append(QLatin1Char('\\'));
                ++i;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

QString MindMapStore::createFolderGuid()
{
    return QLatin1Char('/') + stringByHexEncoding(randomDataWithLength(12));
}

void MindMapStore::validateIndex()
{
    if (m_folder.isEmpty())
        return;
    // A binary or damaged cache reads as empty: every map is then read from its file.
    const QVariantMap cache
        = readDictionaryPropertyList(indexCacheFilePath()).value_or(QVariantMap());
    const QDir folder(m_folder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (QFileInfo(name).suffix() != QLatin1String("ovmx"))
            continue;
        // A link out of the library would be read, upgraded in place and converted as if the
        // file were the library's own.
        if (const QString path = folder.filePath(name); !resolvesInside(path)) {
            qWarning().noquote() << QStringLiteral("Legacy library: skipped, not inside the "
                                                   "library: ")
                    + path + QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
            continue;
        }
        // The root is passed only for its store, which getMindMapData needs; the item becomes a
        // child at insertChild, once its file has been read.
        auto item = std::make_shared<MindMapInfoItem>(m_rootFolder.get(), name);
        const QByteArray data = item->getMindMapData();
        if (data.isNull())
            continue;
        m_rootFolder->insertChild(item);
        m_mindMaps.append(item);
        // File names that differ only in case share a key: the first in the listing is found by
        // GUID, though both are in the tree.
        if (const QString key = item->guid().toCaseFolded(); !m_mapsByGuid.contains(key))
            m_mapsByGuid.insert(key, item.get());
        QVariantMap entry = cache.value(name).toMap();
        if (entry.isEmpty())
            entry = cache.value(item->mindMapFile()).toMap();
        const QString sha1 = entry.value(QStringLiteral("sha1")).toString();
        // The cached title is used only while the cached digest matches the file's present bytes;
        // a file changed since then is read in full.
        if (entry.contains(QStringLiteral("sha1")) && entry.contains(QStringLiteral("title"))
            && sha1.compare(stringByHexEncoding(SHA1(data)), Qt::CaseInsensitive) == 0) {
            item->setSha1(sha1.toUpper());
            item->setTitle(entry.value(QStringLiteral("title")).toString());
        } else {
            item->synchronizeWithFileData(data);
        }
    }
}

// Children land in their folder in document order. Depth 0 means the entries of the top folder, so
// folders are made at depths 0 to 63, and maps listed directly in the deepest one are still moved.
// An id that matches no map is passed over.
void MindMapStore::walkIndexFolder(const pugi::xml_node &element, MindMapStoreFolder *folder,
                                   int depth)
{
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "folder") == 0) {
            // Nesting no one makes by hand: left out with its content rather than risk the stack.
            if (depth >= MaximumFolderDepth)
                continue;
            QString guid = attributeString(child, "id");
            if (guid.isEmpty())
                guid = createFolderGuid();
            auto subFolder = std::make_shared<MindMapStoreFolder>(
                folder, unescapeIndexName(attributeString(child, "name")), guid);
            folder->insertChild(subFolder);
            walkIndexFolder(child, subFolder.get(), depth + 1);
        } else if (std::strcmp(child.name(), "diagram") == 0) {
            if (MindMapInfoItem *map = mindMapByGuid(attributeString(child, "id")))
                map->setParent(folder);
        }
    }
}

// If the index is missing, cannot be parsed or has another root element, this returns before
// anything moves and the maps stay directly below the root.
void MindMapStore::loadFolderIndexFile()
{
    const QString path = folderIndexFileName();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    pugi::xml_document document;
    if (!document.load_file(QFile::encodeName(path).constData()))
        return;
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "diagram-index") != 0)
        return;
    const pugi::xml_node top = root.child("folder");
    if (!top)
        return;

    // The maps are parked here because setParent does nothing for a map already in the root, which
    // would then keep its file order. With files A, B, C and an index naming C, folder F and A,
    // the root ends as C, F, A and then B, which the index does not name.
    auto holding = std::make_shared<MindMapStoreFolder>(nullptr, QString(), QString());
    holding->setStore(this);
    while (m_rootFolder->childCount() > 0)
        m_rootFolder->childAtIndex(0)->setParent(holding.get());

    walkIndexFolder(top, m_rootFolder.get(), 0);

    // Each move takes the first child out, so index 0 is the next one. Maps left behind would lose
    // their parent when the holding folder goes.
    while (holding->childCount() > 0)
        holding->childAtIndex(0)->setParent(m_rootFolder.get());
    // Looked up only now, because the walk is what creates this folder.
    if (MindMapStoreFolder *recycler = recycleBin())
        recycler->setFolderKind(MindMapStoreFolder::RecycleBin);
}
