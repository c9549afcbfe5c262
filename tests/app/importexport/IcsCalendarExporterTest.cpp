/*
 * Checks the export of dated topics to an iCalendar file at three levels: the text helpers for
 * escaping and folding, the event lines and file data made from an options record, and the whole
 * command with its save panel. The fixture builds one small map with three dated topics, and many
 * expected counts of 3 rest on it. Messages to the user are caught by a recording delegate, and
 * the panel is answered by a script. The options view is tested alone too, with its stored choices
 * and its hour labels.
 */
#include "app/importexport/IcsCalendarExporter.h"

#include "app/ScriptedPresenters.h"
#include "app/importexport/CalendarExportOptionsViewController.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Without the environment variable the name is resolved against the working directory, and the
// test then stops where it opens the file.
QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("ORVELLA_FIXTURES")).filePath(name);
}

// Hides the time of the export so that files made at different moments can be compared. Only the
// form of eight digits, T, six digits and Z is masked; a stamp written otherwise stays and fails
// the comparison.
QByteArray maskedStamps(QByteArray data)
{
    static const QRegularExpression stamp(QStringLiteral("DTSTAMP:[0-9]{8}T[0-9]{6}Z"));
    return QString::fromUtf8(data).replace(stamp, QStringLiteral("DTSTAMP:MASKED")).toUtf8();
}

// A theme without a date and dated topics whose texts need escaping, line-break rules and folding.
class IcsCalendarExporterTest : public ::testing::Test
{
protected:
    IcsCalendarExporterTest()
    {
        // The feedback center outlives each test while the delegate is a member of the fixture, so
        // the destructor has to take it back before the member goes.
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        // Removes the choices stored by an earlier test, since the options view starts from them.
        for (const QString &key : {CalendarExportOptionsViewController::EventTimeDefaultsKey,
                                   CalendarExportOptionsViewController::ReminderDaysDefaultsKey})
            UserDefaults::standardUserDefaults().removeObjectForKey(key);
        theme = addTheme(map, QStringLiteral("Launch"));
        theme->setGuid(QStringLiteral("theme"));
        // The offsets 0, 1 and 31 give March 5, March 6 and April 5, so one event lies beyond the
        // end of the month.
        const QDate day(2027, 3, 5);
        auto dated = [&](const QString &text, const QString &guid, int offset) {
            MindMapNode *topic = addChild(map, theme, text);
            topic->setGuid(guid);
            // Midnight in local time, so the calendar day is the same in whatever time zone the
            // tests run.
            topic->setDate(day.addDays(offset).startOfDay());
            return topic;
        };
        // The guid holds a comma and a semicolon as well, so the identifier of the event meets the
        // escaping rules just as the text does.
        kickOff = dated(QStringLiteral("Kick-off, phase 1; budget\\2"), QStringLiteral("a,b;c"), 0);
        // Holds each kind of line break the exporter has to know (CR LF, a lone CR, U+2028,
        // U+2029), then a tab and a control character.
        dated(QStringLiteral("Review\r\nslides\rand\u2028notes\u2029done\tnow\x01"),
              QStringLiteral("ev-2"), 1);
        // Long, with characters of two, three and four bytes in UTF-8, so folding by bytes could
        // cut through one of them.
        dated(QStringLiteral("Überprüfung der Lieferkette für Q3 – Termine, Zuständigkeiten und "
                             "Eskalationswege 🚚"),
              QStringLiteral("ev-3"), 31);
        // Has no date, like the theme itself: both are passed over in silence and do not count as
        // dates left out.
        addChild(map, theme, QStringLiteral("Undated"));
    }
    ~IcsCalendarExporterTest() override { FeedbackCenter::feedbackCenter().setDelegate(nullptr); }

    CalendarExportOptions options(bool allDay, qint64 eventTime, qint64 reminderDays) const
    {
        CalendarExportOptions record;
        // The record wants a pointer to a changeable map while this method is const. That the
        // export leaves the map unmodified is checked in the golden file test.
        record.mindMap = const_cast<MindMap *>(&map);
        // The line break and the semicolon make the title of the calendar go through the text
        // rules too.
        record.title = QStringLiteral("Launch plan\n2027; v2");
        record.allDayEvent = allDay;
        record.eventTime = eventTime;
        record.reminderDays = reminderDays;
        return record;
    }

