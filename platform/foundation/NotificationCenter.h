#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// A posted notification: its name, the object that posted it (may be null) and extra values.
struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

using NotificationHandler = std::function<void(const Notification &)>;

// Process-wide, synchronous notification delivery by name, optionally filtered by sender.
// Observers are identified by an address; removeObserver drops every registration of one
// observer and is safe to call while a notification is being delivered.
class NotificationCenter
{
public:
    static NotificationCenter &defaultCenter();

    // An empty name receives every notification; a null sender receives them from any sender.
    void addObserver(const void *observer, const QString &name, const void *sender,
                     NotificationHandler handler);
    void removeObserver(const void *observer);
    void removeObserver(const void *observer, const QString &name, const void *sender = nullptr);

    void postNotification(const Notification &notification);
    void postNotificationName(const QString &name, const void *object = nullptr,
                              const QVariantMap &userInfo = {});

    qsizetype observerCount() const { return m_registrations.size(); }

private:
    struct Registration
    {
        quint64 id;
        const void *observer;
        QString name;
        const void *sender;
        NotificationHandler handler;
    };

    QList<Registration> m_registrations;
    quint64 m_nextId = 1;
};
