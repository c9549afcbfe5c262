#include "core/support/DataUtils.h"

#include "core/support/SaveJournal.h"

#include "core/support/ArchiveBase.h"
#include "core/support/Parallel.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 pkzipLocalHeaderSignature = 0x04034b50;

// A result between 0 and 2^31 - 1, as the C library's random() gives. The system generator is
// seeded from the kernel's entropy and safe to share between threads.
quint32 nextRandom31()
{
    return QRandomGenerator::system()->generate() >> 1;
}

// What a path names when it is no regular file, for messages.
QString specialFileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("no regular file");
}

} // namespace

QString regularFileProblem(const QString &path)
{
    struct stat status = {};
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    return QStringLiteral("%1 is %2, not a regular file")
        .arg(path, specialFileKind(status.st_mode));
}

namespace {

// Opens a regular file for reading. Opening a named pipe blocks until a writer comes, and a
// device may block or never end: the file is opened without waiting and its kind checked on the
// open descriptor itself, so that nothing can swap it in between. -1 with the reason on failure.
int openRegularFileDescriptor(const QString &path, QString *reason)
{
    // Some devices act when opened: look before opening.
    if (const QString problem = regularFileProblem(path); !problem.isEmpty()) {
        if (reason)
            *reason = problem;
        return -1;
    }
    const QByteArray name = QFile::encodeName(path);
    const int fd
        = name.isEmpty() ? -1 : ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = QStringLiteral("cannot read %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (reason)
            *reason = QStringLiteral("%1 is %2, not a regular file")
                          .arg(path, specialFileKind(status.st_mode));
        ::close(fd);
        return -1;
    }
    // Reads of a regular file wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Only regular files: opening a FIFO or a device could block for good.
bool openRegularFile(QFile &file)
{
    const int fd = openRegularFileDescriptor(file.fileName(), nullptr);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

} // namespace

QByteArray MD5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray SHA1(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray SHA256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray SHA512(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha512);
}

QString stringByHexEncoding(const QByteArray &data)
{
    if (data.isNull())
        return QString();
    return QString::fromLatin1(data.toHex().toUpper());
}

QString stringByBase64UrlSafeEncoding(const QByteArray &data)
{
    if (data.isNull())
        return QString();
    if (data.isEmpty())
        return QLatin1String("");
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray prefixUTF8BOM(const QByteArray &data)
{
    if (data.isEmpty())
        return data;
    return QByteArrayLiteral("\xEF\xBB\xBF") + data;
}

bool hasPKZIPSignature(const QByteArray &data)
{
    if (data.size() < 4)
        return false;
    return qFromLittleEndian<quint32>(data.constData()) == pkzipLocalHeaderSignature;
}

bool isZipFile(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return false;
    return hasPKZIPSignature(file.read(4));
}

QByteArray randomDataWithLength(qsizetype count)
{
    if (count <= 0)
        return QByteArray(0, Qt::Uninitialized);
    QByteArray data(count, Qt::Uninitialized);
    for (qsizetype offset = 0; offset < count; offset += 4) {
        const quint32 value = nextRandom31();
        const qsizetype groupSize = std::min<qsizetype>(4, count - offset);
        for (qsizetype index = 0; index < groupSize; ++index)
            data[offset + index] = char((value >> (24 - 8 * index)) & 0xFF);
    }
    return data;
}

QByteArray readRegularFile(const QString &path, qint64 maximumSize, double timeLimit,
                           QString *reason, FileReadFailure *failure)
{
    const auto fail = [reason, failure](FileReadFailure::Kind kind, const QString &why,
                                        qint64 size = -1, qint64 limit = -1) {
        if (reason)
            *reason = why;
        if (failure)
            *failure = {kind, size, limit};
        return QByteArray();
    };
    // What a file may give beyond the size it reported when opened: one being written may grow a
    // little meanwhile; the system's files that report 0 and never end are caught here.
    constexpr qint64 GrowthAllowance = 64 * 1024;
    QFile file(path);
    QString why;
    const int fd = openRegularFileDescriptor(path, &why);
    if (fd < 0) {
        const bool special = why.endsWith(QLatin1String("not a regular file"));
        return fail(special ? FileReadFailure::NotOrdinaryFile : FileReadFailure::Unreadable, why);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(FileReadFailure::Unreadable,
                    QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const qint64 reported = file.size();
    if (reported > maximumSize)
        return fail(FileReadFailure::TooLarge,
                    QStringLiteral("%1 is too large (%2 bytes, at most %3)")
                        .arg(path)
                        .arg(reported)
                        .arg(maximumSize),
                    reported, maximumSize);
    const qint64 cap = std::min(maximumSize, reported + GrowthAllowance);
    QElapsedTimer clock;
    clock.start();
    QByteArray data("");
    data.reserve(qsizetype(reported));
    constexpr qint64 Chunk = qint64(1) << 20;
    for (;;) {
        // Whole pages: some system files refuse reads of other sizes.
        const qint64 wanted = (cap + 1 - data.size() + 4095) / 4096 * 4096;
        const QByteArray chunk = file.read(std::min(Chunk, wanted));
        if (file.error() != QFileDevice::NoError)
            return fail(FileReadFailure::Unreadable,
                        QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        if (chunk.isEmpty())
            break;
        data.append(chunk);
        if (data.size() > cap) {
            if (data.size() > maximumSize)
                return fail(FileReadFailure::TooLarge,
                            QStringLiteral("%1 is too large (more than %2 bytes)")
                                .arg(path)
                                .arg(maximumSize),
                            data.size(), maximumSize);
            return fail(FileReadFailure::NotOrdinaryFile,
                        QStringLiteral("%1 keeps giving data beyond its size of %2 bytes, not an "
                                       "ordinary file")
                            .arg(path)
                            .arg(reported));
        }
        if (clock.elapsed() > timeLimit * 1000)
            return fail(FileReadFailure::TooSlow,
                        QStringLiteral("reading %1 took too long").arg(path));
    }
    return data;
}

QStringList sizeAndLimitTexts(qint64 size, qint64 limit)
{
    const QLocale locale;
    QStringList texts = {locale.formattedDataSize(size), locale.formattedDataSize(limit)};
    if (texts.first() == texts.last())
        texts = {localizedFormat(QStringLiteral("size_in_bytes"), {locale.toString(size)}),
                 localizedFormat(QStringLiteral("size_in_bytes"), {locale.toString(limit)})};
    return texts;
}

QString localizedReadFailure(const FileReadFailure &failure)
{
    switch (failure.kind) {
    case FileReadFailure::NotOrdinaryFile:
        return localized("error_not_a_regular_file");
    case FileReadFailure::TooLarge:
        return localizedFormat(QStringLiteral("error_file_too_large_for_limit"),
                               sizeAndLimitTexts(failure.size, failure.limit));
    default:
        return QString();
    }
}

QString md5OfFile(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
    }
    return stringByHexEncoding(hash.result());
}

bool writeWholly(QIODevice *device, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device->write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, Error *error)
{
    const auto fail = [&path, error](const QString &reason) {
        setError(error,
                 OrvellaErrorWithDetails(ArchiveErrorCannotWrite,
                                         localizedFormat(QStringLiteral("file_write_error"),
                                                         {QFileInfo(path).fileName()}),
                                         reason));
        return false;
    };
    if (path.isEmpty() || data.isNull())
        return fail(localized("file_nothing_to_write_error"));
    // A crash before the rename leaves a temporary file beside a map: recorded, so it can go.
    const SaveJournal::Entry journal(path);
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile takes a short write (a full disk) for success and commits
    // a truncated file. A short write is followed by another, whose failure names the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    for (qsizetype offset = 0; offset < data.size();) {
        const qint64 written = file.write(data.constData() + offset, data.size() - offset);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return fail(reason);
        }
        offset += written;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

namespace {

// The data in a new file beside the path, closed but not flushed to the disk; null on failure.
QString writeBeside(const QString &path, const QByteArray &data)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString written = file.fileName();
    for (qsizetype offset = 0; offset < data.size();) {
        const qint64 count = file.write(data.constData() + offset, data.size() - offset);
        if (count <= 0) {
            file.remove();
            return {};
        }
        offset += count;
    }
    // A buffered write takes a short write (a full disk) for success: the size tells.
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    if (!flushed || QFileInfo(written).size() != data.size()) {
        QFile::remove(written);
        return {};
    }
    return written;
}

// The data in an unnamed file of the path's folder, named only once all of it is written, so
// that nothing half-written ever has the name; the link fails on a file that appeared meanwhile.
// None when the file system has no unnamed files.
std::optional<bool> linkWhole(const QString &path, const QByteArray &data)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int file = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        return false;
    }
    bool whole = true;
    for (qsizetype offset = 0; whole && offset < data.size();) {
        const ssize_t count
            = ::write(file, data.constData() + offset, size_t(data.size() - offset));
        if (count < 0 && errno == EINTR)
            continue;
        whole = count > 0;
        offset += std::max<ssize_t>(count, 0);
    }
    std::optional<bool> linked = false;
    if (whole) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                     AT_SYMLINK_FOLLOW)
            == 0)
            linked = true;
        else if (errno == ENOENT)
            linked = std::nullopt; // no /proc to name the file by
    }
    ::close(file);
    return linked;
}

