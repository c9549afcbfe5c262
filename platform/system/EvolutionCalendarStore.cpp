#include "platform/system/EvolutionCalendarStore.h"

#include "platform/foundation/Localized.h"

#include <QFileInfo>
#include <QLoggingCategory>

// GLib's headers name struct members "signals" and "slots"; Qt's keywords must not be macros here
// (every target builds with QT_NO_KEYWORDS; this keeps a header that defines them harmless).
#undef signals
#undef slots
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(storeLog, "orvella.calendarstore")

constexpr char RegistryBusName[] = "org.gnome.evolution.dataserver.Sources5";
// New collections keep their data on this computer: nothing to wait for to come online.
constexpr guint32 NoConnectWait = guint32(-1);
constexpr gint BusCallTimeoutMs = 2000;
// Items go to the store in parts, so that each request stays short and the time-out of one
// request holds for maps of any size.
constexpr size_t ItemsPerRequest = 500;
// Connecting to a collection just made is tried again for about two seconds.
constexpr int ConnectAttempts = 20;
constexpr std::chrono::milliseconds ConnectRetryPause {100};

std::atomic<qint64> callTimeoutMs {15000};

class CallDeadline;

// The exports under way, so that quitting can abandon them and still let each remove what it
// made: a calendar left empty in the store by a quit would stay there for good.
struct RunningExports
{
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<CallDeadline *> deadlines;
    int count = 0;
};

RunningExports &runningExports()
{
    // Never freed: a late export thread may still use it while the process ends.
    static auto *running = new RunningExports;
    return *running;
}

struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T> using Ref = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, ErrorFree>;

// The store's own text, as the user sees it elsewhere on the desktop.
Error storeError(const GError *error, const QString &fallback = QString())
{
    QString text = error && error->message ? QString::fromUtf8(error->message) : fallback;
    return OrvellaErrorWithDetails(12, text, QString());
}

// Cancels the request under way once it has run for longer than the time-out: a store whose
// service stopped or hangs never answers, and GLib's own bus calls wait without end.
class CallDeadline
{
public:
    explicit CallDeadline(std::chrono::milliseconds timeout)
        : m_timeout(timeout)
        , m_watcher([this] { watch(); })
    { }
    ~CallDeadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_watcher.join();
        if (m_current)
            g_object_unref(m_current);
    }
    CallDeadline(const CallDeadline &) = delete;
    CallDeadline &operator=(const CallDeadline &) = delete;

    // A cancellable for one request, cancelled when the request outlasts the time-out.
    GCancellable *begin()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_current)
                g_object_unref(m_current);
            m_current = g_cancellable_new();
            m_deadline = std::chrono::steady_clock::now() + m_timeout;
            if (m_abandoned)
                g_cancellable_cancel(m_current);
        }
        m_changed.notify_all();
        return m_current;
    }
    void end()
    {
        std::lock_guard lock(m_mutex);
        g_clear_object(&m_current);
    }
    // Whether a request ran out of time.
    bool expired() const
    {
        std::lock_guard lock(m_mutex);
        return m_expired;
    }
    // Cancels the request under way and every later one.
    void abandon()
    {
        Ref<GCancellable> current;
        {
            std::lock_guard lock(m_mutex);
            m_abandoned = true;
            if (m_current)
                current.reset(G_CANCELLABLE(g_object_ref(m_current)));
        }
        if (current)
            g_cancellable_cancel(current.get());
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (!m_current || g_cancellable_is_cancelled(m_current)) {
                m_changed.wait(lock);
            } else if (std::chrono::steady_clock::now() >= m_deadline) {
                m_expired = true;
                // Cancelled outside the lock: the cancellation runs GLib's handlers.
                Ref<GCancellable> late(G_CANCELLABLE(g_object_ref(m_current)));
                lock.unlock();
                g_cancellable_cancel(late.get());
                lock.lock();
            } else {
                m_changed.wait_until(lock, m_deadline);
            }
        }
    }

    const std::chrono::milliseconds m_timeout;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    GCancellable *m_current = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_expired = false;
    bool m_abandoned = false;
    bool m_stopping = false;
    std::thread m_watcher;
};

// One request into the store under the deadline.
class Call
{
public:
    explicit Call(CallDeadline &deadline)
        : m_deadline(deadline)
        , m_cancellable(deadline.begin())
    { }
    ~Call() { m_deadline.end(); }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    GCancellable *cancellable() const { return m_cancellable; }

private:
    CallDeadline &m_deadline;
    GCancellable *m_cancellable;
};

