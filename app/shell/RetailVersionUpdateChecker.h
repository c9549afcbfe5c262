#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class Clock;
namespace pugi {
class xml_node;
}

// Checks a versions file for newer versions: automatically at most once every 21 days a little
// after launch, and on request. The file lists versions with change notes; when a newer one is
// listed, an alert shows the notes and offers the download page. Both addresses are user
// settings, empty by default: without a versions address nothing is ever requested. Only class
// functions; what persists is in the user defaults.
class RetailVersionUpdateChecker
{
public:
    RetailVersionUpdateChecker() = delete;

    static const QString AutoCheckUpdatesKey; // "autoCheckUpdates", registered true
    static const QString NextUpdateCheckDueKey; // "NextUpdateCheckDue"
    // The versions file's address; unset or empty means no check at all.
    static const QString VersionsUrlKey; // "UpdateCheckVersionsURL"
    // The download page the alert offers; never taken from the versions file. Without it the
    // alert only shows the notes.
    static const QString DownloadPageUrlKey; // "UpdateCheckDownloadURL"

    static constexpr double CheckInterval = 1814400.0; // 21 days
    static constexpr double LaunchDelay = 2.0;
    static constexpr int TimeoutMilliseconds = 60000;
    // An answer longer than this is cut to its first 11 lines and the ellipsis line.
    static constexpr qsizetype MaximumLineCount = 12;

    struct VersionInfo
    {
        qint64 major = 0;
        qint64 minor = 0;
        qint64 release = 0;
    };

    // For the start-up: runs the automatic check two seconds from now.
    static void scheduleAfterLaunch();

    static void runManualUpdateCheck();
    // True when a download was started; `finished` runs once it has been handled. Without a
    // versions address the automatic check does nothing and the manual one says so.
    static bool runAutoUpdateCheck(std::function<void()> finished = {});
    static void runUpdateCheck(bool manual, std::function<void()> finished = {});
    static void updateDataDownloaded(const QByteArray &data, bool manual);
    static bool isNewerVersion(const pugi::xml_node &version, VersionInfo *info);
    // Leaves output and flag untouched when the data is no versions file.
    static void analyzeUpdateData(const QByteArray &data, QStringList &output,
                                  bool *updateAvailable);
    static void scheduleNextUpdate();

    // The addresses from the defaults; empty when not set.
    static QUrl versionsUrl();
    static QUrl downloadPageUrl();
    // HTTPS, or plain HTTP to this machine's loopback interface.
    static bool isAcceptableVersionsUrl(const QUrl &url);

    // The clock for due dates; null means the system clock.
    static Clock *clock();
    static void setClock(Clock *clock);
};