// Each file written whole beside its path, then, after one flush when asked, put in place.
QList<bool> writeBesideThenRename(const QList<std::pair<QString, QByteArray>> &files,
                                  bool flushToDisk)
{
    QList<bool> done(files.size(), false);
    QStringList written;
    written.reserve(files.size());
    for (const auto &[path, data] : files)
        written.append(path.isEmpty() || data.isNull() ? QString() : writeBeside(path, data));
    // One flush of each file system the files lie on stands for one flush a file.
    QSet<QString> folders;
    for (const QString &path : std::as_const(written)) {
        if (!path.isNull() && flushToDisk)
            folders.insert(QFileInfo(path).absolutePath());
    }
    bool flushed = true;
    for (const QString &path : std::as_const(folders)) {
        const int folder
            = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        flushed = flushed && folder >= 0 && ::syncfs(folder) == 0;
        if (folder >= 0)
            ::close(folder);
    }
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString &path = written.at(index);
        if (path.isNull())
            continue;
        const QFileInfo target(files.at(index).first);
        // Never over a file or a link that appeared meanwhile.
        if (flushed && !target.exists() && !target.isSymLink()
            && ::rename(QFile::encodeName(path).constData(),
                        QFile::encodeName(files.at(index).first).constData())
                == 0) {
            done[index] = true;
            continue;
        }
        QFile::remove(path);
    }
    return done;
}

} // namespace

