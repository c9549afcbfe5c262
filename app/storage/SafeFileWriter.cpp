#include "app/storage/SafeFileWriter.h"

#include "core/support/SaveJournal.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

qint64 writeLimitForTesting = -1;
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

} // namespace

QString SafeFileWriter::unwritableReason(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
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

void SafeFileWriter::setWriteLimitForTesting(qint64 bytes)
{
    writeLimitForTesting = bytes;
}
