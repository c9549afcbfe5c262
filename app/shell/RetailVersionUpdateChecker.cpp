/*
 * Downloads an XML list of versions from an address kept in the user defaults, compares its
 * entries with the running version and shows the newer ones in an alert. An automatic check must
 * first pass the user's switch, the due date and the test for an address; from runUpdateCheck() on
 * it shares the path of a manual check, which differs in also reporting that there is no address
 * or nothing new. The reply is handled in a later turn of the event loop. A successful download
 * moves the due date, while a failed one leaves it, so the next automatic call tries again.
 */
#include "app/shell/RetailVersionUpdateChecker.h"

#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/Presenters.h"
#include "app/shell/VersionInfoUtils.h"
#include "core/model/FeedbackCenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <pugixml.hpp>

#include <tuple>

const QString RetailVersionUpdateChecker::AutoCheckUpdatesKey = QStringLiteral("autoCheckUpdates");
const QString RetailVersionUpdateChecker::NextUpdateCheckDueKey
    = QStringLiteral("NextUpdateCheckDue");
const QString RetailVersionUpdateChecker::VersionsUrlKey = QStringLiteral("UpdateCheckVersionsURL");
const QString RetailVersionUpdateChecker::DownloadPageUrlKey
    = QStringLiteral("UpdateCheckDownloadURL");

namespace {

// Returned by reference so that setClock() can assign through it. The clock is not owned: it must
// stay alive while it is set, and setting null brings back the system clock.
Clock *&clockSlot()
{
    static Clock *clock = nullptr;
    return clock;
}

bool autoCheckEnabled(const UserDefaults &defaults)
{
    // Registered true by the document controller; the same when nobody registered it.
    if (!defaults.objectForKey(RetailVersionUpdateChecker::AutoCheckUpdatesKey).isValid())
        return true;
    return defaults.boolForKey(RetailVersionUpdateChecker::AutoCheckUpdatesKey);
}

void showFailure(const QString &description)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(localized("update_checker_error_title"),
                                                            description, 2);
}

// The first text (or CDATA) child, as the notes may be written either way.
QString firstText(const pugi::xml_node &element)
{
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return QString::fromUtf8(child.value());
    }
    return {};
}

qint64 integerAttribute(const pugi::xml_node &element, const char *name)
{
    // A missing attribute needs no check of its own: pugixml answers an empty string for it, and
    // that is what gets scanned.
    return VersionInfoUtils::scanInteger(QString::fromUtf8(element.attribute(name).value()));
}

} // namespace

Clock *RetailVersionUpdateChecker::clock()
{
    return clockSlot() ? clockSlot() : Clock::systemClock();
}

void RetailVersionUpdateChecker::setClock(Clock *clock)
{
    clockSlot() = clock;
}

void RetailVersionUpdateChecker::scheduleAfterLaunch()
{
    // The switch, the due date and the address are examined when the delay has passed, not now, so
    // a change made in between counts.
    clock()->schedule(LaunchDelay, [] { runAutoUpdateCheck(); });
}

void RetailVersionUpdateChecker::runManualUpdateCheck()
{
    runUpdateCheck(true);
}

// Answers true when the check was handed to runUpdateCheck(), which may still refuse the address.
// On false, `finished` is dropped without being called, so a caller waiting for it must look at
// the result.
bool RetailVersionUpdateChecker::runAutoUpdateCheck(std::function<void()> finished)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!autoCheckEnabled(defaults))
        return false;
    const QDateTime due = defaults.objectForKey(NextUpdateCheckDueKey).toDateTime();
    // A value that is no date is rescheduled like a missing one.
    if (!due.isValid()) {
        // With no date stored yet, this call only sets one; the first automatic download comes a
        // full CheckInterval later.
        scheduleNextUpdate();
        return false;
    }
    // Both sides are seconds since the reference date. The due moment itself counts: with a due
    // time of 1000, a call at 999 stops here and one at 1000 goes on.
    if (clock()->currentTimeInterval() < timeIntervalSinceReferenceDate(due))
        return false;
    // Tested here although runUpdateCheck() does so too, so that the answer is false when there is
    // nothing to ask. The due date stays as it is.
    if (versionsUrl().isEmpty())
        return false;
    runUpdateCheck(false, std::move(finished));
    return true;
}

