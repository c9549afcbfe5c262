/*
 * Replies are prepared up front as complete response bytes, keyed by path, and served from signal
 * handlers, so the thread owning the server must run its event loop. Call listen() before url(),
 * because the port is known only then.
 */
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: answers every request for a path with the
// raw response set for it (404 otherwise) and closes the connection.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // With no port given, the system picks a free one.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    void setResponse(const QString &path, int status, const QByteArray &body,
                     const QByteArray &extraHeaders = {})
    {
        // Each line in extraHeaders must end with "\r\n", since the blank line closing the headers
        // follows directly.
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n"
            + "Content-Type: application/xml\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
        m_responses.insert(path, response);
    }

    // Request paths in arrival order.
    QStringList requests;

private:
    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Headers may arrive over several reads, so the bytes gather per socket until the
            // blank line.
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            if (!buffer.contains("\r\n\r\n"))
                return;
            // "GET /a?b=1 HTTP/1.1" yields "/a?b=1": a query string is part of the key to match.
            const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
            // This invalidates buffer, so the request line is taken first.
            m_buffers.remove(socket);
            const QString path
                = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
            requests.append(path);
            const QByteArray fallback
                = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            socket->write(m_responses.value(path, fallback));
            // Pending written bytes are still sent before the socket closes.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_responses;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
