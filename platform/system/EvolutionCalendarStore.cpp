#include "platform/system/EvolutionCalendarStore.h"

#include "platform/foundation/Localized.h"

#include <QFileInfo>

// GLib's headers name struct members "signals" and "slots"; Qt's keywords must not be macros here
// (every target builds with QT_NO_KEYWORDS; this keeps a header that defines them harmless).
#undef signals
#undef slots
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <memory>

namespace {

constexpr char RegistryBusName[] = "org.gnome.evolution.dataserver.Sources5";
// New collections keep their data on this computer: nothing to wait for to come online.
constexpr guint32 NoConnectWait = guint32(-1);
constexpr gint BusCallTimeoutMs = 2000;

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
          const QList<CalendarStoreItem> &items, Error *error)
{
    GError *raw = nullptr;
    Ref<EClient> client(e_cal_client_connect_sync(collection,
                                                  type == CalendarStore::EntityTypeEvent
                                                      ? E_CAL_CLIENT_SOURCE_TYPE_EVENTS
                                                      : E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                                                  NoConnectWait, nullptr, &raw));
    GErrorPtr connectError(raw);
    if (!client) {
        setError(error, storeError(raw));
        return false;
    }
    const ICalComponentKind kind
        = type == CalendarStore::EntityTypeEvent ? I_CAL_VEVENT_COMPONENT : I_CAL_VTODO_COMPONENT;
    GSList *components = nullptr;
    const auto freeComponents = [&] {
        g_slist_free_full(components, g_object_unref);
    };
    for (const CalendarStoreItem &item : items) {
        ICalComponent *component = itemComponent(item, kind, error);
        if (!component) {
            freeComponents();
            return false;
        }
        components = g_slist_prepend(components, component);
    }
    components = g_slist_reverse(components);
    GSList *uids = nullptr;
    const gboolean created = e_cal_client_create_objects_sync(
        E_CAL_CLIENT(client.get()), components, E_CAL_OPERATION_FLAG_NONE, &uids, nullptr, &raw);
    GErrorPtr createError(raw);
    g_slist_free_full(uids, g_free);
    freeComponents();
    if (!created) {
        setError(error, storeError(raw));
        return false;
    }
    return true;
}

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

QString EvolutionCalendarStore::createCollection(CalendarStore::EntityType type,
                                                 const QString &title,
                                                 const QList<CalendarStoreItem> &items,
                                                 Error *error)
{
    ThreadContext context;
    GError *raw = nullptr;
    Ref<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &raw));
    GErrorPtr registryError(raw);
    if (!registry) {
        setError(error, storeError(raw));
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
    if (!e_source_registry_commit_source_sync(registry.get(), scratch.get(), nullptr, &raw)) {
        GErrorPtr commitError(raw);
        setError(error, storeError(raw));
        return QString();
    }
    const QByteArray uid = e_source_get_uid(scratch.get());
    Ref<ESource> collection(e_source_registry_ref_source(registry.get(), uid.constData()));
    if (!collection) {
        setError(error, storeError(nullptr, localized("calendar_store_error_not_created")));
        return QString();
    }
    if (!fill(collection.get(), type, items, error)) {
        // Nothing of a failed export stays behind; the first error is the one to tell.
        if (!e_source_remove_sync(collection.get(), nullptr, &raw))
            g_error_free(raw);
        return QString();
    }
    return QString::fromUtf8(uid);
}