// `finished` may be null. When the address is missing or refused it runs before this method
// returns; after a request it runs from the event loop, once the result has been dealt with.
void RetailVersionUpdateChecker::runUpdateCheck(bool manual, std::function<void()> finished)
{
    const QUrl url = versionsUrl();
    if (url.isEmpty()) {
        if (manual) {
            FeedbackCenter::feedbackCenter().showEditorNotification(
                localized("update_checker_no_address_title"),
                localized("update_checker_no_address_message"), 0);
        }
        if (finished)
            finished();
        return;
    }
    // Unlike a missing address, a refused one is reported for automatic checks as well.
    if (!isAcceptableVersionsUrl(url)) {
        // toDisplayString() leaves out a password contained in the address, so none gets into the
        // log.
        qWarning("Update check refused the versions address %s", qPrintable(url.toDisplayString()));
        showFailure(localized("update_checker_insecure_address"));
        if (finished)
            finished();
        return;
    }
    QNetworkRequest request(url);
    // A cached list could hide a version published since, so the cache is bypassed.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Redirects are followed, but not from https down to http; such a redirect ends as an error in
    // the handler below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A transfer that stalls this long is aborted and arrives in the handler as an error.
    request.setTransferTimeout(TimeoutMilliseconds);

    // One manager per check, owned by the application object so that nothing outlives it.
    auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkReply *reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [manager, reply, manual, finished = std::move(finished)] {
                         // Everything needed is copied out of the reply here, because the queued
                         // call below runs when reply and manager may already be deleted.
                         const QByteArray data = reply->readAll();
                         const QNetworkReply::NetworkError error = reply->error();
                         const QString description = reply->errorString();
                         reply->deleteLater();
                         manager->deleteLater();
                         // Handled once the reply's signal has returned: the answer may be a
                         // modal alert, and no nested loop may run inside the reply's call.
                         QMetaObject::invokeMethod(
                             QCoreApplication::instance(),
                             [data, error, description, manual, finished] {
                                 // Refused redirects and HTTP error statuses are failures too:
                                 // an error page is no answer about versions.
                                 if (error != QNetworkReply::NoError) {
                                     qWarning("Update check failed: %s", qPrintable(description));
                                     showFailure(description);
                                 } else {
                                     // Set before the answer is examined and before an alert can
                                     // hold things up, whatever the list contains. A manual check
                                     // therefore postpones the next automatic one too.
                                     scheduleNextUpdate();
                                     updateDataDownloaded(data, manual);
                                 }
                                 if (finished)
                                     finished();
                             },
                             Qt::QueuedConnection);
                     });
}

void RetailVersionUpdateChecker::updateDataDownloaded(const QByteArray &data, bool manual)
{
    QStringList lines;
    bool updateAvailable = false;
    analyzeUpdateData(data, lines, &updateAvailable);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (updateAvailable) {
        AlertRequest request;
        request.style = AlertRequest::Informational;
        request.messageText = localized("update_checker_newer_version_available");
        request.informativeText = lines.join(QLatin1Char('\n'));
        const QUrl downloadPage = downloadPageUrl();
        const bool offersPage = isAcceptableVersionsUrl(downloadPage);
        // The button for the page takes index 0 when it is offered; otherwise index 0 is Close.
        // That is why offersPage is tested again before the page is opened.
        if (offersPage)
            request.buttons.append(localized("update_checker_goto_update_site"));
        request.buttons.append(localized("close_button_title"));
        request.suppressionText = localized("general_options_check_for_updates");
        request.suppressionChecked = autoCheckEnabled(defaults);
        const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
        // The suppression box serves as the switch for automatic checks: ticked means on. Its
        // state is stored whichever button closed the alert.
        defaults.setBool(answer.suppressed, AutoCheckUpdatesKey);
        defaults.synchronize();
        if (offersPage && answer.button == 0)
            LinkOpener::opener()->openUrl(downloadPage);
    } else if (manual) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("update_checker_no_newer_version_available"),
            localized("update_checker_current_version_is_up_to_date"), 0);
    }
}

