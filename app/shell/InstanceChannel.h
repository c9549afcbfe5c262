#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QLocalSocket;
class QSocketNotifier;

// Hands the files and addresses of a second launch to the running instance over a local socket
// in the user's runtime folder (a folder only the user can enter; the socket is the user's
// alone). One process per user session is the instance: it holds a lock beside the socket for
// as long as it lives, and only the holder listens.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // Messages are one JSON array of strings; anything longer is dropped.
    static constexpr qint64 MaximumMessageSize = 1024 * 1024;
    // A launch sends at once; connections that stay silent, or too many at a time, are closed so
    // that they cannot use up the process's descriptors.
    static constexpr int DefaultMaximumConnections = 16;
    static constexpr int DefaultConnectionTimeoutMs = 5000;

    // The socket's path in the runtime folder; empty when there is none.
    static QString defaultServerName();

    explicit InstanceChannel(const QString &serverName = defaultServerName());
    ~InstanceChannel() override;

    enum class LaunchRole {
        // The running instance took the arguments: this launch ends.
        HandedOver,
        // No instance runs: this launch is the instance and listens.
        Instance,
        // No lock or socket can be made (no runtime folder): this launch runs on its own.
        Alone,
        // The message would be too long for the running instance to take.
        TooLong,
    };
    // Hands the arguments to the running instance, waiting for as long as it lives when it is
    // busy (a big map opening), or becomes the instance when none runs. A launch never takes
    // over the socket of a live instance, and launches that start together end with one
    // instance.
    LaunchRole handOverOrBecomeInstance(const QStringList &arguments);

    // Sends the arguments to the running instance; true when one took them.
    bool sendToRunningInstance(const QStringList &arguments, int timeoutMilliseconds = 2000);
    // Starts answering later launches; false when the socket cannot be made.
    bool listen();
    bool isListening() const;

    // How many connections are held at most (the oldest goes for a new one) and how long each
    // may stay open.
    void setConnectionLimits(int maximumConnections, int timeoutMilliseconds);
    qsizetype connectionCount() const { return m_connections.size(); }

Q_SIGNALS:
    // A later launch's arguments (files made absolute by the sender, or orvella: addresses).
    // Emitted after the message has been taken off its socket, never from the socket's signal:
    // the receivers may run modal alerts.
    void argumentsReceived(const QStringList &arguments);

private:
    enum class LockState { Taken, HeldByAnother, Unavailable };
    LockState takeInstanceLock();
    // Sends the message and waits for the answer while the connection stays open; false when
    // nobody listens (connected false) or the connection was closed unanswered.
    bool deliver(const QByteArray &message, const std::function<void()> &stillWaiting,
                 bool *connected);
    void acceptConnections();
    void takeMessage(QLocalSocket *socket);
    void closeListeningSocket();

    QString m_serverName;
    int m_listeningSocket = -1;
    // The open lock file, and whether this process holds its lock.
    int m_lockDescriptor = -1;
    bool m_lockHeld = false;
    // The socket file made by listen(), told apart from one another instance put in its place.
    quint64 m_socketDevice = 0;
    quint64 m_socketInode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QList<QLocalSocket *> m_connections; // oldest first
    int m_maximumConnections = DefaultMaximumConnections;
    int m_connectionTimeoutMs = DefaultConnectionTimeoutMs;
};

// Files named relative to the launch folder made absolute; addresses and switches unchanged.
QStringList absoluteLaunchArguments(const QStringList &arguments);

// Whether an argument is too long to name a file (the system's path limit) or an address to one.
bool isOverlongLaunchArgument(const QString &argument);
