// The exports into the desktop's calendar store, Evolution Data Server, read back through its own
// library. Each test runs again in a child of dbus-run-session with a home of its own, so that
// the store it starts is private to the test and goes with it.

#include "app/importexport/CalendarExporter.h"

#include "core/model/FeedbackCenter.h"
#include "core/model/ModelFakes.h"
#include "core/model/ServiceFakes.h"
#include "platform/foundation/Localized.h"
#include "platform/system/EvolutionCalendarStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <csignal>

#include <gtest/gtest.h>

#undef signals
#undef slots
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

namespace {

// The environment variable that marks the child process. Without it the child would start a child
// of its own, and so on.
constexpr char PrivateBusFlag[] = "ORVELLA_TEST_SESSION_BUS";

// In the child on the private bus: true, the test goes on. In the parent: runs the current test
// in the child and takes over its outcome (failures as failures, a skip as `skipReason`).
bool onPrivateSessionBus(QString *skipReason)
{
    // Decided by the variable alone: with it set by hand, the test runs directly on whatever
    // session bus and home the shell has.
    if (!qEnvironmentVariableIsEmpty(PrivateBusFlag))
        return true;
    // Names the test that is running, so this has to be called from within a test body.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter
        = QStringLiteral("--gtest_filter=%1.%2")
              .arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()));
    // Removed when this function returns, which is after the child has ended on the normal path.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvella-store-XXXXXX"));
    if (!home.isValid()) {
        ADD_FAILURE() << "no temporary home";
        return false;
    }
    // The store's services inherit the bus's environment: they live in this home only.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited address leads to the user's own session bus; dbus-run-session supplies the
    // private one.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QString::fromLatin1(PrivateBusFlag), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    const std::pair<const char *, const char *> folders[] = {
        {"XDG_CONFIG_HOME", "/config"},
        {"XDG_DATA_HOME", "/data"},
        {"XDG_CACHE_HOME", "/cache"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto &[variable, folder] : folders) {
        const QString path = home.path() + QLatin1String(folder);
        QDir().mkpath(path);
        // The runtime folder has to be accessible to its owner only, as the XDG rules ask; the
        // other three get the same permissions for simplicity of the loop.
        QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(variable), path);
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    // One stream for the test output and the libraries' warnings, so a failure below can show both
    // in the order they came.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again, limited to the current test by the filter.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QCoreApplication::applicationFilePath(), filter});
    // A missing tool is a reason to skip, not a failure of the export.
    if (!child.waitForStarted()) {
        *skipReason = QStringLiteral("dbus-run-session cannot start (package dbus-daemon): ")
            + child.errorString();
        return false;
    }
    // Five minutes, well above the two minutes a single wait for banners may take inside the
    // child.
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the test on the private bus did not end";
        return false;
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Covers a crash as well as failed expectations; the child's whole output becomes the parent's
    // failure message.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << "on the private bus:\n" << output.toStdString();
        return false;
    }
    // A skipped test also exits with 0, so the printed marker is the only sign of it. The reason
    // is the line after the first "Skipped": from "Skipped\nno registry\n..." the two sections cut
    // out "no registry".
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
        *skipReason
            = output.section(QStringLiteral("Skipped\n"), 1).section(QLatin1Char('\n'), 0, 0);
    // False even when the child passed: the body has already run there and must not run again in
    // the parent.
    return false;
}

// A macro, because both the return and GTEST_SKIP have to leave the test body itself. It belongs
// at the top of a test, before anything touches the store. The registry check is reached only in
// the child, whose skip message is printed and then picked up by the parent.
#define RUN_ON_PRIVATE_SESSION_BUS()                                                               \
    do {                                                                                           \
        QString skipReason;                                                                        \
        if (!onPrivateSessionBus(&skipReason)) {                                                   \
            if (!skipReason.isEmpty())                                                             \
                GTEST_SKIP() << skipReason.toStdString();                                          \
            return;                                                                                \
        }                                                                                          \
        if (!EvolutionCalendarStore::isAvailable())                                                \
            GTEST_SKIP() << "evolution-data-server's source registry is not on the session bus";   \
    } while (false)