bool RetailVersionUpdateChecker::isNewerVersion(const pugi::xml_node &version, VersionInfo *info)
{
    VersionInfo listed;
    listed.major = integerAttribute(version, "major");
    listed.minor = integerAttribute(version, "minor");
    listed.release = integerAttribute(version, "release");
    // Filled in whether or not the version is newer.
    if (info)
        *info = listed;
    VersionInfo running;
    VersionInfoUtils::extractVersionParts(QStringLiteral("CFBundleVersion"), &running.major,
                                          &running.minor, &running.release);
    // Compares part by part as numbers, so 2.10.0 is newer than 2.9.5, where a comparison of texts
    // would say the opposite. An equal version is not newer.
    return std::tie(listed.major, listed.minor, listed.release)
        > std::tie(running.major, running.minor, running.release);
}

// Appends to `output`, which should come in empty because the trimming at the end works on the
// whole list. The early returns leave `updateAvailable` untouched, so the caller has to initialise
// it.
void RetailVersionUpdateChecker::analyzeUpdateData(const QByteArray &data, QStringList &output,
                                                   bool *updateAvailable)
{
    if (data.isEmpty())
        return;
    // No DOCTYPE node and no entities beyond the predefined ones: a DTD is never processed.
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    if (!document.load_buffer(data.constData(), size_t(data.size()), options))
        return;
    const pugi::xml_node root = document.document_element();
    if (!root || std::string_view(root.name()) != "versions")
        return;

    bool available = false;
    // Each newer version is listed, in the order of the document; nothing is sorted.
    for (const pugi::xml_node version : root.children("version")) {
        VersionInfo info;
        if (!isNewerVersion(version, &info))
            continue;
        available = true;
        output.append(
            formatWithArguments(QStringLiteral("%@ %ld.%ld.%ld"),
                                {localized("app_version"), QString::number(info.major),
                                 QString::number(info.minor), QString::number(info.release)}));
        // A version without notes yields a single empty line here, which is dropped below, leaving
        // just its heading.
        const QStringList notes = firstText(version.child("changes")).split(QLatin1Char('\n'));
        for (const QString &note : notes) {
            const QString trimmed = note.trimmed();
            if (!trimmed.isEmpty())
                output.append(QStringLiteral("\u2022 ") + trimmed);
        }
        // A blank line separates the versions; the one after the last version is taken off again
        // below.
        output.append(QString());
    }
    if (updateAvailable)
        *updateAvailable = available;
    if (!output.isEmpty())
        output.removeLast();
    // Done after the last blank line is gone, so that it cannot cause a cut. A list of exactly
    // MaximumLineCount lines stays whole; one line more, and the last two give way to the
    // ellipsis, which makes MaximumLineCount again.
    if (output.size() > MaximumLineCount) {
        output.resize(MaximumLineCount - 1);
        output.append(localized("update_checker_new_features_ellipsis"));
    }
}

void RetailVersionUpdateChecker::scheduleNextUpdate()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(
        dateWithTimeIntervalSinceReferenceDate(clock()->currentTimeInterval() + CheckInterval),
        NextUpdateCheckDueKey);
    defaults.synchronize();
}

QUrl RetailVersionUpdateChecker::versionsUrl()
{
    // Read anew at each call, so a changed address takes effect at the next check. Trimming makes
    // a value of blanks count as no address.
    return QUrl(UserDefaults::standardUserDefaults().stringForKey(VersionsUrlKey).trimmed());
}

QUrl RetailVersionUpdateChecker::downloadPageUrl()
{
    return QUrl(UserDefaults::standardUserDefaults().stringForKey(DownloadPageUrlKey).trimmed());
}

bool RetailVersionUpdateChecker::isAcceptableVersionsUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses literal addresses and looks no name up, so any other host name gives a
    // null address and is refused.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}
