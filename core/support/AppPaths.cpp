/*
 * Lays out the application's folders below one store root and hands out their paths. The shared
 * instance is built on first use; its constructor creates the folders and then empties the scratch
 * folder of regular files. A null path means that there is no store or that a folder could not be
 * made, and it passes through the later steps without touching the disk. Names are compared in
 * canonical form, so one name written in two Unicode normalisation forms counts as the same item.
 */
#include "core/support/AppPaths.h"

#include "core/support/HostProfile.h"
#include "core/support/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <memory>

namespace {

std::unique_ptr<AppPaths> &sharedPaths()
{
    // Held by pointer so that resetInstance() can destroy the object and the next instance() call
    // can build a fresh one. References obtained earlier are invalid after a reset.
    static std::unique_ptr<AppPaths> paths;
    return paths;
}

QString defaultStoreRoot()
{
    // The extension programs read documents only and write nothing but their output: no store.
    if (hostIsExtension())
        return {};
    const QString library = AppPaths::getLibraryDirectory();
    if (library.isNull())
        return {};
    return library + QStringLiteral("/Orvella");
}

// Accepts a name only if it stays one level below its folder: "a/b", ".." and names with control
// characters fail, while "..a" passes.
bool isPlainComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool isRegularFile(const QString &path)
{
    struct stat status;
    // lstat() does not follow links, so a link to a regular file is not one itself and the scratch
    // cleanup leaves it.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QStringList folderEntries(const QString &folder)
{
    // Hidden and System are needed to list dot files, broken links and special files too, as they
    // also occupy a name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                  | QDir::System);
}

void makeFolder(const QString &path)
{
    // mkdir() creates a single level, so parents must be made first; the constructor keeps to that
    // order.
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QDir().mkdir(path);
}

} // namespace

bool itemExistsAtPath(const QString &path)
{
    struct stat status;
    // A broken link counts as existing, because its name is taken even though its target is gone.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QHash<QString, QString> canonicalEntriesOfFolder(const QString &folder)
{
    QHash<QString, QString> entries;
    const QStringList names = folderEntries(folder);
    for (const QString &name : names)
        entries.insert(canonicalForFileSystem(name), name);
    return entries;
}

AppPaths &AppPaths::instance()
{
    std::unique_ptr<AppPaths> &paths = sharedPaths();
    if (!paths)
        paths = std::make_unique<AppPaths>(defaultStoreRoot());
    return *paths;
}

void AppPaths::resetInstance()
{
    sharedPaths().reset();
}

// An empty root is stored as a null string, since the checks below use isNull() to detect a
// missing store.
AppPaths::AppPaths(const QString &storeRoot)
    : m_storeRoot(storeRoot.isEmpty() ? QString() : storeRoot)
{
    if (!m_storeRoot.isNull()) {
        makeFolder(m_storeRoot);
        // Must run before orvellaStoreSubDirPath() creates the folder, or the flag would never be
        // set. The trailing slash makes lstat() accept only a directory, directly or through a
        // link.
        if (!itemExistsAtPath(m_storeRoot + QStringLiteral("/Mind Maps/")))
            m_documentsDirectoryCreated = true;
    }
    m_documentsDirectory = orvellaStoreSubDirPath(QStringLiteral("Mind Maps"));
    if (!m_documentsDirectory.isNull()) {
        m_localImagesDirectory = m_documentsDirectory + QStringLiteral("/Images");
        makeFolder(m_localImagesDirectory);
        m_customIconsDirectory = m_documentsDirectory + QStringLiteral("/Custom Icons");
        makeFolder(m_customIconsDirectory);
        m_clipboardImagesDirectory = m_documentsDirectory + QStringLiteral("/Clipboard");
        makeFolder(m_clipboardImagesDirectory);
    }
    m_imageSourcesDirectory = orvellaStoreSubDirPath(QStringLiteral("Image Sources"));
    makeFolder(m_imageSourcesDirectory);
    if (!m_storeRoot.isNull()) {
        m_scratchDirectory = m_storeRoot + QStringLiteral("/Scratch");
        makeFolder(m_scratchDirectory);
    }
    m_cachesDirectory = orvellaStoreSubDirPath(QStringLiteral("Caches"));
    // Runs on each construction, so files left by an earlier session are gone before new scratch
    // names are handed out.
    cleanupScratchDirectory();
}

QString AppPaths::getLibraryDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    QDir().mkpath(data);
    return data;
}

QString AppPaths::orvellaStoreSubDirPath(const QString &folderName) const
{
    if (m_storeRoot.isEmpty() || !isPlainComponent(folderName))
        return {};
    const QString canonicalName = canonicalForFileSystem(folderName);
    QString path = m_storeRoot + QLatin1Char('/') + canonicalName;
    if (!itemExistsAtPath(path)) {
        // A folder written in another normalisation form is the same folder.
        const QString existing = canonicalEntriesOfFolder(m_storeRoot).value(canonicalName);
        if (!existing.isEmpty())
            path = m_storeRoot + QLatin1Char('/') + existing;
    }
    if (QFileInfo(path).isDir())
        return path;
    // Reached when nothing has the name or when something other than a folder does; in the second
    // case mkdir() fails and the result is null.
    if (!QDir(m_storeRoot).mkdir(QFileInfo(path).fileName()))
        return {};
    return path;
}

QString AppPaths::appSupportDirectory() const
{
    return orvellaStoreSubDirPath(QStringLiteral("AppSupport"));
}

QString AppPaths::uniqueFileInScratchDirectory(const QString &fileName) const
{
    if (m_scratchDirectory.isEmpty())
        return {};
    // Names come from documents: one component, never a way out of the folder.
    QString name = fileName;
    // Turns "a/b.png" into "a_b.png"; names that are still unusable, such as "..", are refused
    // below.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!isPlainComponent(name))
        return {};

    const QHash<QString, QString> existing = canonicalEntriesOfFolder(m_scratchDirectory);
    const auto isFree = [&](const QString &candidate) {
        // The listing catches a name in another normalisation form, and lstat() asks the file
        // system itself, which may treat more names as equal. The file is not created, so a second
        // call before the caller writes it returns the same path.
        return !existing.contains(candidate)
            && !itemExistsAtPath(m_scratchDirectory + QLatin1Char('/') + candidate);
    };
    QString candidate = canonicalForFileSystem(name);
    if (isFree(candidate))
        return m_scratchDirectory + QLatin1Char('/') + candidate;

    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "photo.png" becomes "photo(1).png" and "a.tar.gz" becomes "a.tar(1).gz", but ".png" has its
    // dot at 0 and becomes ".png(1)".
    const bool hasExtension = dot > 0;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    // Counts up from 1 and returns the first free name, so gaps left by deleted files are filled
    // again.
    for (qint64 n = 1;; ++n) {
        candidate = canonicalForFileSystem(base + QLatin1Char('(') + QString::number(n)
                                           + QLatin1Char(')') + extension);
        if (isFree(candidate))
            return m_scratchDirectory + QLatin1Char('/') + candidate;
    }
}

void AppPaths::cleanupScratchDirectory() const
{
    if (m_scratchDirectory.isEmpty())
        return;
    // Only regular files go; folders, links and anything else stay.
    const QStringList names = folderEntries(m_scratchDirectory);
    for (const QString &name : names) {
        const QString path = m_scratchDirectory + QLatin1Char('/') + name;
        if (isRegularFile(path))
            QFile::remove(path);
    }
}
