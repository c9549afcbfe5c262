#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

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

    // Why the file cannot be written, in words, when its folder or the file itself refuses
    // writing (read-only, not a folder, missing); empty when nothing is known to stand in the way.
    static QString unwritableReason(const QString &path);
    // The error writeData gives for a file that cannot be written for the reason.
    static Error cannotWriteError(const QString &path, const QString &reason);

    // Tests only: writes fail once this many bytes have been written, as on a full disk; a
    // negative limit switches the fault off.
    static void setWriteLimitForTesting(qint64 bytes);
};
