/*
 * Saves whole files by filling a temporary file beside the target and moving it into place as the
 * last step. writeData and writeStream leave that to QSaveFile; replaceData makes the system calls
 * itself, so that it can compare the file it displaces with the one the caller expects. That
 * expected FileIdentity can come from identityOfFile or from the `written` result of an earlier
 * replaceData. All three hold a SaveJournal entry for the path while they work, and share the
 * file-wide test limit.
 */
#include "app/storage/SafeFileWriter.h"

#include "core/support/SaveJournal.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counted from the start of each write, not summed over several; negative means no limit.
qint64 writeLimitForTesting = -1;
std::function<void(SafeFileWriter::ReplaceStep, const QString &)> replaceStepHook;
constexpr qint64 chunkSize = 64 * 1024;

Error writeError(const QString &path, const QString &reason)
{
    // Say whether the user still has the old version: that is what they need to know next.
    const QFileInfo info(path);
    const QString key = info.isFile() ? QStringLiteral("error_file_not_written_old_kept")
                                      : QStringLiteral("error_file_not_written");
    return OrvellaErrorWithDetails(10, localized("title_error_saving_data"),
                                   localizedFormat(key, {info.fileName(), reason}));
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

FileIdentity identityOfStat(const struct stat &info)
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    // 2 s and 5 ns give 2000000005. The cast comes before the multiplication, so that it is done
    // in 64 bits whatever the width of tv_sec.
    identity.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}

FileIdentity identityOfEncodedPath(const QByteArray &path)
{
    struct stat info;
    // Any failure, not just a missing file, gives an identity with exists false; replaceData then
    // first tries a rename that refuses to overwrite.
    if (::lstat(path.constData(), &info) != 0)
        return {};
    return identityOfStat(info);
}

void replaceStep(SafeFileWriter::ReplaceStep step, const QString &path)
{
    if (replaceStepHook)
        replaceStepHook(step, path);
}

// A new file beside the target, named as the save journal knows leftovers ("m.ovmx.Ab12Cd"),
// made with the umask's permissions; -1 when none can be made.
int createTemporaryBeside(const QByteArray &target, QByteArray *temporary)
{
    static constexpr char letters[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + '.';
        // sizeof counts the closing null, so 62 characters remain and bounded(62) gives 0 to 61.
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
        const int descriptor
            = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try. For other errors the caller reads errno, so
        // nothing may disturb it on the way out.
        if (descriptor >= 0 || errno != EEXIST) {
            *temporary = name;
            return descriptor;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int descriptor, const QByteArray &data, int *failure)
{
    for (qint64 written = 0; written < data.size();) {
        qint64 length = std::min(chunkSize, data.size() - written);
        // With a limit of 100000, the first chunk ends at 65536; the second would reach 131072, so
        // it is cut to 34464 bytes and the write then fails with ENOSPC.
        const bool full = writeLimitForTesting >= 0 && written + length > writeLimitForTesting;
        if (full)
            length = writeLimitForTesting - written;
        const ssize_t result
            = length > 0 ? ::write(descriptor, data.constData() + written, length) : 0;
        if (result < 0 && errno == EINTR)
            continue;
        if (full || result <= 0) {
            *failure = full || result == 0 ? ENOSPC : errno;
            return false;
        }
        written += result;
    }
    return true;
}

} // namespace

QString SafeFileWriter::unwritableReason(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // Checked from the folder inwards, and the first obstacle found is the one reported.
    if (!folder.isDir())
        return localizedFormat(QStringLiteral("error_folder_missing"), {folder.fileName()});
    if (file.exists() && !file.isFile())
        return localized("error_write_target_is_folder");
    // Replacing the file makes a new one beside it: the folder must take it.
    if (!folder.isWritable())
        return localizedFormat(QStringLiteral("error_folder_not_writable"), {folder.fileName()});
    if (file.exists() && !file.isWritable())
        return localized("error_file_read_only");
    return {};
}

Error SafeFileWriter::cannotWriteError(const QString &path, const QString &reason)
{
    return writeError(path, reason);
}

bool SafeFileWriter::writeData(const QByteArray &data, const QString &path, Error *error)
{
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        setError(error, writeError(path, systemReason(path.isEmpty() ? ENOENT : EISDIR)));
        return false;
    }
    // A crash before the rename leaves a temporary file beside a map: recorded, so it can go.
    const SaveJournal::Entry journal(path);
    // Declared after the journal entry and so destroyed before it: on an early return the
    // temporary file is discarded while the entry still lives.
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is what leaves half-written files.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows at once instead of at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The system's words for a refused folder are vague ("Permission denied"): say which.
        const QString refused = unwritableReason(path);
        setError(error, writeError(path, refused.isEmpty() ? file.errorString() : refused));
        return false;
    }
    for (qint64 written = 0; written < data.size();) {
        qint64 length = std::min(chunkSize, data.size() - written);
        const bool full = writeLimitForTesting >= 0 && written + length > writeLimitForTesting;
        if (full)
            length = writeLimitForTesting - written;
        const qint64 result = length > 0 ? file.write(data.constData() + written, length) : 0;
        if (full || result <= 0) {
            const QString reason = full ? systemReason(ENOSPC) : file.errorString();
            file.cancelWriting();
            setError(error, writeError(path, reason));
            return false;
        }
        written += result;
    }
    // Up to here the target is untouched; commit renames the finished file over it.
    if (!file.commit()) {
        setError(error, writeError(path, file.errorString()));
        return false;
    }
    return true;
}