    MindMap map;
    // Both point at nodes of the map above and must not be used beyond its life.
    MindMapNode *theme = nullptr;
    MindMapNode *kickOff = nullptr;
    RecordingFeedbackDelegate feedback;
};

// Runs the save panel with a script that sets the accessory's choices and answers a path.
class AccessoryFilePanelPresenter : public ScriptedFilePanelPresenter
{
public:
    // The script runs before the base class answers, so the choices are already set in the
    // accessory when the exporter goes on with the returned path.
    QStringList runPanel(const FilePanelRequest &request, QWidget *parent) override
    {
        if (script)
            script(static_cast<CalendarExportOptionsViewController *>(request.accessoryView));
        return ScriptedFilePanelPresenter::runPanel(request, parent);
    }
    // May be empty; the panel is then answered with the accessory as it stands.
    std::function<void(CalendarExportOptionsViewController *)> script;
};

} // namespace

TEST_F(IcsCalendarExporterTest, FilesMatchTheGoldenFilesWithTheStampMasked)
{
    struct Case
    {
        const char *golden;
        bool allDay;
        qint64 eventTime;
        qint64 reminderDays;
    };
    for (const Case &c : {Case {"calendar/timed-alarm.ics", false, 9, 1},
                          Case {"calendar/all-day.ics", true, 0, 0}}) {
        SCOPED_TRACE(c.golden);
        const QByteArray data = IcsCalendarExporter::instance().doExportToIcs(
            options(c.allDay, c.eventTime, c.reminderDays));
        // Opened without text mode, so the line ends are compared byte for byte on every platform.
        QFile golden(fixture(QString::fromLatin1(c.golden)));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(maskedStamps(data).toStdString(), maskedStamps(golden.readAll()).toStdString());
        // One stamp for the whole file, in UTC.
        static const QRegularExpression stamp(QStringLiteral("DTSTAMP:([0-9]{8}T[0-9]{6}Z)"));
        // A set keeps different stamps only, so size 1 means that all events share one; no stamp
        // at all would give 0 and fail too.
        QSet<QString> stamps;
        for (auto it = stamp.globalMatch(QString::fromUtf8(data)); it.hasNext();)
            stamps.insert(it.next().captured(1));
        EXPECT_EQ(stamps.size(), 1);
    }
    EXPECT_TRUE(feedback.shown.isEmpty());
    EXPECT_FALSE(map.modified());
}

// The trigger is counted back from the start of the event to noon, the given number of days
// earlier. Start 9:00 and one day: 24 - 12 + 9 = 21 hours, P0DT21H. Start 15:00 and two days: 48 +
// 3 = 51 hours, P2DT3H. All day and seven days: 168 - 12 = 156 hours, P6DT12H. Zero days means no
// alarm.
TEST_F(IcsCalendarExporterTest, AlarmsFireAtNoonBeforeTheEventsDay)
{
    struct Case
    {
        bool allDay;
        qint64 eventTime;
        qint64 reminderDays;
        // Null where no alarm may be present.
        const char *trigger;
        // One hour after the start; null for all-day events, which are known by their own marker
        // line instead.
        const char *end;
    };
    for (const Case &c :
         {Case {false, 9, 1, "TRIGGER:-P0DT21H", "DTEND;VALUE=DATE-TIME:20270305T100000"},
          Case {false, 15, 2, "TRIGGER:-P2DT3H", "DTEND;VALUE=DATE-TIME:20270305T160000"},
          Case {true, 0, 7, "TRIGGER:-P6DT12H", nullptr},
          Case {false, 21, 0, nullptr, "DTEND;VALUE=DATE-TIME:20270305T220000"}}) {
        SCOPED_TRACE(c.eventTime);
        // The lines come before folding, so contains() can compare whole lines. The stamp is
        // passed in, which makes the result independent of the clock.
        const QList<QStringList> events = IcsCalendarExporter::instance().eventLines(
            options(c.allDay, c.eventTime, c.reminderDays), QStringLiteral("20270101T000000Z"));
        ASSERT_EQ(events.size(), 3);
        const QStringList &first = events.first();
        EXPECT_EQ(first.contains(QStringLiteral("BEGIN:VALARM")), c.trigger != nullptr);
        if (c.trigger) {
            EXPECT_TRUE(first.contains(QString::fromLatin1(c.trigger)))
                << first.join(u'|').toStdString();
        }
        if (c.end)
            EXPECT_TRUE(first.contains(QString::fromLatin1(c.end)));
        else
            EXPECT_TRUE(first.contains(QStringLiteral("X-MICROSOFT-CDO-ALLDAYEVENT:TRUE")));
    }
}