// Deleter for GObject references. unique_ptr does not call it for a null pointer, so a failed call
// can be put into a Ref and tested afterwards.
template<typename T> struct Unref
{
    void operator()(T *object) const { g_object_unref(object); }
};
// Takes over a reference the caller owns. Wrapping a borrowed pointer would release an object that
// still belongs to someone else.
template<typename T> using Ref = std::unique_ptr<T, Unref<T>>;

// Copies a GLib string and frees it, so the argument must be owned by the caller and not used
// again. Null gives a null QString.
QString take(gchar *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// One stored event or to-do, as the store gives it back.
struct StoredItem
{
    QString summary;
    QString notes;
    // iCalendar text: "20270402" for an all-day event, "20270402T090000" with a time.
    QString start;
    bool allDay = false;
    // Same form as the start; empty if the component has no end.
    QString end;
    // Seconds from the start; none without an alarm.
    std::optional<int> alarm;
    bool completed = false;
};

// Takes over the moment and frees it, so a caller has to read whatever else it needs from it
// first.
QString timeText(ECalComponentDateTime *moment)
{
    // To-dos and events may lack a start or end; that becomes an empty text.
    if (!moment)
        return QString();
    const QString text
        = take(i_cal_time_as_ical_string(e_cal_component_datetime_get_value(moment)));
    e_cal_component_datetime_free(moment);
    return text;
}

// Reads one component without taking it over. The getters used here hand out objects of their own,
// which is why each is freed after its text has been copied.
StoredItem storedItem(ECalComponent *component)
{
    StoredItem item;
    if (ECalComponentText *summary = e_cal_component_get_summary(component)) {
        item.summary = QString::fromUtf8(e_cal_component_text_get_value(summary));
        e_cal_component_text_free(summary);
    }
    // A component can carry several descriptions; only the first is read. An empty list is a null
    // pointer, which g_slist_free_full accepts.
    GSList *descriptions = e_cal_component_get_descriptions(component);
    if (descriptions)
        item.notes = QString::fromUtf8(
            e_cal_component_text_get_value(static_cast<ECalComponentText *>(descriptions->data)));
    g_slist_free_full(descriptions, reinterpret_cast<GDestroyNotify>(e_cal_component_text_free));
    if (ECalComponentDateTime *start = e_cal_component_get_dtstart(component)) {
        // Must come before timeText, which frees the moment.
        item.allDay = i_cal_time_is_date(e_cal_component_datetime_get_value(start));
        item.start = timeText(start);
    }
    item.end = timeText(e_cal_component_get_dtend(component));
    GSList *alarms = e_cal_component_get_all_alarms(component);
    // Only the first alarm is looked at, so a second one would go unnoticed here.
    if (alarms) {
        ECalComponentAlarmTrigger *trigger
            = e_cal_component_alarm_get_trigger(static_cast<ECalComponentAlarm *>(alarms->data));
        // An alarm at a fixed time or relative to the end leaves the field without a value, and a
        // comparison with seconds then fails. The trigger belongs to its alarm, so the list is
        // freed only afterwards.
        if (trigger
            && e_cal_component_alarm_trigger_get_kind(trigger)
                == E_CAL_COMPONENT_ALARM_TRIGGER_RELATIVE_START)
            item.alarm = i_cal_duration_as_int(e_cal_component_alarm_trigger_get_duration(trigger));
    }
    g_slist_free_full(alarms, reinterpret_cast<GDestroyNotify>(e_cal_component_alarm_free));
    item.completed = e_cal_component_get_status(component) == I_CAL_STATUS_COMPLETED;
    return item;
}

// The collections of the kind with the title, each with its items ordered by summary.
QList<QList<StoredItem>> storedCollections(const char *extension, const QString &title)
{
    QList<QList<StoredItem>> collections;
    GError *error = nullptr;
    // A new registry for each call, so the answer comes from the store and not from anything the
    // exporter holds.
    Ref<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &error));
    if (!registry) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return collections;
    }
    GList *sources = e_source_registry_list_sources(registry.get(), extension);
    for (GList *link = sources; link; link = link->next) {
        auto *source = static_cast<ESource *>(link->data);
        // Display names need not be unique. Every match is collected, which lets callers check
        // that an export made just one.
        if (QString::fromUtf8(e_source_get_display_name(source)) != title)
            continue;
        // Anything other than the calendar extension is opened as a task list, so only these two
        // kinds can be passed in.
        const bool events = g_strcmp0(extension, E_SOURCE_EXTENSION_CALENDAR) == 0;
        Ref<EClient> client(e_cal_client_connect_sync(
            source, events ? E_CAL_CLIENT_SOURCE_TYPE_EVENTS : E_CAL_CLIENT_SOURCE_TYPE_TASKS,
            guint32(-1), nullptr, &error));
        if (!client) {
            ADD_FAILURE() << error->message;
            // Resets the pointer to null, not just the memory: GLib expects a null error at the
            // next call, and the loop uses this one again.
            g_clear_error(&error);
            continue;
        }
        GSList *components = nullptr;
        // "#t" is the query that matches all components.
        if (!e_cal_client_get_object_list_as_comps_sync(E_CAL_CLIENT(client.get()), "#t",
                                                        &components, nullptr, &error)) {
            ADD_FAILURE() << error->message;
            g_clear_error(&error);
            continue;
        }
        QList<StoredItem> items;
        for (GSList *item = components; item; item = item->next)
            items.append(storedItem(static_cast<ECalComponent *>(item->data)));
        // The items hold copies by now, so the components can go.
        e_util_free_nullable_object_slist(components);
        // The store promises no order; sorting by summary lets tests compare by index.
        std::sort(items.begin(), items.end(),
                  [](const StoredItem &a, const StoredItem &b) { return a.summary < b.summary; });
        collections.append(items);
    }
    g_list_free_full(sources, g_object_unref);
    return collections;
}