bool SafeFileWriter::writeStream(const QString &path, const std::function<bool(QIODevice &)> &write,
                                 Error *error)
{
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        setError(error, writeError(path, systemReason(path.isEmpty() ? ENOENT : EISDIR)));
        return false;
    }
    const SaveJournal::Entry journal(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Buffered, unlike in writeData, so a full disk may show only in commit, whose result
    // therefore decides.
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, writeError(path, file.errorString()));
        return false;
    }
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    // The test fault shows once the content is complete, as a full disk would at the last write.
    if (writeLimitForTesting >= 0 && file.size() > writeLimitForTesting) {
        file.cancelWriting();
        setError(error, writeError(path, systemReason(ENOSPC)));
        return false;
    }
    if (!file.commit()) {
        setError(error, writeError(path, file.errorString()));
        return false;
    }
    return true;
}

FileIdentity SafeFileWriter::identityOfFile(const QString &path)
{
    return path.isEmpty() ? FileIdentity() : identityOfEncodedPath(QFile::encodeName(path));
}

// Works in three stages: fill and sync a temporary file, exchange it with the target, then inspect
// what the exchange took out. Inspecting afterwards catches a save that lands between the first
// check and the exchange. A default `expected` stands for no file, so a file found at the path
// then counts as changed; a target that has vanished is made anew whatever was expected.
SafeFileWriter::ReplaceOutcome SafeFileWriter::replaceData(const QByteArray &data,
                                                           const QString &path,
                                                           const FileIdentity &expected,
                                                           FileIdentity *written, Error *error)
{
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        setError(error, writeError(path, systemReason(path.isEmpty() ? ENOENT : EISDIR)));
        return ReplaceOutcome::Failed;
    }
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const SaveJournal::Entry journal(path);
    QByteArray temporary;
    int descriptor = createTemporaryBeside(target, &temporary);
    if (descriptor < 0) {
        // Kept now, because the file checks in unwritableReason may overwrite errno.
        const int code = errno;
        const QString refused = unwritableReason(path);
        setError(error, writeError(path, refused.isEmpty() ? systemReason(code) : refused));
        return ReplaceOutcome::Failed;
    }
    // Only for use while the temporary name still holds our data, since it deletes that name. The
    // code is passed in before close and unlink can change errno.
    const auto fail = [&](int code) {
        if (descriptor >= 0)
            ::close(descriptor);
        ::unlink(temporary.constData());
        setError(error, writeError(path, systemReason(code)));
        return ReplaceOutcome::Failed;
    };
    replaceStep(ReplaceStep::Opened, path);
    // The new file keeps the permissions of the one it replaces.
    struct stat current;
    // The mask drops the file type: 0100644 becomes 0644, while setuid, setgid and sticky bits
    // pass through. Without a target the permissions from the umask stay.
    if (::stat(target.constData(), &current) == 0)
        ::fchmod(descriptor, current.st_mode & 07777);
    int failure = 0;
    if (!writeAll(descriptor, data, &failure))
        return fail(failure);
    replaceStep(ReplaceStep::Written, path);
    struct stat info;
    // Synced before the rename, or a crash could leave the target's name on incomplete data. fstat
    // follows the last write, so size and date are final.
    if (::fsync(descriptor) != 0 || ::fstat(descriptor, &info) != 0)
        return fail(errno);
    ::close(descriptor);
    descriptor = -1;
    // Renaming keeps device, inode, size and modification date, so this still describes the file
    // once it is at the target.
    const FileIdentity ours = identityOfStat(info);
    replaceStep(ReplaceStep::Synced, path);

    const auto changedMeanwhile = [&] {
        ::unlink(temporary.constData());
        return ReplaceOutcome::ChangedMeanwhile;
    };
    const auto placed = [&] {
        if (written)
            *written = ours;
        replaceStep(ReplaceStep::Replaced, path);
        return ReplaceOutcome::Written;
    };
    const FileIdentity before = identityOfEncodedPath(target);
    if (before.exists && before != expected)
        return changedMeanwhile();
    replaceStep(ReplaceStep::Replacing, path);
    if (!before.exists
        || ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                       RENAME_EXCHANGE)
            != 0) {
        // ENOENT covers both a target missing at the check and one removed since.
        const int code = before.exists ? errno : ENOENT;
        if (code == ENOENT) {
            // Nothing there to lose: made anew, unless another program made one meanwhile.
            if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                            RENAME_NOREPLACE)
                == 0)
                return placed();
            if (errno == EEXIST)
                return changedMeanwhile();
            // EINVAL and ENOSYS mean that this kind of rename is not supported here, so control
            // goes on to the plain one.
            if (errno != EINVAL && errno != ENOSYS)
                return fail(errno);
        } else if (code != EINVAL && code != ENOSYS) {
            return fail(code);
        }
        // A file system that cannot exchange: checked once more just before the rename.
        const FileIdentity last = identityOfEncodedPath(target);
        if (last.exists && last != expected)
            return changedMeanwhile();
        if (::rename(temporary.constData(), target.constData()) != 0)
            return fail(errno);
        return placed();
    }
    // The two files changed places: the one taken out must be the one expected, or it goes back.
    if (identityOfEncodedPath(temporary) != expected) {
        // A second exchange puts their file back at the target and ours under the temporary name,
        // which changedMeanwhile then deletes.
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                        RENAME_EXCHANGE)
            != 0) {
            // Theirs stays beside the target under the temporary name rather than being lost.
            qWarning("A file changed while it was saved is kept as %s", temporary.constData());
            // Not through changedMeanwhile: it would unlink the temporary name, which now holds
            // the other program's file.
            return ReplaceOutcome::ChangedMeanwhile;
        }
        return changedMeanwhile();
    }
    ::unlink(temporary.constData());
    // The name just unlinked held the old version, put there by the exchange.
    return placed();
}

void SafeFileWriter::setReplaceStepHookForTesting(
    std::function<void(ReplaceStep step, const QString &path)> hook)
{
    // An empty function switches the hook off, as replaceStep tests for it.
    replaceStepHook = std::move(hook);
}

void SafeFileWriter::setWriteLimitForTesting(qint64 bytes)
{
    writeLimitForTesting = bytes;
}