TEST_F(IcsCalendarExporterTest, TextsAreEscapedAndLinesFoldedOnCharacters)
{
    // CR LF counts as one break and gives a single \n, as does each of the other breaks; the tab
    // is dropped without leaving a blank.
    EXPECT_EQ(IcsCalendarExporter::escapeParam(QStringLiteral("a,b;c\\d\r\ne\rf\u2028g\u2029h\ti")),
              QStringLiteral("a\\,b\\;c\\\\d\\ne\\nf\\ng\\nhi"));
    // Here a break becomes one blank instead, again only one for CR LF, and the delete character
    // is removed.
    EXPECT_EQ(IcsCalendarExporter::singleLineTitle(QStringLiteral("a\r\nb\nc\u2029d\x7f")),
              QStringLiteral("a b c d"));
    EXPECT_EQ(IcsCalendarExporter::escapeParam(QString()), QString());

    // 8 + 72 = 80 characters. The first piece takes 71, and the remaining 9 follow the blank that
    // marks a continued line.
    const QString line80 = QStringLiteral("SUMMARY:") + QString(72, QLatin1Char('x'));
    const QList<QByteArray> folded = IcsCalendarExporter::wrapBuffer({line80});
    ASSERT_EQ(folded.size(), 2);
    EXPECT_EQ(folded.at(0).size(), 71);
    EXPECT_EQ(folded.at(1), QByteArray(" ") + QByteArray(9, 'x'));
    // A line of 75 stays whole although longer ones are cut at 71: the length that starts folding
    // is not the length of the pieces.
    EXPECT_EQ(IcsCalendarExporter::wrapBuffer({QString(75, QLatin1Char('y'))}).size(), 1);

    // Multi-byte characters stay whole; no piece passes 76 bytes.
    const QString wide = QStringLiteral("DESCRIPTION:") + QString(40, QChar(0x00fc))
        + QString::fromUtf8("🚚🚚🚚") + QString(40, QChar(0x20ac));
    const QList<QByteArray> pieces = IcsCalendarExporter::wrapBuffer({wide});
    ASSERT_GT(pieces.size(), 2);
    QByteArray joined;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Later pieces begin with the fold blank, which is not part of the text. Cutting off one
        // byte also tests it: were it missing, a real byte would be lost from the joined text.
        const QByteArray piece = i == 0 ? pieces.at(i) : pieces.at(i).mid(1);
        EXPECT_LE(pieces.at(i).size(), 76);
        // A character cut in two would decode to replacement characters and not turn back into the
        // same bytes.
        EXPECT_EQ(QString::fromUtf8(piece).toUtf8(), piece) << i;
        joined += piece;
    }
    EXPECT_EQ(QString::fromUtf8(joined), wide);
}

TEST_F(IcsCalendarExporterTest, NothingDatedWritesNothingAndSaysSo)
{
    // The selection holds a label, not a topic.
    ModelTestAccess::appendToSelection(map, addFake(kickOff, ElementTypeText));
    // The record points to the map instead of holding a selection, so the same record serves again
    // below after the selection has changed.
    CalendarExportOptions record = options(true, 0, 0);
    record.selectionOnly = true;
    // Null, not merely empty, is the sign that there is nothing to write; the reason goes to the
    // user as feedback with state 2.
    EXPECT_TRUE(IcsCalendarExporter::instance().doExportToIcs(record).isNull());
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.first()->state(), 2u);
    EXPECT_EQ(feedback.shown.first()->message(), localized("calendar_export_error_no_dates_found"));

    // Only the selected topics themselves.
    map.dropSelection();
    map.setSelectedNode(kickOff);
    const QByteArray one = IcsCalendarExporter::instance().doExportToIcs(record);
    EXPECT_EQ(one.count("BEGIN:VEVENT"), 1);
}