// The titles of the store's collections of the kind, read from the registry alone (a stopped
// calendar service cannot answer).
QStringList collectionTitles(const char *extension)
{
    QStringList titles;
    GError *error = nullptr;
    Ref<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &error));
    if (!registry) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return titles;
    }
    GList *sources = e_source_registry_list_sources(registry.get(), extension);
    for (GList *link = sources; link; link = link->next)
        titles.append(
            QString::fromUtf8(e_source_get_display_name(static_cast<ESource *>(link->data))));
    g_list_free_full(sources, g_object_unref);
    return titles;
}

// The processes of the store's calendar services on this private bus: the factory and the
// backends it started.
QList<pid_t> calendarServices()
{
    QList<pid_t> pids;
    GError *error = nullptr;
    // The session bus is the private one here, so the user's own calendar services are not found.
    Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return pids;
    }
    // Null on failure or after five seconds; no error is asked for, and callers treat null as no
    // answer.
    const auto call = [&](const char *method, GVariant *parameters) {
        return g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    };
    GVariant *names = call("ListNames", nullptr);
    if (!names)
        return pids;
    GVariantIter *iter = nullptr;
    g_variant_get(names, "(as)", &iter);
    const gchar *name = nullptr;
    // The name points into the reply's memory, so the reply is released only after the loop.
    while (g_variant_iter_loop(iter, "&s", &name)) {
        const QByteArray service(name);
        // The list also holds other services and the connections' unique names. The source
        // registry does not match either prefix, so it keeps running and collectionTitles still
        // works while these processes are stopped.
        if (!service.startsWith("org.gnome.evolution.dataserver.Calendar")
            && !service.startsWith("org.gnome.evolution.dataserver.Subprocess.Backend.Calendar"))
            continue;
        // A service that left the bus since the list was made gives no process and is passed over.
        if (GVariant *pid = call("GetConnectionUnixProcessID", g_variant_new("(s)", name))) {
            guint32 value = 0;
            g_variant_get(pid, "(u)", &value);
            g_variant_unref(pid);
            // A process can own several matching names; it is listed once so that it is signalled
            // once.
            if (!pids.contains(pid_t(value)))
                pids.append(pid_t(value));
        }
    }
    g_variant_iter_free(iter);
    g_variant_unref(names);
    return pids;
}

