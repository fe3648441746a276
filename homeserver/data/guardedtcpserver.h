#pragma once
// The data endpoint's listening socket. Every connection's bytes pass its guard before the HTTP layer
// sees them: a request that cannot be parsed is answered (400, 501, 505) and closed before any
// authentication, one that grows past the limit is cut off with 413, a request that stalls is answered
// 408 and closed, and an idle connection is closed after a longer time.

#include "steadytcpserver.h"

class QTcpSocket;
struct ConnectionGuard;

struct HttpTimeouts {
    int requestMs = 10000; // from a connection's last byte while its request is incomplete
    int idleMs = 60000;    // from the last answer while the connection waits for its next request
};

class GuardedTcpServer : public SteadyTcpServer {
    Q_OBJECT

public:
    GuardedTcpServer(qint64 maxRequestBytes, HttpTimeouts timeouts, QObject* parent = nullptr);

    // Whether the guard already answered on `socket` (so the request must not be answered again).
    [[nodiscard]] static bool Refused(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void check(QTcpSocket* socket, ConnectionGuard& guard);
    void refuse(QTcpSocket* socket, ConnectionGuard& guard, int status, const QString& reason);
    void timedOut(QTcpSocket* socket, ConnectionGuard& guard);
    void rearm(ConnectionGuard& guard);

    qint64 m_maxRequestBytes;
    HttpTimeouts m_timeouts;
};