// Calls the command three times: a path that works, a path in a folder that does not exist, and a
// panel with no answer left, which counts as cancelled.
TEST_F(IcsCalendarExporterTest, TheCommandWritesTheChosenFileOrShowsTheFailure)
{
    QTemporaryDir folder;
    AccessoryFilePanelPresenter panels;
    panels.script = [](CalendarExportOptionsViewController *view) {
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->rangeSelectionRadio()->isEnabled());
        // The items are chosen by their data and not by their position: 19 stands for the hour 9
        // and 1 for one day.
        view->timePopup()->setCurrentIndex(view->timePopup()->findData(19));
        view->remindersPopup()->setCurrentIndex(view->remindersPopup()->findData(1));
    };
    // Needed before the command runs, since the script expects the choice of the selection to be
    // enabled. The range itself stays on the whole map, hence three events below.
    map.setSelectedNode(kickOff);
    const QString target = folder.filePath(QStringLiteral("plan.ics"));
    // One answer is used up per panel, in this order.
    panels.answers = {{target}, {folder.filePath(QStringLiteral("missing/plan.ics"))}};
    IcsCalendarExporter::exportToIcs(&map, QStringLiteral("Plan: a/b"), nullptr, folder.path());
    ASSERT_EQ(panels.requests.size(), 1);
    // The colon and the slash are dropped from the suggested name, without a blank in their place.
    EXPECT_EQ(panels.requests.first().fileName, QStringLiteral("Plan ab.ics"));
    EXPECT_EQ(panels.requests.first().directory, folder.path());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray data = written.readAll();
    EXPECT_EQ(data.count("BEGIN:VEVENT"), 3);
    // The CR LF is part of the search, so the line ends of the written file are checked as well.
    EXPECT_TRUE(data.contains("DTSTART;VALUE=DATE-TIME:20270305T090000\r\n"));
    EXPECT_TRUE(data.contains("TRIGGER:-P0DT21H\r\n"));
    // The choices are kept for the next export.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  CalendarExportOptionsViewController::EventTimeDefaultsKey),
              19);
    EXPECT_TRUE(feedback.shown.isEmpty());

    // A file that cannot be written is reported in the banner.
    panels.script = nullptr;
    // Uses the second answer. The folder is not created to make the write succeed, as the check on
    // "missing" shows.
    IcsCalendarExporter::exportToIcs(&map, QStringLiteral("Plan"));
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.first()->title(), localized("action_export_to_ics"));
    EXPECT_EQ(feedback.shown.first()->state(), 2u);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));

    // Cancelled: nothing.
    IcsCalendarExporter::exportToIcs(&map, QStringLiteral("Plan"));
    // Still the one message from the failed write: cancelling is no error and shows none.
    EXPECT_EQ(feedback.shown.size(), 1);
}

TEST_F(IcsCalendarExporterTest, OptionsViewOffersAllDayAndNoAlertUntilChosen)
{
    {
        // The argument tells whether there is a selection; without one, that range cannot be
        // chosen.
        CalendarExportOptionsViewController view(false);
        EXPECT_TRUE(view.allDayEvent());
        EXPECT_EQ(view.eventTime(), 0);
        EXPECT_EQ(view.reminderDays(), 0);
        EXPECT_FALSE(view.selectionOnly());
        EXPECT_TRUE(view.rangeMindMapRadio()->isChecked());
        EXPECT_FALSE(view.rangeSelectionRadio()->isEnabled());
        EXPECT_EQ(view.timePopup()->count(), 11);
        EXPECT_EQ(view.remindersPopup()->count(), 4);
        view.timePopup()->setCurrentIndex(view.timePopup()->findData(19));
        // The last of the four items, seven days.
        view.remindersPopup()->setCurrentIndex(3);
        EXPECT_FALSE(view.allDayEvent());
        EXPECT_EQ(view.eventTime(), 9);
        EXPECT_EQ(view.reminderDays(), 7);
        // Changing the popups alone is not what stores the choices; the view below reads back what
        // this call has kept.
        view.commitSelectedSettings();
    }
    // What is stored is the data of the item, 19, and not the hour 9 that eventTime() returns. The
    // days are stored as they are.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  CalendarExportOptionsViewController::EventTimeDefaultsKey),
              19);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  CalendarExportOptionsViewController::ReminderDaysDefaultsKey),
              7);
    CalendarExportOptionsViewController again(true);
    EXPECT_EQ(again.eventTime(), 9);
    EXPECT_EQ(again.reminderDays(), 7);
    EXPECT_TRUE(again.rangeSelectionRadio()->isEnabled());
    // A stored value no item has falls back to the first item.
    UserDefaults::standardUserDefaults().setInteger(
        5, CalendarExportOptionsViewController::ReminderDaysDefaultsKey);
    UserDefaults::standardUserDefaults().setInteger(
        11, CalendarExportOptionsViewController::EventTimeDefaultsKey);
    CalendarExportOptionsViewController unknown(true);
    EXPECT_EQ(unknown.reminderDays(), 0);
    EXPECT_TRUE(unknown.allDayEvent());
}

