#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// A recovery copy or temporary copy left by an earlier run that ended without closing it.
struct StaleRecoveryFile
{
    QString path;
    QString displayName;
    QDateTime modified;
};

// One recovery or temporary file in the per-user recovery folder. It is created exclusively
// (never over an existing file or link), readable by the user alone, and locked while its owner
// lives, so that files of a crashed run can be told from those of running ones. The file is
// removed when its owner drops it.
class RecoveryFile
{
public:
    // Whether a later run offers the file when a crash left it.
    enum class Offer { AfterCrash, Never };

    // A new file holding the data; the display name is kept in the file name so that a later
    // run can offer the file under it. Null with an error of code 10 when it cannot be made.
    // Offer::Never is for a map nobody changed yet (a new map, the welcome map), which only needs
    // a file to be read from: a later run removes it rather than offer it as unsaved changes.
    static std::unique_ptr<RecoveryFile> create(const QByteArray &data, const QString &displayName,
                                                const QString &extension, Error *error = nullptr,
                                                Offer offer = Offer::AfterCrash);
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    QString path() const { return m_path; }
    QString displayName() const { return m_displayName; }
    // The file stays when its owner drops it, for the next run to find as left behind.
    void leaveForNextRun() { m_leftForNextRun = true; }

private:
    RecoveryFile(int descriptor, const QString &path, const QString &displayName);

    int m_descriptor;
    QString m_path;
    QString m_displayName;
    bool m_leftForNextRun = false;
};

// The per-user folder of recovery files, "Recovery" below the store root, and the files that
// earlier runs left there.
class RecoveryFiles
{
public:
    RecoveryFiles() = delete;

    // The name a recovered copy is shown under: "Trip-Recovered" for ".../Trip.ovmx", "Recovered
    // Mind Map" for an untitled document.
    static QString recoveryDisplayName(const QString &documentPath);
    // Made with mode 0700 when missing; null when it cannot be made or is not a folder of ours.
    static QString directory();
    // Files in the folder whose owner is gone, newest first. Files whose writing a crash cut
    // short, and files never to be offered, are removed on the way.
    static QList<StaleRecoveryFile> staleFiles();
    // Removes a stale file of the folder; false for anything else (a path elsewhere, a link, a
    // file still owned by a running document).
    static bool removeStaleFile(const QString &path);
};
