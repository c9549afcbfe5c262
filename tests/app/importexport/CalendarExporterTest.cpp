/*
 * Runs calendar and reminder exports into folders below a temporary directory and checks both the
 * files written and the banners shown. The fixture stores the two root folders in the user
 * defaults, builds a small mind map and records feedback, while scripted presenters stand in for
 * the user's answers. Scripts have to be in place before an export is called, because the alert or
 * panel is answered during that call. The tests then list the collection folders, compare the raw
 * iCalendar bytes and match the banner against what was stored. Defaults and feedback delegate are
 * process-wide, so the fixture sets them up and takes them back around each test.
 */
#include "app/importexport/CalendarExporter.h"

#include "app/ScriptedPresenters.h"
#include "app/importexport/CalendarExportOptionsViewController.h"
#include "app/kit/ModalPanelController.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/CalendarStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hidden entries and plain files count too, so anything left behind in a root makes a size check
// fail. A root that does not exist gives an empty list.
QStringList collections(const QString &root)
{
    return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Maps file name to content. QMap keeps its keys sorted, so tests can compare keys() with a list
// in name order; the filter leaves out the collection's "displayname" file.
QMap<QString, QByteArray> itemsOf(const QString &folder)
{
    QMap<QString, QByteArray> items;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        // A file that cannot be opened is left out and shows up as a missing key.
        if (file.open(QIODevice::ReadOnly))
            items.insert(name, file.readAll());
    }
    return items;
}

// Roots in a temporary folder; a theme "Home" with the dated child "Buy paint" below "Kitchen",
// and tasks: an open checkbox, a checked one, a bar at 100 and a roll-up indicator.
class CalendarExporterTest : public ::testing::Test
{
protected:
    CalendarExporterTest()
    {
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setString(eventsRoot(), QString::fromLatin1(CalendarsFolderDefaultsKey));
        defaults.setString(remindersRoot(), QString::fromLatin1(RemindersFolderDefaultsKey));
        // The options panel stores the user's choice under these keys; removing them keeps one
        // test's choice from becoming the next one's preset.
        for (const QString &key : {CalendarExportOptionsViewController::EventTimeDefaultsKey,
                                   CalendarExportOptionsViewController::ReminderDaysDefaultsKey})
            defaults.removeObjectForKey(key);
        theme = addTheme(map, QStringLiteral("Home"));
        theme->setGuid(QStringLiteral("home"));
        // The line break in the title is deliberate: notes have to show it as a space.
        MindMapNode *kitchen = addChild(map, theme, QStringLiteral("Kitchen\nand hall"));
        kitchen->setGuid(QStringLiteral("kitchen"));
        paint = addChild(map, kitchen, QStringLiteral("Buy paint"));
        paint->setGuid(QStringLiteral("paint"));
        // The only date in the fixture's map, so an event export of the untouched map yields
        // exactly one event.
        paint->setDate(QDate(2027, 4, 2).startOfDay());
        auto task = [&](const QString &text, const QString &guid, qint32 mode, qint64 progress) {
            MindMapNode *topic = addChild(map, theme, text);
            topic->setGuid(guid);
            topic->setCheckboxMode(mode);
            topic->setProgress(progress);
            return topic;
        };
        task(QStringLiteral("Call the painter"), QStringLiteral("t-open"), 1, 0);
        // The slash cannot be part of a file name, so this GUID tests that the item's file is
        // named through CalendarStore::itemFileName.
        task(QStringLiteral("Order tiles"), QStringLiteral("t/done"), 1, 100);
        task(QStringLiteral("Sand floor"), QStringLiteral("t-bar"), 2, 100);
        // Stands at 100 like the two finished tasks, yet must not be exported: a roll-up is no
        // task of its own.
        task(QStringLiteral("Budget"), QStringLiteral("t-rollup"), 3, 100);
    }
    ~CalendarExporterTest() override
    {
        // The delegate is a member of this fixture, so the pointer has to go before the member
        // does.
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QString::fromLatin1(CalendarsFolderDefaultsKey));
        UserDefaults::standardUserDefaults().removeObjectForKey(
            QString::fromLatin1(RemindersFolderDefaultsKey));
    }

    // Only forms the path. Neither root is created here; that is left to the export.
    QString eventsRoot() const { return root.filePath(QStringLiteral("calendars")); }
    QString remindersRoot() const { return root.filePath(QStringLiteral("tasks")); }

    // Declared first and so destroyed last: the folder stays on disk until the other members are
    // gone.
    QTemporaryDir root;
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *paint = nullptr;
    RecordingFeedbackDelegate feedback;
    ScriptedAlertPresenter alerts;
    ScriptedModalDialogPresenter dialogs;
};

} // namespace

