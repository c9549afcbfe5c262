#include "app/storage/RecoveryFiles.h"

#include "core/support/AppPaths.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Separates the display name from the random part of a file name; never kept in a name.
constexpr QChar nameSeparator = u'~';
// Files being written, and files of maps nobody changed; hidden, so never listed.
const QString partialPrefix = QStringLiteral("/.partial-");
const QString uneditedPrefix = QStringLiteral("/.unedited-");
constexpr qsizetype maximumNameLength = 120;

Error creationError(const QString &reason)
{
    return OrvellaErrorWithDetails(
        10, localized("title_error_saving_data"),
        localizedFormat(QStringLiteral("error_recovery_not_written"), {reason}));
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// One safe path component: no separators, control characters or leading dots.
QString safeName(const QString &displayName)
{
    QString name;
    for (const QChar c : displayName) {
        if (c == u'/' || c == u'\\' || c == nameSeparator || c.category() == QChar::Other_Control)
            name.append(u'_');
        else
            name.append(c);
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = name.trimmed().left(maximumNameLength);
    return name.isEmpty() ? QStringLiteral("Recovered") : name;
}

QString safeExtension(const QString &extension)
{
    for (const QChar c : extension) {
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return QStringLiteral("ovmx");
    }
    return extension.isEmpty() ? QStringLiteral("ovmx") : extension;
}

QString randomPart()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Renames without ever replacing what is at the target; false with errno EEXIST when something
// is there. File systems without that rename get a hard link, which never replaces either.
bool moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

bool isOwnFolder(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid();
}

bool writeAll(int descriptor, const QByteArray &data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const ssize_t result = ::write(descriptor, data.constData() + written,
                                       static_cast<size_t>(data.size() - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += result;
    }
    return ::fsync(descriptor) == 0;
}

// Opens a regular file of ours without following links; -1 otherwise.
int openOwnFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid()) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// True when no running owner holds the file's lock.
bool isUnowned(int descriptor)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::flock(descriptor, LOCK_UN);
    return true;
}

bool isInFolder(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(folder)
        && !info.fileName().startsWith(u'.');
}

} // namespace

RecoveryFile::RecoveryFile(int descriptor, const QString &path, const QString &displayName)
    : m_descriptor(descriptor)
    , m_path(path)
    , m_displayName(displayName)
{ }

RecoveryFile::~RecoveryFile()
{
    // Unlinked while still locked, so no other run ever sees it as left behind.
    if (!m_leftForNextRun)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_descriptor);
}

std::unique_ptr<RecoveryFile> RecoveryFile::create(const QByteArray &data,
                                                   const QString &displayName,
                                                   const QString &extension, Error *error,
                                                   Offer offer)
{
    const QString folder = RecoveryFiles::directory();
    if (folder.isNull()) {
        setError(error, creationError(systemReason(EACCES)));
        return nullptr;
    }
    // Written and locked under a hidden name first, so that no run ever offers a file that is
    // still being written, or one whose writing a crash cut short.
    int descriptor = -1;
    QByteArray partial;
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        partial = QFile::encodeName(folder + partialPrefix + randomPart());
        descriptor = ::open(partial.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        setError(error, creationError(systemReason(errno)));
        return nullptr;
    }
    const auto fail = [&](int code) {
        ::unlink(partial.constData());
        ::close(descriptor);
        setError(error, creationError(systemReason(code)));
        return nullptr;
    };
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !writeAll(descriptor, data))
        return fail(errno);

    const QString name = safeName(displayName);
    const QString suffix = safeExtension(extension);
    // A fresh random name each try; the move never replaces a file or link of that name.
    const QString stem = offer == Offer::Never ? folder + uneditedPrefix : folder + u'/' + name;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = stem + nameSeparator + randomPart() + u'.' + suffix;
        if (moveWithoutReplacing(partial, QFile::encodeName(path)))
            return std::unique_ptr<RecoveryFile>(new RecoveryFile(descriptor, path, name));
        if (errno != EEXIST)
            break;
    }
    return fail(errno);
}

QString RecoveryFiles::recoveryDisplayName(const QString &documentPath)
{
    const QString name = QFileInfo(documentPath).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Recovered Mind Map")
                          : name + QStringLiteral("-Recovered");
}

QString RecoveryFiles::directory()
{
    const QString root = AppPaths::instance().orvellaStoreRootPath();
    if (root.isEmpty() || !QDir().mkpath(root))
        return QString();
    const QString folder = root + QStringLiteral("/Recovery");
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // Refuse a link or someone else's folder in its place; tighten a folder made by hand.
    if (!isOwnFolder(encoded) || ::chmod(encoded.constData(), 0700) != 0)
        return QString();
    return folder;
}

QList<StaleRecoveryFile> RecoveryFiles::staleFiles()
{
    QList<StaleRecoveryFile> files;
    const QString folder = directory();
    if (folder.isNull())
        return files;
    // What a crash left half-written is of no use to anyone, nor a map nobody changed.
    const QStringList partials
        = QDir(folder).entryList({partialPrefix.mid(1) + u'*', uneditedPrefix.mid(1) + u'*'},
                                 QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &partial : partials) {
        const QString path = folder + u'/' + partial;
        const int descriptor = openOwnFile(path);
        if (descriptor >= 0 && isUnowned(descriptor))
            ::unlink(QFile::encodeName(path).constData());
        if (descriptor >= 0)
            ::close(descriptor);
    }
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const int descriptor = openOwnFile(entry.filePath());
        if (descriptor < 0)
            continue;
        if (isUnowned(descriptor)) {
            const QString base = entry.completeBaseName();
            const qsizetype separator = base.lastIndexOf(nameSeparator);
            files.append({entry.filePath(), separator > 0 ? base.left(separator) : base,
                          entry.lastModified()});
        }
        ::close(descriptor);
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const StaleRecoveryFile &a, const StaleRecoveryFile &b) {
                         return a.modified > b.modified;
                     });
    return files;
}

bool RecoveryFiles::removeStaleFile(const QString &path)
{
    const QString folder = directory();
    if (folder.isNull() || !isInFolder(path, folder))
        return false;
    const int descriptor = openOwnFile(path);
    if (descriptor < 0)
        return false;
    // Held while unlinking, so a file cannot be taken over between the check and the removal.
    const bool removed = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0
        && ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(descriptor);
    return removed;
}