// Whether the error says that the store did not answer: the request ran out of time, or the bus
// found no service (stopped, crashed, gone). The bus's text means nothing to the user.
bool isNoAnswer(const GError *error, const CallDeadline &deadline)
{
    if (deadline.expired())
        return true;
    if (!error)
        return false;
    if (error->domain == G_IO_ERROR)
        return error->code != G_IO_ERROR_DBUS_ERROR;
    if (error->domain != G_DBUS_ERROR)
        return false;
    switch (error->code) {
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_UNKNOWN_OBJECT:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
        return true;
    default:
        return false;
    }
}

Error noAnswerError(const GError *error)
{
    const QString detail = error && error->message ? QString::fromUtf8(error->message) : QString();
    if (!detail.isEmpty())
        qCWarning(storeLog, "the calendar store did not answer: %s", qPrintable(detail));
    return OrvellaErrorWithDetails(EvolutionCalendarStore::NoAnswerErrorCode,
                                   localized("calendar_store_error_no_answer"), detail);
}

// The error of a failed request: in the user's words when the store did not answer.
Error requestError(const GError *error, const CallDeadline &deadline)
{
    return isNoAnswer(error, deadline) ? noAnswerError(error) : storeError(error);
}

// The work of one request runs against a main context of its own, so that the registry's
// signals never wait for a loop another thread runs.
class ThreadContext
{
public:
    ThreadContext()
        : m_context(g_main_context_new())
    {
        g_main_context_push_thread_default(m_context);
    }
    ~ThreadContext()
    {
        // Deliver what the store queued for this context before it goes.
        while (g_main_context_iteration(m_context, FALSE)) { }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    ThreadContext(const ThreadContext &) = delete;
    ThreadContext &operator=(const ThreadContext &) = delete;

private:
    GMainContext *m_context;
};

const char *extensionName(CalendarStore::EntityType type)
{
    return type == CalendarStore::EntityTypeEvent ? E_SOURCE_EXTENSION_CALENDAR
                                                  : E_SOURCE_EXTENSION_TASK_LIST;
}

bool keepsDataLocally(ESource *source, const char *extension)
{
    if (!source || !e_source_has_extension(source, extension))
        return false;
    auto *backend = static_cast<ESourceBackend *>(e_source_get_extension(source, extension));
    return g_strcmp0(e_source_backend_get_backend_name(backend), "local") == 0;
}

// The account of the default collection when its data stays on this computer; else the
// computer's own account, the parent of the built-in collection. New collections of an online
// account would have to be made on its server.
QByteArray exportAccount(ESourceRegistry *registry, CalendarStore::EntityType type)
{
    const char *extension = extensionName(type);
    Ref<ESource> defaultSource(type == CalendarStore::EntityTypeEvent
                                   ? e_source_registry_ref_default_calendar(registry)
                                   : e_source_registry_ref_default_task_list(registry));
    if (keepsDataLocally(defaultSource.get(), extension)
        && e_source_get_parent(defaultSource.get()))
        return QByteArray(e_source_get_parent(defaultSource.get()));
    Ref<ESource> builtin(type == CalendarStore::EntityTypeEvent
                             ? e_source_registry_ref_builtin_calendar(registry)
                             : e_source_registry_ref_builtin_task_list(registry));
    if (builtin && e_source_get_parent(builtin.get()))
        return QByteArray(e_source_get_parent(builtin.get()));
    // Without the built-in one, the account of the first collection kept on this computer.
    GList *sources = e_source_registry_list_sources(registry, extension);
    QByteArray account;
    for (GList *link = sources; link && account.isEmpty(); link = link->next) {
        auto *source = static_cast<ESource *>(link->data);
        if (keepsDataLocally(source, extension) && e_source_get_parent(source))
            account = e_source_get_parent(source);
    }
    g_list_free_full(sources, g_object_unref);
    return account;
}

// The event or to-do inside an item's calendar object; null with the error when unreadable.
ICalComponent *itemComponent(const CalendarStoreItem &item, ICalComponentKind kind, Error *error)
{
    Ref<ICalComponent> calendar(i_cal_component_new_from_string(item.data.constData()));
    if (!calendar) {
        setError(error,
                 storeError(nullptr,
                            localizedFormat(QStringLiteral("calendar_store_error_unreadable_item"),
                                            {item.uid})));
        return nullptr;
    }
    if (i_cal_component_isa(calendar.get()) == kind)
        return calendar.release();
    Ref<ICalComponent> inner(i_cal_component_get_first_component(calendar.get(), kind));
    if (!inner) {
        setError(error,
                 storeError(nullptr,
                            localizedFormat(QStringLiteral("calendar_store_error_unreadable_item"),
                                            {item.uid})));
        return nullptr;
    }
    // A copy of its own, independent of the calendar object that goes now.
    return i_cal_component_clone(inner.get());
}

bool fill(ESource *collection, CalendarStore::EntityType type,
          const QList<CalendarStoreItem> &items, CallDeadline &deadline, qsizetype *stored,
          Error *error)
{
    const ICalComponentKind kind
        = type == CalendarStore::EntityTypeEvent ? I_CAL_VEVENT_COMPONENT : I_CAL_VTODO_COMPONENT;
    std::vector<Ref<ICalComponent>> components;
    components.reserve(size_t(items.size()));
    for (const CalendarStoreItem &item : items) {
        ICalComponent *component = itemComponent(item, kind, error);
        if (!component)
            return false;
        components.emplace_back(component);
    }
    GError *raw = nullptr;
    Ref<EClient> client;
    const QByteArray uid = e_source_get_uid(collection);
    for (int attempt = 1;; ++attempt) {
        {
            Call call(deadline);
            client.reset(e_cal_client_connect_sync(collection,
                                                   type == CalendarStore::EntityTypeEvent
                                                       ? E_CAL_CLIENT_SOURCE_TYPE_EVENTS
                                                       : E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                                                   NoConnectWait, call.cancellable(), &raw));
        }
        // The calendars' service hears of a collection just made a moment after the registry
        // took it, and until then names it as unknown.
        const bool unknownYet = !client && raw && !deadline.expired()
            && (g_error_matches(raw, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)
                || (!uid.isEmpty() && raw->message && strstr(raw->message, uid.constData())));
        if (!unknownYet || attempt >= ConnectAttempts)
            break;
        g_clear_error(&raw);
        std::this_thread::sleep_for(ConnectRetryPause);
    }
    GErrorPtr connectError(raw);
    if (!client) {
        setError(error, requestError(raw, deadline));
        return false;
    }
    const size_t count = components.size();
    for (size_t first = 0; first < count; first += ItemsPerRequest) {
        GSList *part = nullptr;
        const size_t end = std::min(count, first + ItemsPerRequest);
        for (size_t i = end; i-- > first;)
            part = g_slist_prepend(part, components[i].get());
        GSList *uids = nullptr;
        gboolean created = FALSE;
        {
            Call call(deadline);
            created = e_cal_client_create_objects_sync(E_CAL_CLIENT(client.get()), part,
                                                       E_CAL_OPERATION_FLAG_NONE, &uids,
                                                       call.cancellable(), &raw);
        }
        GErrorPtr createError(raw);
        *stored += g_slist_length(uids);
        g_slist_free_full(uids, g_free);
        g_slist_free(part);
        if (!created) {
            setError(error, requestError(raw, deadline));
            return false;
        }
    }
    return true;
}

// Removes a collection of a failed export, under a deadline of its own: the registry, a service of
// its own, still answers when the calendars' service stopped. Whether it went.
bool removeCollection(ESource *collection)
{
    CallDeadline deadline(EvolutionCalendarStore::callTimeout());
    Call call(deadline);
    GError *raw = nullptr;
    const bool removed = e_source_remove_sync(collection, call.cancellable(), &raw);
    if (!removed) {
        qCWarning(storeLog, "a collection of a failed export could not be removed: %s",
                  raw && raw->message ? raw->message : "");
        g_clear_error(&raw);
    }
    return removed;
}

// One export under way, known to `abandonRunning` while it asks the store; its clean-up runs
// under deadlines of its own, which abandoning leaves alone.
class RunningExport
{
public:
    explicit RunningExport(CallDeadline &deadline)
        : m_deadline(deadline)
    {
        RunningExports &running = runningExports();
        std::lock_guard lock(running.mutex);
        running.deadlines.push_back(&m_deadline);
        ++running.count;
    }
    ~RunningExport()
    {
        RunningExports &running = runningExports();
        {
            std::lock_guard lock(running.mutex);
            std::erase(running.deadlines, &m_deadline);
            --running.count;
        }
        running.finished.notify_all();
    }
    RunningExport(const RunningExport &) = delete;
    RunningExport &operator=(const RunningExport &) = delete;

private:
    CallDeadline &m_deadline;
};

} // namespace