TEST_F(CalendarExporterTest, RemindersBecomeOneListWithTheirCompletion)
{
    // One answer for two exports. The second call, at the end of the test, finds none left and
    // counts as cancelled.
    alerts.answers = {AlertAnswer {0, false}};
    CalendarExporter::exportToReminders(&map, QStringLiteral("House"));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText,
              localized("action_export_to_reminders") + QLatin1Char('?'));
    const QStringList lists = collections(remindersRoot());
    ASSERT_EQ(lists.size(), 1);
    const QString folder = QDir(remindersRoot()).filePath(lists.first());
    // The title is kept in a file inside the collection, so the test takes the folder's own name
    // from the listing and does not predict it.
    QFile title(folder + QStringLiteral("/displayname"));
    ASSERT_TRUE(title.open(QIODevice::ReadOnly));
    EXPECT_EQ(title.readAll(), "House");

    const QMap<QString, QByteArray> items = itemsOf(folder);
    // Three of the four tasks: the roll-up is missing. The order is that of the sorted map, where
    // the encoded name of "t/done" comes before "t-bar.ics".
    ASSERT_EQ(items.keys(),
              QStringList({CalendarStore::itemFileName(QStringLiteral("t/done")),
                           QStringLiteral("t-bar.ics"), QStringLiteral("t-open.ics")}));
    const QByteArray open = items.value(QStringLiteral("t-open.ics"));
    EXPECT_TRUE(open.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    // The line breaks at both ends of the pattern pin whole lines, so a longer UID or a property
    // that merely ends alike would not match.
    EXPECT_TRUE(open.contains("\r\nBEGIN:VTODO\r\nUID:t-open\r\n"));
    EXPECT_TRUE(open.contains("\r\nSUMMARY:Call the painter\r\n"));
    EXPECT_TRUE(open.contains("\r\nDESCRIPTION:Home\r\n"));
    EXPECT_TRUE(open.contains("\r\nSTATUS:NEEDS-ACTION\r\n"));
    EXPECT_TRUE(open.endsWith("END:VTODO\r\nEND:VCALENDAR\r\n"));
    // A checkbox and a progress bar both count as completed at 100. The time after COMPLETED: is
    // left open, since it is not known beforehand.
    for (const QString &done :
         {CalendarStore::itemFileName(QStringLiteral("t/done")), QStringLiteral("t-bar.ics")}) {
        EXPECT_TRUE(items.value(done).contains("\r\nSTATUS:COMPLETED\r\nCOMPLETED:"))
            << qPrintable(done);
    }
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.first()->state(), 0u);
    // Without the desktop's store the banner names the folder, which calendar programs do not
    // look into by themselves.
    EXPECT_EQ(feedback.shown.first()->message(),
              localizedFormat(QStringLiteral("export_to_reminders_number_of_reminders_added"),
                              {QStringLiteral("3")})
                  + QLatin1Char(' ')
                  + localizedFormat(QStringLiteral("calendar_store_location_folder"), {folder}));

    // Cancelled: nothing more.
    CalendarExporter::exportToReminders(&map, QStringLiteral("House"));
    EXPECT_EQ(collections(remindersRoot()).size(), 1);
}

