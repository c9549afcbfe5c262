#include "app/shell/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

QString InstanceChannel::defaultServerName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/orvella-instance");
}

InstanceChannel::InstanceChannel(const QString &serverName)
    : m_serverName(serverName)
{ }

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::sendToRunningInstance(const QStringList &arguments, int timeoutMilliseconds)
{
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    const QByteArray message
        = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact)
        + '\n';
    if (message.size() > MaximumMessageSize)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    // The running instance answers once it has taken the message.
    const bool answered
        = socket.waitForReadyRead(timeoutMilliseconds) && socket.readAll().startsWith("ok");
    socket.disconnectFromServer();
    return answered;
}

bool InstanceChannel::listen()
{
    if (m_server)
        return m_server->isListening();
    if (m_serverName.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Nobody answered on it (the caller tried first): a socket left by a crashed instance.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return true;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaximumMessageSize) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(MaximumMessageSize);
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (!document.isArray()) {
                socket->abort();
                return;
            }
            QStringList arguments;
            const QJsonArray array = document.array();
            for (const QJsonValue &value : array) {
                if (value.isString())
                    arguments.append(value.toString());
            }
            socket->write("ok\n");
            socket->flush();
            Q_EMIT argumentsReceived(arguments);
        });
    }
}

QStringList absoluteLaunchArguments(const QStringList &arguments)
{
    QStringList absolute;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')) || argument.contains(QLatin1String(":/"))
            || argument.startsWith(QLatin1String("orvella:")))
            absolute.append(argument);
        else
            absolute.append(QFileInfo(argument).absoluteFilePath());
    }
    return absolute;
}