bool EvolutionCalendarStore::isAvailable()
{
    // GLib would try to launch a bus of its own where none is set; only a running one counts.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
            return false;
    }
    GError *raw = nullptr;
    Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    GErrorPtr busError(raw);
    if (!bus)
        return false;
    // The shared connection would end the whole process when the bus goes away.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    const auto call = [&](const char *method, GVariant *parameters) {
        GError *callError = nullptr;
        GVariant *reply = g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, BusCallTimeoutMs, nullptr,
            &callError);
        if (callError)
            g_error_free(callError);
        return reply;
    };
    if (GVariant *owned = call("NameHasOwner", g_variant_new("(s)", RegistryBusName))) {
        gboolean hasOwner = FALSE;
        g_variant_get(owned, "(b)", &hasOwner);
        g_variant_unref(owned);
        if (hasOwner)
            return true;
    }
    GVariant *activatable = call("ListActivatableNames", nullptr);
    if (!activatable)
        return false;
    GVariantIter *names = nullptr;
    g_variant_get(activatable, "(as)", &names);
    bool found = false;
    const gchar *name = nullptr;
    while (!found && g_variant_iter_loop(names, "&s", &name))
        found = g_strcmp0(name, RegistryBusName) == 0;
    g_variant_iter_free(names);
    g_variant_unref(activatable);
    return found;
}