TEST_F(CalendarExporterTest, EventsBecomeOneCalendarAfterTheOptionsPanel)
{
    map.setSelectedNode(paint);
    // Runs while the export waits for its panel. The static casts hold only as long as the export
    // opens a ModalPanelController around the options view.
    dialogs.scripts = {[](ModalDialog *dialog) {
        auto *panel = static_cast<ModalPanelController *>(dialog);
        EXPECT_EQ(panel->infoText(), localized("action_export_to_calendar_message"));
        auto *view = static_cast<CalendarExportOptionsViewController *>(panel->viewController());
        EXPECT_TRUE(view->allowSelectionRange());
        // Picks the entry by its value, not its row. The value is not the hour: 19 comes out as
        // 09:00 in DTSTART below, and the same 19 is what the defaults keep.
        view->timePopup()->setCurrentIndex(view->timePopup()->findData(19));
        view->remindersPopup()->setCurrentIndex(view->remindersPopup()->findData(1));
        panel->okButton()->click();
    }};
    CalendarExporter::exportToCalendar(&map, QStringLiteral("House"));
    EXPECT_EQ(dialogs.titles, QStringList {localized("action_export_to_calendar")});
    const QStringList calendars = collections(eventsRoot());
    ASSERT_EQ(calendars.size(), 1);
    const QMap<QString, QByteArray> items = itemsOf(QDir(eventsRoot()).filePath(calendars.first()));
    ASSERT_EQ(items.keys(), QStringList {QStringLiteral("paint.ics")});
    const QByteArray event = items.first();
    EXPECT_TRUE(event.contains("\r\nBEGIN:VEVENT\r\nUID:paint\r\n"));
    EXPECT_TRUE(event.contains("\r\nDTSTART;VALUE=DATE-TIME:20270402T090000\r\n"));
    // Notes: the ancestors, each on one line.
    EXPECT_TRUE(event.contains("\r\nDESCRIPTION:Home - Kitchen and hall\r\n"));
    // The alarm is at noon on the day before: 12 hours to midnight plus 9 to the event's start
    // make 21.
    EXPECT_TRUE(event.contains("\r\nTRIGGER:-P0DT21H\r\n"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  CalendarExportOptionsViewController::EventTimeDefaultsKey),
              19);
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.first()->state(), 0u);
    // The folder it went to follows.
    EXPECT_TRUE(feedback.shown.first()->message().startsWith(
        QStringLiteral("1 event was added to a new calendar.")))
        << feedback.shown.first()->message().toStdString();

    // Cancelled panel: nothing.
    CalendarExporter::exportToCalendar(&map, QStringLiteral("House"));
    // The only script was used up by the first export, so the second panel counts as cancelled: no
    // second calendar and no further banner.
    EXPECT_EQ(collections(eventsRoot()).size(), 1);
    EXPECT_EQ(feedback.shown.size(), 1);
}

TEST_F(CalendarExporterTest, NothingToExportOrNoFolderMakesNoCollection)
{
    // An invalid date takes away the only one in the map.
    paint->setDate(QDateTime());
    CalendarExportOptions options;
    options.mindMap = &map;
    options.title = QStringLiteral("House");
    // Failure is a null string, which isNull tells apart from an empty one. The call skips the
    // panel, so the options are filled in by hand.
    EXPECT_TRUE(CalendarExporter::instance().doAddCalendarEvents(options).isNull());
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.last()->message(), localized("calendar_export_error_no_dates_found"));
    EXPECT_EQ(feedback.shown.last()->state(), 2u);

    MindMap empty;
    addTheme(empty, QStringLiteral("Nothing"));
    EXPECT_TRUE(CalendarExporter::instance().doAddReminders(&empty, QStringLiteral("N")).isNull());
    EXPECT_EQ(feedback.shown.last()->message(),
              localized("reminder_export_error_no_checkboxes_found"));
    EXPECT_TRUE(collections(eventsRoot()).isEmpty());
    EXPECT_TRUE(collections(remindersRoot()).isEmpty());

    // A root that cannot be made: the permission message, no question asked.
    QFile blocker(root.filePath(QStringLiteral("file")));
    // Opening for writing creates a plain file. A folder cannot be made below it, so the root set
    // next is bound to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults::standardUserDefaults().setString(blocker.fileName() + QStringLiteral("/tasks"),
                                                   QString::fromLatin1(RemindersFolderDefaultsKey));
    CalendarExporter::exportToReminders(&map, QStringLiteral("House"));
    // The folder is tried before the user is asked; the alert would have been recorded here
    // otherwise.
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_EQ(feedback.shown.last()->title(), localized("action_export_to_reminders"));
    EXPECT_EQ(feedback.shown.last()->state(), 2u);
    // One banner for each of the three failed exports: no dates, no checkboxes, no folder.
    EXPECT_EQ(feedback.shown.size(), 3);
}

