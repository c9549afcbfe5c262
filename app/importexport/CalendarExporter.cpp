#include "app/importexport/CalendarExporter.h"

#include "app/importexport/CalendarExportOptionsViewController.h"
#include "app/importexport/IcsCalendarExporter.h"
#include "app/kit/ModalPanelController.h"
#include "app/kit/Presenters.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/system/CalendarStore.h"
#include "platform/system/EvolutionCalendarStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSet>

#include <mutex>
#include <thread>

namespace {

// The item wrapped in a calendar object of its own, as a vdir keeps it.
QByteArray itemFile(const QStringList &component)
{
    QStringList lines {QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                       QStringLiteral("PRODID:") + IcsCalendarExporter::ProductIdentifier};
    lines += component;
    lines << QStringLiteral("END:VCALENDAR");
    return IcsCalendarExporter::joinLines(lines) + QByteArrayLiteral("\r\n");
}

// One item has a sentence of its own: "1 events" is not English.
QString countMessage(const char *key, const char *oneKey, qsizetype count)
{
    if (count == 1)
        return localized(oneKey);
    // The table's "%d" counts like "%@": the number is handed over as text.
    return localizedFormat(QString::fromLatin1(key), {QString::number(count)});
}

// Sentences joined into one message, the empty ones left out.
QString sentences(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(QLatin1Char(' '));
}

// Where a collection of the folders went: calendar programs see it only once pointed there.
QString folderMessage(const QString &countText, const QString &folder)
{
    return sentences({countText,
                      localizedFormat(QStringLiteral("calendar_store_location_folder"),
                                      {QDir::toNativeSeparators(folder)})});
}

// One item per identifier: a store keeps one event (to-do) of each, as a folder keeps one file,
// and counting the others would tell of items that are not there. The first topic's stays.
void appendUnlessRepeated(QList<CalendarStoreItem> &items, QSet<QString> &uids,
                          CalendarStoreItem item)
{
    if (uids.contains(item.uid))
        return;
    uids.insert(item.uid);
    items.append(std::move(item));
}

// The banners of an export into the desktop's store.
struct StoreExport
{
    CalendarStore::EntityType type;
    const char *titleKey;
    const char *countKey;
    const char *oneKey;
};

// The answers of the store's threads reach the window's thread while the application lives. A
// thread still waiting for the store when the application ends is abandoned: quitting waits for
// the store no longer than a short clean-up.
struct WindowThreadMailbox
{
    std::mutex mutex;
    bool open = true;
};

WindowThreadMailbox &mailbox()
{
    // Never freed: a late thread may still look at it while the process ends.
    static WindowThreadMailbox *box = [] {
        auto *made = new WindowThreadMailbox;
        qAddPostRoutine([] {
            {
                std::lock_guard lock(mailbox().mutex);
                mailbox().open = false;
            }
            // An export still waiting for the store removes the calendar it made; quitting
            // gives that a moment, never more.
            EvolutionCalendarStore::abandonRunning(std::chrono::seconds(2));
        });
        return made;
    }();
    return *box;
}

// The store can take seconds (it starts on first use), so it is asked beside the window's
// thread, on a thread of its own that nothing waits for; every request into the store has a
// time-out. The banner comes back to the window the command ran in.
void addToDesktopStore(const StoreExport &kind, const QString &title,
                       const QList<CalendarStoreItem> &items, const QString &note)
{
    const QPointer<QObject> target = FeedbackCenter::feedbackCenter().notificationTarget();
    mailbox();
    std::thread([kind, title, items, note, target] {
        Error error;
        qsizetype stored = 0;
        const QString made
            = EvolutionCalendarStore::createCollection(kind.type, title, items, &error, &stored);
        std::lock_guard lock(mailbox().mutex);
        if (!mailbox().open)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [kind, made, error, stored, note, target] {
                FeedbackCenter::TargetScope scope(target);
                if (made.isNull())
                    FeedbackCenter::feedbackCenter().showEditorNotification(
                        localized(kind.titleKey), error.localizedDescription(), 2);
                else
                    FeedbackCenter::feedbackCenter().showEditorNotification(
                        localized(kind.titleKey),
                        sentences({countMessage(kind.countKey, kind.oneKey, stored), note}), 0);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace

CalendarExporter &CalendarExporter::instance()
{
    static CalendarExporter exporter;
    return exporter;
}

void CalendarExporter::exportToCalendar(MindMap *mindMap, const QString &title, QWidget *parent)
{
    if (!mindMap)
        return;
    // The desktop's store asks for no permission; the folders must be writable.
    if (!EvolutionCalendarStore::isAvailable()
        && !CalendarStore().canWrite(CalendarStore::EntityTypeEvent)) {
        showCalendarError(
            localizedFormat(QStringLiteral("calendar_permission_required_description"),
                            {CalendarStore().rootFolder(CalendarStore::EntityTypeEvent)}));
        return;
    }
    instance().addCalendarEvents(mindMap, title, parent);
}

void CalendarExporter::exportToReminders(MindMap *mindMap, const QString &title, QWidget *parent)
{
    if (!mindMap)
        return;
    // The desktop's store asks for no permission; the folders must be writable.
    if (!EvolutionCalendarStore::isAvailable()
        && !CalendarStore().canWrite(CalendarStore::EntityTypeReminder)) {
        showReminderError(
            localizedFormat(QStringLiteral("reminders_permission_required_description"),
                            {CalendarStore().rootFolder(CalendarStore::EntityTypeReminder)}));
        return;
    }
    instance().addReminders(mindMap, title, parent);
}

void CalendarExporter::addCalendarEvents(MindMap *mindMap, const QString &title, QWidget *parent)
{
    auto *view = new CalendarExportOptionsViewController(mindMap->selectedNode() != nullptr);
    ModalPanelController panel(view, localized("action_export_to_calendar_message"), parent);
    panel.setWindowTitle(localized("action_export_to_calendar"));
    if (!panel.showPanelModal())
        return;
    view->commitSelectedSettings();
    CalendarExportOptions options;
    options.mindMap = mindMap;
    options.title = title;
    options.selectionOnly = view->selectionOnly();
    options.allDayEvent = view->allDayEvent();
    options.eventTime = view->eventTime();
    options.reminderDays = view->reminderDays();
    doAddCalendarEvents(options);
}

void CalendarExporter::addReminders(MindMap *mindMap, const QString &title, QWidget *parent)
{
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("action_export_to_reminders") + QLatin1Char('?');
    alert.informativeText = localized("action_export_to_reminders_message");
    alert.buttons = {localized("ok_button_title"), localized("cancel_button_title")};
    if (AlertPresenter::presenter()->runAlert(alert, parent).button != 0)
        return;
    doAddReminders(mindMap, title);
}

QString CalendarExporter::doAddCalendarEvents(const CalendarExportOptions &options)
{
    const QString stamp = IcsCalendarExporter::getTimeStamp();
    qsizetype leftOut = 0;
    const QList<QStringList> events = IcsCalendarExporter::instance().eventLines(
        options, stamp, [](const MindMapNode *topic) { return getReminderNote(topic); }, &leftOut);
    const QString leftOutText = IcsCalendarExporter::leftOutMessage(leftOut);
    if (events.isEmpty()) {
        showCalendarError(leftOut ? leftOutText
                                  : localized("calendar_export_error_no_dates_found"));
        return QString();
    }
    QList<CalendarStoreItem> items;
    QSet<QString> uids;
    items.reserve(events.size());
    for (const QStringList &event : events) {
        // The second line is the UID's, as the writer puts it.
        appendUnlessRepeated(items, uids, {event.at(1).mid(4), itemFile(event)});
    }
    if (EvolutionCalendarStore::isAvailable()) {
        addToDesktopStore({CalendarStore::EntityTypeEvent, "action_export_to_calendar",
                           "export_to_calendar_number_of_events_added",
                           "export_to_calendar_one_event_added"},
                          options.title, items, leftOutText);
        return QString(QLatin1String(""));
    }
    Error error;
    const QString folder = CalendarStore().createCollection(CalendarStore::EntityTypeEvent,
                                                            options.title, items, &error);
    if (folder.isNull()) {
        showCalendarError(error.localizedDescription());
        return folder;
    }
    FeedbackCenter::feedbackCenter().showEditorNotification(
        localized("action_export_to_calendar"),
        folderMessage(sentences({countMessage("export_to_calendar_number_of_events_added",
                                              "export_to_calendar_one_event_added", items.size()),
                                 leftOutText}),
                      folder),
        0);
    return folder;
}

QString CalendarExporter::doAddReminders(MindMap *mindMap, const QString &title)
{
    const QString stamp = IcsCalendarExporter::getTimeStamp();
    QList<CalendarStoreItem> items;
    QSet<QString> uids;
    for (MindMapNode *topic : collectExportTopics(mindMap, false)) {
        const qint32 mode = topic->checkboxMode();
        if (mode != 1 && mode != 2)
            continue;
        const QString uid = IcsCalendarExporter::escapeParam(topic->guid());
        const QString text = topic->textAsPlainText();
        QStringList lines {
            QStringLiteral("BEGIN:VTODO"), QStringLiteral("UID:") + uid,
            QStringLiteral("DTSTAMP:") + stamp,
            QStringLiteral("SUMMARY:")
                + IcsCalendarExporter::escapeParam(IcsCalendarExporter::singleLineTitle(text))};
        if (const QString note = getReminderNote(topic); !note.isNull())
            lines << QStringLiteral("DESCRIPTION:") + IcsCalendarExporter::escapeParam(note);
        if (topic->checkedState() == 1)
            lines << QStringLiteral("STATUS:COMPLETED") << QStringLiteral("COMPLETED:") + stamp
                  << QStringLiteral("PERCENT-COMPLETE:100");
        else
            lines << QStringLiteral("STATUS:NEEDS-ACTION");
        lines << QStringLiteral("END:VTODO");
        appendUnlessRepeated(items, uids, {uid, itemFile(lines)});
    }
    if (items.isEmpty()) {
        showReminderError(localized("reminder_export_error_no_checkboxes_found"));
        return QString();
    }
    if (EvolutionCalendarStore::isAvailable()) {
        addToDesktopStore({CalendarStore::EntityTypeReminder, "action_export_to_reminders",
                           "export_to_reminders_number_of_reminders_added",
                           "export_to_reminders_one_reminder_added"},
                          title, items, QString());
        return QString(QLatin1String(""));
    }
    Error error;
    const QString folder
        = CalendarStore().createCollection(CalendarStore::EntityTypeReminder, title, items, &error);
    if (folder.isNull()) {
        showReminderError(error.localizedDescription());
        return folder;
    }
    FeedbackCenter::feedbackCenter().showEditorNotification(
        localized("action_export_to_reminders"),
        folderMessage(countMessage("export_to_reminders_number_of_reminders_added",
                                   "export_to_reminders_one_reminder_added", items.size()),
                      folder),
        0);
    return folder;
}

QString CalendarExporter::getReminderNote(const MindMapNode *topic)
{
    if (!topic || !topic->parent())
        return QString();
    QStringList texts;
    for (const MindMapNode *ancestor = topic->parent(); ancestor; ancestor = ancestor->parent())
        texts.prepend(IcsCalendarExporter::singleLineTitle(ancestor->textAsPlainText()));
    return texts.join(QStringLiteral(" - "));
}

void CalendarExporter::showCalendarError(const QString &message)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(localized("action_export_to_calendar"),
                                                            message, 2);
}

void CalendarExporter::showReminderError(const QString &message)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(localized("action_export_to_reminders"),
                                                            message, 2);
}
