/*
 * Unpacks one document's bytes into a working folder, from which the map XML and its pictures are
 * then read. A provider owns the cache root: it sweeps folders left by ended processes when
 * constructed, then hands out folders named after the running process. A storage claims its
 * folder, sets up the picture store and then opens the bytes, and that order matters because
 * opening relies on both. Closing runs the other way: pictures are cut off from the archive, the
 * archive is released, the folder is deleted and emptied parents are removed. When no folder can
 * be had, the XML stays in memory.
 */
#include "core/formats/DataMindMapStorage.h"

#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxDataExtractor.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "core/support/TerminationCleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <signal.h>

namespace {

// Holds null until initDataMindMapProvider fills it, and again after resetInstance.
std::unique_ptr<DataMindMapProvider> &sharedProvider()
{
    static std::unique_ptr<DataMindMapProvider> provider;
    return provider;
}

// Folder names: "ovmx_<process id>_<n>".
const QRegularExpression &storageFolderName()
{
    // The first capture is the process id. Ten digits at most keep it within qint64, so the
    // conversion in cleanupProvidersDirectory cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^ovmx_([0-9]{1,10})_[0-9]{1,10}$"));
    return pattern;
}

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means that it does
// but belongs to another user.
bool processIsRunning(qint64 pid)
{
    // Zero and negative ids would address process groups, and a larger one would be cut down to
    // some other id: with a 32-bit pid_t, 4294967297 would turn into 1.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Removes a folder of ours, never following links and never a root or empty path.
void removeFolder(const QString &path)
{
    const QFileInfo info(path);
    // The link test is needed beside isDir, which follows a link and answers for its target.
    if (path.isEmpty() || info.isSymLink() || !info.isDir() || QDir(path).isRoot())
        return;
    QDir(path).removeRecursively();
}

// Pictures come out of the document's archive when the map first asks for them.
class ArchivePictureStore final : public CustomImageStore
{
public:
    using CustomImageStore::CustomImageStore;

    void setArchive(OvmxArchiveReader *archive) { m_archive = archive; }

    QImage customImageWithHash(const QString &hash, bool limitSize = true) override
    {
        // A hash goes to the archive at most once, even if the import yields no picture. It is
        // noted before the import, so a lookup made during it cannot start another.
        if (m_archive && !customImageCache().contains(hash) && !m_asked.contains(hash)) {
            m_asked.insert(hash);
            m_archive->importCustomImage(hash, this);
        }
        return CustomImageStore::customImageWithHash(hash, limitSize);
    }

private:
    // Borrowed from the storage, which owns the archive and sets this to null before destroying
    // it.
    OvmxArchiveReader *m_archive = nullptr;
    QSet<QString> m_asked;
};

bool isPKZipData(const QByteArray &data)
{
    // The second signature is the end-of-directory record, with which a ZIP archive without
    // entries begins.
    return data.startsWith(QByteArrayLiteral("PK\x03\x04"))
        || data.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

} // namespace

void DataMindMapProvider::initDataMindMapProvider(const QString &cacheRootDirectory)
{
    if (!sharedProvider())
        sharedProvider() = std::make_unique<DataMindMapProvider>(cacheRootDirectory);
}

DataMindMapProvider *DataMindMapProvider::instance()
{
    return sharedProvider().get();
}

void DataMindMapProvider::resetInstance()
{
    // Storages keep a plain pointer to their provider and call it on closing, so those with a
    // folder must be closed first.
    sharedProvider().reset();
}

DataMindMapProvider::DataMindMapProvider(const QString &cacheRootDirectory)
    : m_cacheRootDirectory(cacheRootDirectory)
{
    // The sweep comes first: once stale folders are gone, "storages" and the root may be empty and
    // can be removed too.
    cleanupProvidersDirectory();
    removeEmptyFolders();
}

QString DataMindMapProvider::providerCacheRootDirectory() const
{
    // An empty root would otherwise give "/storages" at the top of the file system. The null
    // answer turns off claiming, sweeping and removal alike.
    if (m_cacheRootDirectory.isEmpty())
        return {};
    return m_cacheRootDirectory + QStringLiteral("/storages");
}

void DataMindMapProvider::cleanupProvidersDirectory()
{
    const QString root = providerCacheRootDirectory();
    if (root.isEmpty())
        return;
    const QDir folder(root);
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = storageFolderName().match(name);
        if (match.hasMatch() && !processIsRunning(match.captured(1).toLongLong()))
            removeFolder(folder.filePath(name));
    }
}

void DataMindMapProvider::removeEmptyFolders()
{
    const QString storages = providerCacheRootDirectory();
    if (storages.isEmpty())
        return;
    // Guards m_createdFolders and keeps this from running while a claim in this process makes the
    // root. The claim's makeFolder call runs outside the lock, so "storages" can still vanish just
    // before it; the retries there cover that.
    const std::lock_guard<std::mutex> lock(m_lock);
    // rmdir removes only empty folders: those of other processes and threads stay.
    QDir().rmdir(storages);
    QDir().rmdir(m_cacheRootDirectory);
    for (const QString &folder : std::as_const(m_createdFolders))
        QDir().rmdir(folder);
}

QString DataMindMapProvider::claimCacheDirectory()
{
    const QString root = providerCacheRootDirectory();
    if (root.isEmpty())
        return {};
    const QString prefix = QStringLiteral("ovmx_%1_").arg(QCoreApplication::applicationPid());
    // Another process may remove the emptied "storages" between its making and the claim.
    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            // Must be collected before mkpath, which makes them all. With "/a/b/c" as the root and
            // only "/a" present, this notes "/a/b/c" and "/a/b".
            QStringList missing;
            for (QDir above = QDir(m_cacheRootDirectory); !above.exists() && !above.isRoot();
                 above.setPath(QFileInfo(above.path()).path()))
                missing.append(above.path());
            if (!QDir().mkpath(root))
                return {};
            for (const QString &folder : std::as_const(missing))
                if (!m_createdFolders.contains(folder))
                    m_createdFolders.append(folder);
            // Deepest first.
            std::sort(m_createdFolders.begin(), m_createdFolders.end(),
                      [](const QString &a, const QString &b) { return a.size() > b.size(); });
            // A termination signal takes them too, once the claimed folders below are gone.
            TerminationCleanup::removeWhenEmpty(root);
            TerminationCleanup::removeWhenEmpty(m_cacheRootDirectory);
            for (const QString &folder : std::as_const(m_createdFolders))
                TerminationCleanup::removeWhenEmpty(folder);
        }
        // mkdir fails on an existing folder, so the first success is ours alone. The folder
        // holds a copy of the document: a termination signal removes it, as closing would.
        for (int n = 0; n < 10000; ++n) {
            const QString path = root + QLatin1Char('/') + prefix + QString::number(n);
            if (TerminationCleanup::makeFolder(path))
                return path;
            // A taken name leads to the next number. If nothing is there, the parent is missing or
            // cannot be written, so the outer loop makes the root again. The link test catches a
            // dangling link, for which exists answers false.
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                break;
        }
    }
    return {};
}

