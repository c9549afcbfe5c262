#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Which file is at a path, in which version: another program's save puts another file there
// (another device or inode) or rewrites it (another size or date).
struct FileIdentity
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // Nanoseconds since 1970.
    qint64 modified = 0;

    bool operator==(const FileIdentity &other) const = default;
};

// Writes whole files so that a reader only ever sees the old or the new content: the data goes
// to a temporary file beside the target, which replaces the target only when every byte has been
// written and flushed. When anything fails the target is left as it was and the temporary file
// is removed.
class SafeFileWriter
{
public:
    SafeFileWriter() = delete;

    // False with an error of code 10 in OrvellaErrorDomain whose failure reason names the file
    // and the system's reason.
    static bool writeData(const QByteArray &data, const QString &path, Error *error = nullptr);
    // Hands a temporary file beside the target to `write`, which streams the content into it, and
    // puts it in place of the target once `write` succeeds; otherwise the target stays as it was
    // and no temporary file is left. A failure of `write` leaves `error` to it.
    static bool writeStream(const QString &path, const std::function<bool(QIODevice &)> &write,
                            Error *error = nullptr);

    // The file at the path as it is now (a link's own entry, not its target).
    static FileIdentity identityOfFile(const QString &path);

    enum class ReplaceOutcome { Written, ChangedMeanwhile, Failed };
    // Writes as writeData does, but puts the new file in place only while the target is still
    // the file `expected` describes, checked as the two change places: a file saved there by
    // another program meanwhile stays as it is (ChangedMeanwhile, nothing written). A missing
    // target is made anew. `written` receives the new file's identity, taken before it was put
    // in place, so that a later replacement by another program is never taken for it.
    static ReplaceOutcome replaceData(const QByteArray &data, const QString &path,
                                      const FileIdentity &expected, FileIdentity *written,
                                      Error *error = nullptr);

    // Tests only: called at every step of replaceData, with the target's path.
    enum class ReplaceStep { Opened, Written, Synced, Replacing, Replaced };
    static void
    setReplaceStepHookForTesting(std::function<void(ReplaceStep step, const QString &path)> hook);

    // Why the file cannot be written, in words, when its folder or the file itself refuses
    // writing (read-only, not a folder, missing); empty when nothing is known to stand in the way.
    static QString unwritableReason(const QString &path);
    // The error writeData gives for a file that cannot be written for the reason.
    static Error cannotWriteError(const QString &path, const QString &reason);

    // Tests only: writes fail once this many bytes have been written, as on a full disk; a
    // negative limit switches the fault off.
    static void setWriteLimitForTesting(qint64 bytes);
};
