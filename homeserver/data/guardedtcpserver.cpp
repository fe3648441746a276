#include "data/guardedtcpserver.h"

#include "serverlog.h"

#include <QTcpSocket>

namespace {
const char* const kSeen = "zvkBytesSeen";
const char* const kRefused = "zvkRefused";
} // namespace

void GuardedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Connected before the HTTP layer sees the socket, so this runs first on every chunk.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { check(socket); });
    addPendingConnection(socket);
}

void GuardedTcpServer::check(QTcpSocket* socket) {
    const qint64 seen = socket->property(kSeen).toLongLong() + socket->bytesAvailable();
    socket->setProperty(kSeen, seen);
    if (Refused(socket)) {
        // Swallow the rest so the client can finish sending and read the answer; a client that goes
        // on far beyond the limit is cut off.
        socket->readAll();
        if (seen > 8 * m_maxRequestBytes)
            socket->abort();
        return;
    }
    if (seen <= m_maxRequestBytes)
        return;
    socket->setProperty(kRefused, true);
    socket->readAll();
    ServerLog::Line(QStringLiteral("http"), QStringLiteral("%1 request over %2 bytes refused (413)")
                                                .arg(socket->peerAddress().toString())
                                                .arg(m_maxRequestBytes));
    const QByteArray body =
        "{\"error\":\"request larger than " + QByteArray::number(m_maxRequestBytes) + " bytes\"}";
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\nConnection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void GuardedTcpServer::RequestDone(QTcpSocket* socket) {
    socket->setProperty(kSeen, 0);
}

bool GuardedTcpServer::Refused(QTcpSocket* socket) {
    return socket->property(kRefused).toBool();
}
