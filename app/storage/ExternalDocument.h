#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The native document type of map files.
inline constexpr char NativeDocumentType[] = "com.brindlecraft.orvella.mindmapx";

// A document of the native type that only carries bytes: map files of folders and individually
// opened files are read and written through it.
class ExternalDocument
{
public:
    // Null on success.
    using SaveCompletion = std::function<void(const Error &error)>;
    // A file that takes longer to read is refused.
    static constexpr double ReadTimeLimit = 60.0;

    ExternalDocument() = default;
    explicit ExternalDocument(const QByteArray &data);

    static bool autosavesInPlace() { return true; }

    // The held bytes; null with an error when there are none.
    QByteArray dataOfType(const QString &typeName, Error *error = nullptr) const;
    // Keeps the bytes; false with an error for null bytes.
    bool readFromData(const QByteArray &data, const QString &typeName, Error *error = nullptr);
    // The bytes of the file; null for an empty path or a failed read, which is logged.
    // `refusal`: why the file was refused, in words for the person (not an ordinary file, too
    // large), when it was.
    static QByteArray readSourceData(const QString &path, QString *refusal = nullptr);

    // Writes the bytes to the file on the next turn of the event loop, replacing it in one step
    // (a failed write leaves the previous file), then calls the completion with the outcome.
    void saveToURL(const QString &path, const QString &typeName, SaveCompletion completion) const;
    // Runs the writes still waiting for the event loop, in the order they were asked for; the
    // application calls it when it ends, as the loop will not turn again.
    static void flushPendingSaves();

    const QByteArray &data() const { return m_data; }

private:
    static QByteArray readFileData(const QString &path, QString *refusal = nullptr);
    bool writeToURL(const QString &path, const QString &typeName, Error *error) const;

    QByteArray m_data;
};