TEST_F(IcsCalendarExporterTest, OptionsViewShowsHoursWithoutSeconds)
{
    // The C locale's short time form has seconds; the others show the user's own clock.
    const struct
    {
        QLocale locale;
        const char *nine;
        const char *last;
    } cases[] = {
        {QLocale::c(), "09:00", "21:00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "9:00\u202fAM", "9:00\u202fPM"},
        {QLocale(QLocale::German, QLocale::Germany), "09:00", "21:00"},
    };
    // A copy of the default locale, to be put back at the end.
    const QLocale saved;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before the view is made, so that its labels are built for this locale.
        QLocale::setDefault(c.locale);
        CalendarExportOptionsViewController view(false);
        QComboBox *times = view.timePopup();
        EXPECT_EQ(times->itemText(0), localized("calendar_all_day_event"));
        // Whatever the locale's own space before AM.
        EXPECT_EQ(times->itemText(times->findData(19)).replace(QChar(0x20), QChar(0x202f)),
                  QString::fromUtf8(c.nine));
        EXPECT_EQ(times->itemText(times->count() - 1).replace(QChar(0x20), QChar(0x202f)),
                  QString::fromUtf8(c.last));
    }
    // The default applies to the whole process and would change later tests. The loop only uses
    // EXPECT, so a failed check does not skip this line.
    QLocale::setDefault(saved);
}

TEST_F(IcsCalendarExporterTest, DatesWithoutACalendarFormAreLeftOutAndSaidSo)
{
    // Years of more than four digits and years before the first have no iCalendar date.
    MindMapNode *far = addChild(map, theme, QStringLiteral("Far"));
    far->setDate(QDate(9999999, 1, 1).startOfDay());
    MindMapNode *old = addChild(map, theme, QStringLiteral("Old"));
    old->setDate(QDate(-5, 1, 1).startOfDay());
    // Starts at a value no count can have, so a call that never sets it would be noticed.
    qsizetype leftOut = -1;
    const QList<QStringList> events = IcsCalendarExporter::instance().eventLines(
        options(true, 0, 0), QStringLiteral("20270101T000000Z"), {}, &leftOut);
    EXPECT_EQ(events.size(), 3);
    // Only dates that cannot be written are counted; the undated topic and the theme are not.
    EXPECT_EQ(leftOut, 2);
    const QByteArray data = IcsCalendarExporter::instance().doExportToIcs(options(true, 0, 0));
    EXPECT_EQ(data.count("BEGIN:VEVENT"), 3);
    EXPECT_FALSE(data.contains("SUMMARY:Far"));
    // The file is still written with the other three events, so this message comes along with a
    // result and not instead of one.
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.last()->message(), IcsCalendarExporter::leftOutMessage(2));

    // Nothing else dated: the message says why nothing was written.
    for (MindMapNode *topic : theme->children()) {
        // Clears the date of "Old" too, so exactly one date without a calendar form remains and
        // the message for a single one is due.
        if (topic != far)
            topic->setDate(QDateTime());
    }
    EXPECT_TRUE(IcsCalendarExporter::instance().doExportToIcs(options(true, 0, 0)).isNull());
    EXPECT_EQ(feedback.shown.last()->state(), 2u);
    // The reason given is the date left out, not the general message that no dates were found.
    EXPECT_EQ(feedback.shown.last()->message(), localized("calendar_export_one_date_left_out"));
}
