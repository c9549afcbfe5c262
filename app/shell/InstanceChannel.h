#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Hands the files and addresses of a second launch to the running instance over a local socket
// in the user's runtime folder (a folder only the user can enter; the socket is the user's
// alone).
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // Messages are one JSON array of strings; anything longer is dropped.
    static constexpr qint64 MaximumMessageSize = 1024 * 1024;

    // The socket's path in the runtime folder; empty when there is none.
    static QString defaultServerName();

    explicit InstanceChannel(const QString &serverName = defaultServerName());
    ~InstanceChannel() override;

    // Sends the arguments to the running instance; true when one took them.
    bool sendToRunningInstance(const QStringList &arguments, int timeoutMilliseconds = 2000);
    // Starts answering later launches; false when the socket cannot be made.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    // A later launch's arguments (files made absolute by the sender, or orvella: addresses).
    void argumentsReceived(const QStringList &arguments);

private:
    void acceptConnections();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

// Files named relative to the launch folder made absolute; addresses and switches unchanged.
QStringList absoluteLaunchArguments(const QStringList &arguments);
