/*
 * Serves fixed pages over plain HTTP from a loopback-only server. Each accepted socket has its
 * readyRead connected to serve() and is deleted once it disconnects. serve() collects bytes per
 * socket until the header block ends, then records the path and answers from `pages` or with a
 * 404. After answering, it closes the connection. listen() must succeed before url() gives a
 * usable port.
 */
#pragma once
// A tiny HTTP responder on 127.0.0.1 for the browser tests: one fixed HTML page per path,
// 404 otherwise, one request per connection.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttp : public QObject {
public:
    QHash<QByteArray, QByteArray> pages; // path -> HTML
    QList<QByteArray> requested;         // paths, in order

    LocalHttp() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    [[nodiscard]] QString url(const QByteArray& path) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + QString::fromLatin1(path);
    }

private:
    void serve(QTcpSocket* socket) {
        // A request may arrive over several reads, so bytes are kept per socket; operator[]
        // creates the empty entry on the first read.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // For "GET /handleiding HTTP/1.1" the second field is "/handleiding"; a query string stays
        // part of the path, so "/?a=1" does not match "/".
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // Only the headers are ever parsed, and any request body is ignored.
        m_buffers.remove(socket);
        const QByteArray path = requestLine.value(1);
        requested << path;
        const bool found = pages.contains(path);
        const QByteArray body = found ? pages.value(path) : QByteArray("<html><body>not found</body></html>");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // The response also says "Connection: close"; the disconnect then fires the deleteLater
        // connected at accept time.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
