#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void *observer, const QString &name, const void *sender,
                                     NotificationHandler handler)
{
    if (!observer || !handler)
        return;
    m_registrations.append({m_nextId++, observer, name, sender, std::move(handler)});
}

void NotificationCenter::removeObserver(const void *observer)
{
    m_registrations.removeIf([observer](const Registration &r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void *observer, const QString &name,
                                        const void *sender)
{
    m_registrations.removeIf([&](const Registration &r) {
        return r.observer == observer && (name.isEmpty() || r.name == name)
               && (!sender || r.sender == sender);
    });
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // Observers live on the application's thread. Maps that exports build on worker threads are
    // their own: nobody observes them, and their notices go nowhere.
    if (QCoreApplication *application = QCoreApplication::instance();
        application && QThread::currentThread() != application->thread())
        return;
    // Deliver to the registrations present at posting time that are still registered when their
    // turn comes: a handler may remove observers (itself included) or add new ones.
    QList<quint64> ids;
    for (const Registration &r : std::as_const(m_registrations)) {
        if ((r.name.isEmpty() || r.name == notification.name)
            && (!r.sender || r.sender == notification.object))
            ids.append(r.id);
    }
    for (quint64 id : std::as_const(ids)) {
        NotificationHandler handler;
        for (const Registration &r : std::as_const(m_registrations)) {
            if (r.id == id) {
                handler = r.handler;
                break;
            }
        }
        if (handler)
            handler(notification);
    }
}

void NotificationCenter::postNotificationName(const QString &name, const void *object,
                                              const QVariantMap &userInfo)
{
    postNotification({name, object, userInfo});
}