TEST_F(CalendarExporterTest, TheBannerCountsWhatWasStored)
{
    // A second topic with the GUID of "Buy paint" (a store keeps one item per identifier), and a
    // date no calendar can hold.
    MindMapNode *again = addChild(map, theme, QStringLiteral("Buy paint again"));
    again->setGuid(QStringLiteral("paint"));
    // A date of its own, so the two topics with one GUID would be two different events if both
    // were kept.
    again->setDate(QDate(2027, 5, 1).startOfDay());
    MindMapNode *far = addChild(map, theme, QStringLiteral("Far off"));
    far->setGuid(QStringLiteral("far"));
    far->setDate(QDate(9999999, 1, 1).startOfDay());
    CalendarExportOptions options;
    options.mindMap = &map;
    options.title = QStringLiteral("House");
    options.allDayEvent = true;
    const QString folder = CalendarExporter::instance().doAddCalendarEvents(options);
    ASSERT_FALSE(folder.isEmpty());
    const QMap<QString, QByteArray> items = itemsOf(folder);
    // Three dated topics, one file: the twin shares the identifier and "Far off" cannot be
    // written.
    ASSERT_EQ(items.keys(), QStringList {QStringLiteral("paint.ics")});
    // The first topic's event stays.
    EXPECT_TRUE(items.first().contains("\r\nSUMMARY:Buy paint\r\n"));
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.last()->state(), 0u);
    // One event added and one date left out. The twin appears in neither number: only the date
    // that cannot be held is reported.
    EXPECT_EQ(feedback.shown.last()->message(),
              localized("export_to_calendar_one_event_added") + QLatin1Char(' ')
                  + localized("calendar_export_one_date_left_out") + QLatin1Char(' ')
                  + localizedFormat(QStringLiteral("calendar_store_location_folder"), {folder}));

    // The same for reminders.
    MindMapNode *twin = addChild(map, theme, QStringLiteral("Call the painter twice"));
    twin->setGuid(QStringLiteral("t-open"));
    twin->setCheckboxMode(1);
    const QString list = CalendarExporter::instance().doAddReminders(&map, QStringLiteral("Jobs"));
    ASSERT_FALSE(list.isEmpty());
    // Still "t-open", "t/done" and "t-bar"; the twin of "t-open" adds no file and is not counted
    // in the banner.
    EXPECT_EQ(itemsOf(list).size(), 3);
    EXPECT_TRUE(feedback.shown.last()->message().startsWith(localizedFormat(
        QStringLiteral("export_to_reminders_number_of_reminders_added"), {QStringLiteral("3")})));

    // Only dates no calendar can hold: that is the message, and no calendar is made.
    paint->setDate(QDateTime());
    // With both "paint" topics undated, "Far off" is the only date left, so the export has nothing
    // it can store.
    again->setDate(QDateTime());
    EXPECT_TRUE(CalendarExporter::instance().doAddCalendarEvents(options).isNull());
    EXPECT_EQ(feedback.shown.last()->state(), 2u);
    EXPECT_EQ(feedback.shown.last()->message(), localized("calendar_export_one_date_left_out"));
    // The one calendar is that of the successful export above.
    EXPECT_EQ(collections(eventsRoot()).size(), 1);
}

TEST(CalendarExporterNoteTest, NotesNameTheAncestorsFromTheTheme)
{
    MindMap map;
    MindMapNode *theme = addTheme(map, QStringLiteral("Trip"));
    // The line break must come out as a space in the note of the topic below.
    MindMapNode *day = addChild(map, theme, QStringLiteral("Day\n1"));
    MindMapNode *stop = addChild(map, day, QStringLiteral("Museum"));
    // The theme has no ancestors, and its note is null, not just empty.
    EXPECT_TRUE(CalendarExporter::getReminderNote(theme).isNull());
    EXPECT_EQ(CalendarExporter::getReminderNote(day), QStringLiteral("Trip"));
    // The ancestors run from the theme down to the parent; the topic's own title is not part of
    // its note.
    EXPECT_EQ(CalendarExporter::getReminderNote(stop), QStringLiteral("Trip - Day 1"));
}