std::chrono::milliseconds EvolutionCalendarStore::callTimeout()
{
    return std::chrono::milliseconds(callTimeoutMs.load());
}

void EvolutionCalendarStore::setCallTimeout(std::chrono::milliseconds timeout)
{
    callTimeoutMs = timeout.count();
}

bool EvolutionCalendarStore::abandonRunning(std::chrono::milliseconds bound)
{
    RunningExports &running = runningExports();
    std::unique_lock lock(running.mutex);
    for (CallDeadline *deadline : running.deadlines)
        deadline->abandon();
    return running.finished.wait_for(lock, bound, [&running] { return running.count == 0; });
}

QString EvolutionCalendarStore::createCollection(CalendarStore::EntityType type,
                                                 const QString &title,
                                                 const QList<CalendarStoreItem> &items,
                                                 Error *error, qsizetype *storedCount)
{
    ThreadContext context;
    CallDeadline deadline(callTimeout());
    // Counts until the return, clean-up included.
    RunningExport running(deadline);
    qsizetype stored = 0;
    if (storedCount)
        *storedCount = 0;
    GError *raw = nullptr;
    Ref<ESourceRegistry> registry;
    {
        Call call(deadline);
        registry.reset(e_source_registry_new_sync(call.cancellable(), &raw));
    }
    GErrorPtr registryError(raw);
    if (!registry) {
        setError(error, requestError(raw, deadline));
        return QString();
    }
    const QByteArray account = exportAccount(registry.get(), type);
    if (account.isEmpty()) {
        setError(error, storeError(nullptr, localized("calendar_store_error_no_account")));
        return QString();
    }

    Ref<ESource> scratch(e_source_new(nullptr, nullptr, &raw));
    GErrorPtr newError(raw);
    if (!scratch) {
        setError(error, storeError(raw));
        return QString();
    }
    e_source_set_parent(scratch.get(), account.constData());
    e_source_set_display_name(scratch.get(), title.toUtf8().constData());
    auto *backend
        = static_cast<ESourceBackend *>(e_source_get_extension(scratch.get(), extensionName(type)));
    e_source_backend_set_backend_name(backend, "local");
    gboolean committed = FALSE;
    {
        Call call(deadline);
        committed = e_source_registry_commit_source_sync(registry.get(), scratch.get(),
                                                         call.cancellable(), &raw);
    }
    GErrorPtr commitError(raw);
    const QByteArray uid = e_source_get_uid(scratch.get());
    Ref<ESource> collection(e_source_registry_ref_source(registry.get(), uid.constData()));
    if (!committed || !collection) {
        // A commit that ran out of time may still have made the collection.
        if (collection)
            removeCollection(collection.get());
        setError(error,
                 committed ? storeError(nullptr, localized("calendar_store_error_not_created"))
                           : requestError(raw, deadline));
        return QString();
    }
    Error fillError;
    if (!fill(collection.get(), type, items, deadline, &stored, &fillError)) {
        // Nothing of a failed export stays behind; the first error is the one to tell, and
        // whether the collection is left when the store cannot take that either.
        if (!removeCollection(collection.get()) && fillError.code() == NoAnswerErrorCode)
            fillError = OrvellaErrorWithDetails(
                NoAnswerErrorCode,
                localizedFormat(QStringLiteral("calendar_store_error_no_answer_collection_left"),
                                {title}),
                fillError.localizedFailureReason());
        setError(error, fillError);
        return QString();
    }
    if (storedCount)
        *storedCount = stored;
    return QString::fromUtf8(uid);
}
