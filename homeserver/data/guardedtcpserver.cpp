#include "data/guardedtcpserver.h"

#include "data/requestframing.h"
#include "serverlog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <unistd.h>

// What the guard knows of one connection; a child of its socket, so it goes with it.
struct ConnectionGuard : QObject {
    explicit ConnectionGuard(QTcpSocket* socket)
        : QObject(socket) {
        timer.setSingleShot(true);
    }

    RequestFraming framing;
    QTimer timer;
    bool refused = false; // answered by the guard; the HTTP layer sees nothing more
    qint64 swallowed = 0; // bytes thrown away since
};

namespace {

const char* const kRefused = "zvkRefused";
const QString kArea = QStringLiteral("http");

QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 501:
        return "Not Implemented";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

QByteArray Answer(int status, const QString& message) {
    const QByteArray body = QJsonDocument(QJsonObject{{"error", message}}).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status) +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

GuardedTcpServer::GuardedTcpServer(qint64 maxRequestBytes, HttpTimeouts timeouts, QObject* parent)
    : SteadyTcpServer(QStringLiteral("http"), parent)
    , m_maxRequestBytes(maxRequestBytes)
    , m_timeouts(timeouts) {}

void GuardedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        ::close(int(handle));
        return;
    }
    auto* guard = new ConnectionGuard(socket);
    // Connected before the HTTP layer sees the socket, so this runs first on every chunk.
    connect(socket, &QTcpSocket::readyRead, guard, [this, socket, guard] { check(socket, *guard); });
    // An answer on its way counts as activity: a slow reader of a large answer is not idle.
    connect(socket, &QTcpSocket::bytesWritten, guard, [this, guard] { rearm(*guard); });
    connect(&guard->timer, &QTimer::timeout, guard, [this, socket, guard] { timedOut(socket, *guard); });
    rearm(*guard);
    addPendingConnection(socket);
}

void GuardedTcpServer::check(QTcpSocket* socket, ConnectionGuard& guard) {
    if (guard.refused) {
        // Swallow the rest so the client can finish sending and read the answer; a client that goes
        // on far beyond the limit is cut off.
        guard.swallowed += socket->readAll().size();
        if (guard.swallowed > 8 * m_maxRequestBytes)
            socket->abort();
        else
            rearm(guard);
        return;
    }
    if (const auto refusal = guard.framing.feed(socket->peek(socket->bytesAvailable()))) {
        refuse(socket, guard, refusal->status, refusal->reason);
        socket->disconnectFromHost(); // once the answer is out
        return;
    }
    if (guard.framing.requestBytes() > m_maxRequestBytes) {
        refuse(socket, guard, 413, QStringLiteral("request larger than %1 bytes").arg(m_maxRequestBytes));
        return;
    }
    rearm(guard);
}

void GuardedTcpServer::refuse(QTcpSocket* socket, ConnectionGuard& guard, int status, const QString& reason) {
    guard.refused = true;
    socket->setProperty(kRefused, true);
    socket->readAll();
    ServerLog::Line(kArea, QStringLiteral("%1 request refused (%2): %3")
                               .arg(socket->peerAddress().toString())
                               .arg(status)
                               .arg(reason));
    socket->write(Answer(status, reason));
    rearm(guard);
}

void GuardedTcpServer::timedOut(QTcpSocket* socket, ConnectionGuard& guard) {
    if (!guard.refused && guard.framing.inRequest() && socket->state() == QAbstractSocket::ConnectedState) {
        refuse(socket, guard, 408,
               QStringLiteral("no complete request within %1 ms of its last byte").arg(m_timeouts.requestMs));
        socket->disconnectFromHost(); // a second expiry cuts it off if the answer is not taken
        return;
    }
    QString why;
    if (guard.refused)
        why = QStringLiteral("still busy %1 ms after its request was refused").arg(m_timeouts.requestMs);
    else if (guard.framing.completed() > 0)
        why = QStringLiteral("idle for %1 ms").arg(m_timeouts.idleMs);
    else
        why = QStringLiteral("no request within %1 ms").arg(m_timeouts.requestMs);
    ServerLog::Line(kArea,
                    QStringLiteral("%1 connection closed: %2").arg(socket->peerAddress().toString(), why));
    socket->abort();
    socket->deleteLater();
}

void GuardedTcpServer::rearm(ConnectionGuard& guard) {
    const bool idle = !guard.refused && !guard.framing.inRequest() && guard.framing.completed() > 0;
    guard.timer.start(idle ? m_timeouts.idleMs : m_timeouts.requestMs);
}

bool GuardedTcpServer::Refused(QTcpSocket* socket) {
    return socket->property(kRefused).toBool();
}
