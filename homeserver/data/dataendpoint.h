#pragma once
// The data endpoint (HTTP + JSON under /datasnap/): session, provider fetch and apply, server methods,
// behind Basic authentication; plus the two plain pages the installation's buttons open.

#include "data/guardedtcpserver.h"
#include "data/httpreply.h"
#include "data/servermethods.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

class MemberStateTracker;
class QHttpServerRequest;
class SqlStore;

class DataEndpoint : public QAbstractHttpServer {
    Q_OBJECT

public:
    DataEndpoint(SqlStore& store, MemberStateTracker& tracker, HttpTimeouts timeouts = {},
                 QObject* parent = nullptr);

    [[nodiscard]] bool listen(const QHostAddress& address, quint16 port);
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] QString errorString() const;
    void close();

    static constexpr qint64 kMaxBody = 8 << 20;
    static constexpr qint64 kMaxRequest = kMaxBody + (64 << 10);

signals:
    // An apply changed the member table.
    void membersChanged();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    [[nodiscard]] HttpReply route(const QHttpServerRequest& request);
    [[nodiscard]] HttpReply provider(const QHttpServerRequest& request, const QStringList& parts);
    [[nodiscard]] bool authorized(const QHttpServerRequest& request) const;
    void write(const QHttpServerRequest& request, QTcpSocket* socket, const HttpReply& reply);

    SqlStore& m_store;
    ServerMethods m_methods;
    GuardedTcpServer* m_tcp;
    QByteArray m_expectedAuthorization;
};