// Stops the processes, as a hung service; they go on when the test ends.
class StoppedServices
{
public:
    explicit StoppedServices(const QList<pid_t> &pids)
        : m_pids(pids)
    {
        // A stopped process keeps its bus connection and its names, so callers get silence and not
        // an error.
        for (pid_t pid : m_pids)
            ::kill(pid, SIGSTOP);
    }
    ~StoppedServices()
    {
        // Runs on an early return from a failed ASSERT too, so no service stays stopped.
        for (pid_t pid : m_pids)
            ::kill(pid, SIGCONT);
    }
    // A copy would resume the processes as soon as it went out of scope, while the original still
    // counts on them being stopped.
    StoppedServices(const StoppedServices &) = delete;
    StoppedServices &operator=(const StoppedServices &) = delete;

private:
    QList<pid_t> m_pids;
};

// The call time-out is shared by the whole process. The scope restores the earlier value however
// the test ends, so it has to outlive the export it is meant for.
class CallTimeoutScope
{
public:
    // The old value is read in the initializer, before the body replaces it.
    explicit CallTimeoutScope(std::chrono::milliseconds timeout)
        : m_saved(EvolutionCalendarStore::callTimeout())
    {
        EvolutionCalendarStore::setCallTimeout(timeout);
    }
    ~CallTimeoutScope() { EvolutionCalendarStore::setCallTimeout(m_saved); }
    CallTimeoutScope(const CallTimeoutScope &) = delete;
    CallTimeoutScope &operator=(const CallTimeoutScope &) = delete;

private:
    std::chrono::milliseconds m_saved;
};