DataMindMapStorage::DataMindMapStorage(const QByteArray &data, DataMindMapProvider *provider)
    : m_provider(provider)
{
    if (provider)
        m_cacheDirectory = provider->claimCacheDirectory();
    if (!m_cacheDirectory.isEmpty()) {
        const QString images = m_cacheDirectory + QStringLiteral("/images");
        if (QDir().mkdir(images))
            m_imageStore = std::make_shared<ArchivePictureStore>(images);
    }
    // Without an images folder the claimed one is given up as well. From here on a folder implies
    // an ArchivePictureStore, which the cast in open relies on.
    if (!m_imageStore) {
        close();
        m_imageStore = CustomImageStore::nullImageStore();
    }
    open(data);
}

DataMindMapStorage::~DataMindMapStorage()
{
    close();
}

QString DataMindMapStorage::cacheMindMapFileName() const
{
    return m_cacheDirectory.isEmpty() ? QString()
                                      : m_cacheDirectory + QStringLiteral("/mindmap.xml");
}

QUrl DataMindMapStorage::mindMapFileUrl() const
{
    const QString path = cacheMindMapFileName();
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

void DataMindMapStorage::open(const QByteArray &data)
{
    QByteArray document = data;
    if (isPKZipData(data)) {
        // The archive is read from a copy in our own folder: nothing lands in the shared temp.
        std::unique_ptr<OvmxArchiveReader> &archive = m_archive;
        if (!m_cacheDirectory.isEmpty()) {
            const QString copy = m_cacheDirectory + QStringLiteral("/document.ovmx");
            QSaveFile file(copy);
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
                archive = std::make_unique<OvmxArchiveReader>(copy, true);
        } else {
            archive = OvmxArchiveReader::createWithData(data);
        }
        if (!archive)
            return;
        document = archive->extractMindMapDocument();
        // The archive stays open only to serve pictures, which takes both a document and a folder
        // to unpack into.
        if (document.isEmpty() || m_cacheDirectory.isEmpty())
            archive.reset();
        else
            static_cast<ArchivePictureStore *>(m_imageStore.get())->setArchive(archive.get());
        if (document.isEmpty())
            return;
    }
    if (m_cacheDirectory.isEmpty()) {
        m_memoryDocument = document;
        return;
    }
    // QSaveFile puts the file in place on commit, so a failed or short write leaves no partial
    // "mindmap.xml" behind.
    QSaveFile file(cacheMindMapFileName());
    if (file.open(QIODevice::WriteOnly) && file.write(document) == document.size())
        file.commit();
}

QByteArray DataMindMapStorage::mindMapData() const
{
    if (m_cacheDirectory.isEmpty())
        return m_memoryDocument;
    const QByteArray data = readRegularFile(cacheMindMapFileName(), MaximumArchiveEntrySize,
                                            OvmxDataExtractor::ReadTimeLimit);
    return data.isNull() ? QByteArray() : data;
}

void DataMindMapStorage::close()
{
    // The map may outlive the storage with the store: it asks the archive for nothing more.
    if (auto *store = dynamic_cast<ArchivePictureStore *>(m_imageStore.get()))
        store->setArchive(nullptr);
    // Released before the folder goes, since the archive was opened on the copy inside it.
    m_archive.reset();
    // The in-memory form and a second call end here, so the destructor may follow an explicit
    // close.
    if (m_cacheDirectory.isEmpty())
        return;
    removeFolder(m_cacheDirectory);
    // Forgotten only once removed: a signal meanwhile removes it once more.
    TerminationCleanup::forget(m_cacheDirectory);
    // From now on mindMapData answers the memory copy, which is empty for a storage that had a
    // folder.
    m_cacheDirectory.clear();
    if (m_provider)
        m_provider->removeEmptyFolders();
}
