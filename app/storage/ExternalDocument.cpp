/*
 * Carries the raw bytes of a map file between disk and the storages, without looking into their
 * format. Reading is immediate and reports failure as a null array, with details in the log.
 * Saving copies the document into a queued closure, which the event loop or a direct flush later
 * runs; the closure writes the file and then calls the completion. Null and empty differ
 * throughout: null means there are no bytes, while an empty array is accepted as content.
 */
#include "app/storage/ExternalDocument.h"

#include "app/storage/SafeFileWriter.h"
#include "app/storage/SecurityScopedURLResolver.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

Error missingDataError()
{
    return OrvellaErrorWithDetails(0, QStringLiteral("ExternalDocument read-error"),
                                   QStringLiteral("Data is nil"));
}

} // namespace

ExternalDocument::ExternalDocument(const QByteArray &data)
    : m_data(data)
{ }

QByteArray ExternalDocument::dataOfType(const QString &typeName, Error *error) const
{
    (void)typeName;
    // Tests for null and not for emptiness, so a zero-length array that is not null is returned
    // without an error.
    if (m_data.isNull()) {
        setError(error, missingDataError());
        return QByteArray();
    }
    return m_data;
}

bool ExternalDocument::readFromData(const QByteArray &data, const QString &typeName, Error *error)
{
    (void)typeName;
    // The held bytes are replaced before the check, so a failed call leaves the document without
    // data.
    m_data = data;
    if (m_data.isNull()) {
        setError(error, missingDataError());
        return false;
    }
    return true;
}

QByteArray ExternalDocument::readSourceData(const QString &path, QString *refusal)
{
    if (path.isEmpty())
        return QByteArray();
    SecurityScopedURLResolver &resolver = SecurityScopedURLResolver::instance();
    // A refused start returns without a stop; once access is granted, the stop below runs whether
    // or not the read worked.
    if (!resolver.startAccessingSecurityScopedResource(path))
        return QByteArray();
    const QByteArray data = readFileData(path, refusal);
    resolver.stopAccessingSecurityScopedResource(path);
    return data;
}

QByteArray ExternalDocument::readFileData(const QString &path, QString *refusal)
{
    QByteArray bytes;
    Error error;
    QString reason;
    FileReadFailure failure;
    // The read is bounded in size and time, so a huge or stalled file ends in a failure with a
    // reason.
    bytes = readRegularFile(path, MaximumArchiveTotalSize, ReadTimeLimit, &reason, &failure);
    if (bytes.isNull()) {
        // Not each failure has words for the person. When there are none, the caller's refusal
        // becomes null and the technical reason goes to the log.
        const QString refused = localizedReadFailure(failure);
        if (refusal)
            *refusal = refused;
        error = OrvellaErrorWithDetails(1, localized("error_caption"),
                                        refused.isNull() ? reason : refused);
    }
    ExternalDocument document;
    // The short circuit keeps the read error: the null bytes are not passed on, which would
    // replace it with the plainer missing-data error.
    if (error.isNull() && document.readFromData(bytes, QLatin1String(NativeDocumentType), &error))
        return document.data();
    qWarning().noquote() << QStringLiteral("Error reading document:\n") + path + QLatin1Char('\n')
            + error.localizedDescription() + QLatin1Char('\n') + error.localizedFailureReason();
    return QByteArray();
}

bool ExternalDocument::writeToURL(const QString &path, const QString &typeName, Error *error) const
{
    // Missing bytes stop here with the error already set, so an existing file is not replaced by
    // nothing.
    const QByteArray data = dataOfType(typeName, error);
    if (data.isNull())
        return false;
    return SafeFileWriter::writeData(data, path, error);
}

namespace {

QList<std::function<void()>> &pendingSaves()
{
    static QList<std::function<void()>> saves;
    return saves;
}

} // namespace

void ExternalDocument::saveToURL(const QString &path, const QString &typeName,
                                 SaveCompletion completion) const
{
    // The write takes its own copy of the bytes, so the document may go away meanwhile.
    const ExternalDocument copy(m_data);
    pendingSaves().append([copy, path, typeName, completion = std::move(completion)]() {
        Error error;
        copy.writeToURL(path, typeName, &error);
        // Called after success as well, with a null error, so the caller can end its saving state
        // on either outcome.
        if (completion)
            completion(error);
    });
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { flushPendingSaves(); }, Qt::QueuedConnection);
    else
        flushPendingSaves();
}

void ExternalDocument::flushPendingSaves()
{
    QList<std::function<void()>> &saves = pendingSaves();
    // Removed before it runs, so a completion that saves again appends a new entry, which this
    // same loop then runs, and the current one is not repeated.
    while (!saves.isEmpty()) {
        const std::function<void()> save = saves.takeFirst();
        save();
    }
}