// The banners of exports that the store finishes beside the test's thread.
bool waitForBanners(const RecordingFeedbackDelegate &feedback, qsizetype count)
{
    // The recorded banners only grow when this thread handles its events, so sleeping here would
    // wait in vain. Two minutes is the upper limit; the loop ends as soon as the count is reached.
    QDeadlineTimer deadline(120000);
    while (feedback.shown.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The count is the total since the test began, not the number of new banners. A caller that
    // has already seen one asks for two.
    return feedback.shown.size() >= count;
}

// Waits until the store lists a calendar of the title, which an export makes first.
bool waitForCalendar(const QString &title)
{
    QDeadlineTimer made(10000);
    // Each round asks the registry afresh, which works even with the calendar services stopped.
    while (!collectionTitles(E_SOURCE_EXTENSION_CALENDAR).contains(title) && !made.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asks once more, so a calendar that appeared just as the time ran out still counts.
    return collectionTitles(E_SOURCE_EXTENSION_CALENDAR).contains(title);
}

// "Home" (dated) > "Kitchen" (dated) > "Buy paint" (dated), and "Call the painter", ticked.
class DesktopCalendarStoreTest : public ::testing::Test
{
protected:
    // Runs in the parent as well as in the child, and so must not touch the store.
    DesktopCalendarStoreTest()
    {
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        theme = addTheme(map, QStringLiteral("Home"));
        theme->setGuid(QStringLiteral("home"));
        // A dated theme gives an event without ancestors, whose notes have to be empty.
        theme->setDate(QDate(2027, 4, 1).startOfDay());
        MindMapNode *kitchen = addChild(map, theme, QStringLiteral("Kitchen"));
        kitchen->setGuid(QStringLiteral("kitchen"));
        kitchen->setDate(QDate(2027, 4, 2).startOfDay());
        MindMapNode *paint = addChild(map, kitchen, QStringLiteral("Buy paint"));
        paint->setGuid(QStringLiteral("paint"));
        paint->setDate(QDate(2027, 4, 3).startOfDay());
        MindMapNode *call = addChild(map, theme, QStringLiteral("Call the painter"));
        call->setGuid(QStringLiteral("call"));
        call->setCheckboxMode(1);
        // 100 on a checkbox is what has to arrive in the store as completed.
        call->setProgress(100);
    }
    ~DesktopCalendarStoreTest() override { FeedbackCenter::feedbackCenter().setDelegate(nullptr); }

    // A first export, "Started", which starts the calendar services.
    void exportStartingTheServices(CalendarExportOptions &options)
    {
        // Changes the caller's options, so the test has to set a new title before its next export.
        // Map and all-day choice are the caller's to fill in beforehand.
        options.title = QStringLiteral("Started");
        CalendarExporter::instance().doAddCalendarEvents(options);
        // Expects to be the first export of the test, as it waits for a total of one banner. A
        // failed ASSERT leaves only this method, so tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitForBanners(feedback, 1));
        ASSERT_EQ(feedback.shown.last()->state(), 0u)
            << feedback.shown.last()->message().toStdString();
    }

    MindMap map;
    MindMapNode *theme = nullptr;
    RecordingFeedbackDelegate feedback;
};

} // namespace

TEST_F(DesktopCalendarStoreTest, ExportsBecomeNewCollectionsOfTheStore)
{
    RUN_ON_PRIVATE_SESSION_BUS();
    // The alarm fires at noon, the given days before the event's day.
    struct Case
    {
        const char *title;
        bool allDay;
        qint64 eventTime;
        qint64 reminderDays;
        // Start and end are suffixes to the event's day; they are empty for an all-day event,
        // which has no time part.
        const char *startTime;
        const char *endTime;
        std::optional<int> alarmSeconds;
    };
    // Seconds from the start to noon, the given days before. "All day" starts at midnight: 48 - 12
    // = 36 hours. "Nine": 24 - 12 + 9 = 21. "Late": 168 - 12 + 21 = 177, written as 7 * 24 + 9.
    // Zero days mean no alarm, and timed events last one hour.
    const Case cases[] = {
        {"All day", true, 0, 2, "", "", -36 * 3600},
        {"Nine", false, 9, 1, "T090000", "T100000", -21 * 3600},
        {"Late", false, 21, 7, "T210000", "T220000", -(7 * 24 + 9) * 3600},
        {"Quiet", false, 0, 0, "T000000", "T010000", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        CalendarExportOptions options;
        options.mindMap = &map;
        options.title = QString::fromLatin1(c.title);
        options.allDayEvent = c.allDay;
        options.eventTime = c.eventTime;
        options.reminderDays = c.reminderDays;
        // Banners add up over the cases, so each round waits for one more than it found.
        const qsizetype before = feedback.shown.size();
        // The result is empty because there is no folder to name; how the export went is known
        // only from the banner that follows.
        EXPECT_EQ(CalendarExporter::instance().doAddCalendarEvents(options), QStringLiteral(""));
        ASSERT_TRUE(waitForBanners(feedback, before + 1));
        EXPECT_EQ(feedback.shown.last()->state(), 0u)
            << feedback.shown.last()->message().toStdString();
        // Three dated topics; "Call the painter" has no date. No location is added, unlike an
        // export into a folder.
        EXPECT_EQ(feedback.shown.last()->message(),
                  localizedFormat(QStringLiteral("export_to_calendar_number_of_events_added"),
                                  {QStringLiteral("3")}));

        const QList<QList<StoredItem>> calendars
            = storedCollections(E_SOURCE_EXTENSION_CALENDAR, options.title);
        ASSERT_EQ(calendars.size(), 1);
        const QList<StoredItem> &events = calendars.first();
        ASSERT_EQ(events.size(), 3);
        // In the order of the summaries, as storedCollections sorts them, not in the order of the
        // map.
        const struct
        {
            const char *summary;
            const char *day;
            const char *notes;
        } expected[] = {{"Buy paint", "20270403", "Home - Kitchen"},
                        {"Home", "20270401", ""},
                        {"Kitchen", "20270402", "Home"}};
        for (qsizetype i = 0; i < 3; ++i) {
            const StoredItem &event = events.at(i);
            EXPECT_EQ(event.summary, QLatin1String(expected[i].summary));
            EXPECT_EQ(event.notes, QLatin1String(expected[i].notes));
            EXPECT_EQ(event.allDay, c.allDay);
            EXPECT_EQ(event.start, QLatin1String(expected[i].day) + QLatin1String(c.startTime));
            // For all-day events the end is not compared.
            if (!c.allDay) {
                EXPECT_EQ(event.end, QLatin1String(expected[i].day) + QLatin1String(c.endTime));
            }
            EXPECT_EQ(event.alarm, c.alarmSeconds);
        }
    }

    const qsizetype before = feedback.shown.size();
    EXPECT_EQ(CalendarExporter::instance().doAddReminders(&map, QStringLiteral("House")),
              QStringLiteral(""));
    ASSERT_TRUE(waitForBanners(feedback, before + 1));
    EXPECT_EQ(feedback.shown.last()->state(), 0u);
    const QList<QList<StoredItem>> lists
        = storedCollections(E_SOURCE_EXTENSION_TASK_LIST, QStringLiteral("House"));
    // The ticked checkbox is the only task in the map; the dated topics do not become reminders.
    ASSERT_EQ(lists.size(), 1);
    ASSERT_EQ(lists.first().size(), 1);
    EXPECT_EQ(lists.first().first().summary, QStringLiteral("Call the painter"));
    EXPECT_EQ(lists.first().first().notes, QStringLiteral("Home"));
    EXPECT_TRUE(lists.first().first().completed);
    // Calendars and task lists are kept apart.
    EXPECT_TRUE(storedCollections(E_SOURCE_EXTENSION_CALENDAR, QStringLiteral("House")).isEmpty());
}

// Calls the store directly, without the exporter, so the result and the error are there when the
// call returns.
TEST_F(DesktopCalendarStoreTest, AFailedCreationLeavesNoCollection)
{
    RUN_ON_PRIVATE_SESSION_BUS();
    // A valid item comes first, so the request is not empty of usable data when the second one
    // turns out unreadable.
    const CalendarStoreItem good {
        QStringLiteral("good"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:good\r\nDTSTART;VALUE=DATE:20270401"
        "\r\nSUMMARY:Good\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"};
    const CalendarStoreItem broken {QStringLiteral("broken"), "not a calendar"};
    Error error;
    EXPECT_TRUE(EvolutionCalendarStore::createCollection(CalendarStore::EntityTypeEvent,
                                                         QStringLiteral("Broken"), {good, broken},
                                                         &error)
                    .isNull());
    // The message names the item by its identifier.
    EXPECT_EQ(error.localizedDescription(),
              localizedFormat(QStringLiteral("calendar_store_error_unreadable_item"),
                              {QStringLiteral("broken")}));
    // Neither the good item nor an empty calendar may remain.
    EXPECT_TRUE(storedCollections(E_SOURCE_EXTENSION_CALENDAR, QStringLiteral("Broken")).isEmpty());
}

// Covers a store that keeps its connection but no longer replies.
TEST_F(DesktopCalendarStoreTest, AStoreThatStopsAnsweringEndsTheExportAndLeavesNothing)
{
    RUN_ON_PRIVATE_SESSION_BUS();
    // 1,203 dated topics: requests go to the store in parts of 500.
    for (int i = 0; i < 1200; ++i) {
        MindMapNode *day = addChild(map, theme, QStringLiteral("Day %1").arg(i));
        day->setGuid(QStringLiteral("day-%1").arg(i));
        // GUIDs and dates all differ, so none of the topics is merged with another. With the
        // fixture's three that makes 1,203, sent as 500, 500 and 203.
        day->setDate(QDate(2027, 1, 1).addDays(i).startOfDay());
    }
    CalendarExportOptions options;
    options.mindMap = &map;
    options.allDayEvent = true;
    // Runs under the normal time-out, and has to come first: the services start on demand, and
    // there would be no processes to stop.
    ASSERT_NO_FATAL_FAILURE(exportStartingTheServices(options));
    EXPECT_EQ(feedback.shown.last()->message(),
              localizedFormat(QStringLiteral("export_to_calendar_number_of_events_added"),
                              {QStringLiteral("1203")}));
    const QList<pid_t> services = calendarServices();
    ASSERT_FALSE(services.isEmpty());

    // Stopped, as a hung service: the banner says in words that the store did not answer, within
    // the time-out, and the new calendar goes again.
    CallTimeoutScope timeout(std::chrono::milliseconds(1000));
    options.title = QStringLiteral("Stopped");
    // Declared after the time-out scope, so on leaving the test the services go on first and the
    // time-out is restored last.
    StoppedServices stopped(services);
    QElapsedTimer clock;
    clock.start();
    // Returns while the services are stopped, so the work cannot be happening on this thread.
    EXPECT_EQ(CalendarExporter::instance().doAddCalendarEvents(options), QStringLiteral(""));
    // Quitting waits for the application's thread pool: the export is not in it.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
    ASSERT_TRUE(waitForBanners(feedback, 2));
    // Far more than the one-second time-out, to leave room for further calls and for removing the
    // calendar.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(feedback.shown.last()->state(), 2u);
    EXPECT_EQ(feedback.shown.last()->message(), localized("calendar_store_error_no_answer"));
    // Read while the services are still stopped, so the calendar's removal did not depend on them.
    const QStringList titles = collectionTitles(E_SOURCE_EXTENSION_CALENDAR);
    // Shows that the list was really read: an empty one would make the next check pass for
    // nothing.
    EXPECT_TRUE(titles.contains(QStringLiteral("Started")));
    EXPECT_FALSE(titles.contains(options.title)) << titles.join(u',').toStdString();
}

TEST_F(DesktopCalendarStoreTest, TheBannerCountsWhatTheStoreHolds)
{
    RUN_ON_PRIVATE_SESSION_BUS();
    // A second topic with the GUID of "Kitchen", and a date no calendar can hold.
    MindMapNode *twin = addChild(map, theme, QStringLiteral("Kitchen again"));
    // The store keeps one item per identifier, so this topic must not replace "Kitchen" or add to
    // the count.
    twin->setGuid(QStringLiteral("kitchen"));
    twin->setDate(QDate(2027, 5, 1).startOfDay());
    MindMapNode *far = addChild(map, theme, QStringLiteral("Far off"));
    far->setGuid(QStringLiteral("far"));
    far->setDate(QDate(9999999, 1, 1).startOfDay());
    CalendarExportOptions options;
    options.mindMap = &map;
    options.title = QStringLiteral("Counted");
    options.allDayEvent = true;
    CalendarExporter::instance().doAddCalendarEvents(options);
    ASSERT_TRUE(waitForBanners(feedback, 1));
    EXPECT_EQ(feedback.shown.last()->state(), 0u);
    // Five dated topics: three are stored, one date is reported as left out, and the twin goes
    // unmentioned.
    EXPECT_EQ(feedback.shown.last()->message(),
              localizedFormat(QStringLiteral("export_to_calendar_number_of_events_added"),
                              {QStringLiteral("3")})
                  + QLatin1Char(' ') + localized("calendar_export_one_date_left_out"));
    const QList<QList<StoredItem>> calendars
        = storedCollections(E_SOURCE_EXTENSION_CALENDAR, options.title);
    ASSERT_EQ(calendars.size(), 1);
    ASSERT_EQ(calendars.first().size(), 3);
    // Each stored event has a start, so the date that could not be held was not stored as an event
    // without one.
    for (const StoredItem &event : calendars.first())
        EXPECT_FALSE(event.start.isEmpty()) << event.summary.toStdString();
    // Third after "Buy paint" and "Home". Had the twin replaced the first topic, "Kitchen again"
    // would stand here.
    EXPECT_EQ(calendars.first().at(2).summary, QStringLiteral("Kitchen"));
}

// Covers services that vanish during an export, where the bus reports an error instead of the call
// running into its time-out.
TEST_F(DesktopCalendarStoreTest, AStoreThatGoesAwayIsSaidInWordsAndLeavesNothing)
{
    RUN_ON_PRIVATE_SESSION_BUS();
    CalendarExportOptions options;
    options.mindMap = &map;
    options.allDayEvent = true;
    ASSERT_NO_FATAL_FAILURE(exportStartingTheServices(options));
    const QList<pid_t> services = calendarServices();
    ASSERT_FALSE(services.isEmpty());

    // Held while the export asks them, then killed once its request is on its way: the bus
    // answers in its own words. Parts of 500 go one after another, so requests keep coming.
    for (int i = 0; i < 1200; ++i) {
        // Added only after the first export, which therefore stays small.
        MindMapNode *day = addChild(map, theme, QStringLiteral("Day %1").arg(i));
        day->setGuid(QStringLiteral("day-%1").arg(i));
        day->setDate(QDate(2027, 1, 1).addDays(i).startOfDay());
    }
    // Signals are sent directly, not through StoppedServices, because these processes are not
    // meant to go on afterwards.
    for (pid_t pid : services)
        ::kill(pid, SIGSTOP);
    options.title = QStringLiteral("Killed");
    CalendarExporter::instance().doAddCalendarEvents(options);
    // The calendar is made before its events are sent, so its appearance shows how far the export
    // has come. The result is not checked; the banner below decides.
    waitForCalendar(options.title);
    // Another second of event handling gives the first request time to leave before the services
    // are killed.
    QDeadlineTimer sent(1000);
    while (!sent.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // SIGKILL ends a stopped process too; it need not be resumed first.
    for (pid_t pid : services)
        ::kill(pid, SIGKILL);
    ASSERT_TRUE(waitForBanners(feedback, 2));
    EXPECT_EQ(feedback.shown.last()->state(), 2u);
    // The same words as for a time-out: the bus's own error text must not reach the user.
    EXPECT_EQ(feedback.shown.last()->message(), localized("calendar_store_error_no_answer"));
    EXPECT_FALSE(collectionTitles(E_SOURCE_EXTENSION_CALENDAR).contains(options.title));
}

TEST_F(DesktopCalendarStoreTest, AnAbandonedExportRemovesItsCalendar)
{
    RUN_ON_PRIVATE_SESSION_BUS();
    CalendarExportOptions options;
    options.mindMap = &map;
    options.allDayEvent = true;
    ASSERT_NO_FATAL_FAILURE(exportStartingTheServices(options));

    // Quitting while the export waits for a stopped service, long before its time-out.
    CallTimeoutScope timeout(std::chrono::minutes(2));
    // Stopped services keep the export waiting, so it is certain to be unfinished when it is
    // abandoned.
    StoppedServices stopped(calendarServices());
    options.title = QStringLiteral("Abandoned");
    CalendarExporter::instance().doAddCalendarEvents(options);
    // Without this wait the export might be abandoned before its calendar exists, and the check
    // for its removal would prove nothing.
    ASSERT_TRUE(waitForCalendar(options.title));
    // Ten seconds against a time-out of two minutes: true can only mean that the wait was broken
    // off, not that it ran out.
    EXPECT_TRUE(EvolutionCalendarStore::abandonRunning(std::chrono::seconds(10)));
    EXPECT_FALSE(collectionTitles(E_SOURCE_EXTENSION_CALENDAR).contains(options.title));
    // Nothing runs any more: the call returns at once.
    EXPECT_TRUE(EvolutionCalendarStore::abandonRunning(std::chrono::milliseconds(0)));
    // The result is left open, as a banner is not what this test is about. One that does arrive is
    // handled here, while the recording delegate still exists.
    waitForBanners(feedback, 2);
}