QList<bool> writeFilesAtomically(const QList<std::pair<QString, QByteArray>> &files,
                                 bool flushToDisk)
{
    QList<bool> done(files.size(), false);
    if (!flushToDisk) {
        // Each file whole in place at once: no temporary name to make, rename or clean up.
        // Many small files cost their system calls more than their bytes: they are written on
        // several threads. A path named twice is written after the first, as one after another
        // would.
        std::vector<std::optional<bool>> results(size_t(files.size()), false);
        QSet<QString> paths;
        QList<qsizetype> firsts;
        QList<qsizetype> repeated;
        for (qsizetype index = 0; index < files.size(); ++index) {
            const auto &[path, data] = files.at(index);
            if (path.isEmpty() || data.isNull())
                continue;
            const qsizetype known = paths.size();
            paths.insert(path);
            (paths.size() == known ? repeated : firsts).append(index);
        }
        const auto link = [&files, &results](qsizetype index) {
            results[size_t(index)] = linkWhole(files.at(index).first, files.at(index).second);
        };
        forRangesInParallel(firsts.size(), 64, [&firsts, &link](qsizetype begin, qsizetype end) {
            for (qsizetype slot = begin; slot < end; ++slot)
                link(firsts.at(slot));
        });
        for (const qsizetype index : std::as_const(repeated))
            link(index);
        QList<std::pair<QString, QByteArray>> others;
        QList<qsizetype> otherIndexes;
        for (qsizetype index = 0; index < files.size(); ++index) {
            const std::optional<bool> &linked = results[size_t(index)];
            if (linked) {
                done[index] = *linked;
            } else {
                others.append(files.at(index));
                otherIndexes.append(index);
            }
        }
        if (others.isEmpty())
            return done;
        const QList<bool> written = writeBesideThenRename(others, false);
        for (qsizetype index = 0; index < written.size(); ++index)
            done[otherIndexes.at(index)] = written.at(index);
        return done;
    }
    return writeBesideThenRename(files, true);
}
