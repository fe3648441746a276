/*
 * Accepts TCP clients and relays the two-byte telegrams they send. Each read splits a client's
 * bytes into telegrams and feeds each one to the module hub. The telegram and any replies then go
 * to every other client, and the replies also go back to the sender. The state tracker observes a
 * telegram only when the hub's feed returns true, and it observes every reply. Sends never block:
 * a client whose backlog would pass kMaxBacklog is only marked dropping, and dropSlowClients
 * removes it after the fan-out, so m_clients never changes while it is being iterated; remove() is
 * the only place that erases a client.
 */
#include "bus/busgateway.h"

#include "bus/memberstatetracker.h"
#include "serverlog.h"

#include <QTcpSocket>

#include <algorithm>

namespace {
const QString kArea = QStringLiteral("bus");
}

BusGateway::BusGateway(ModuleHub& hub, MemberStateTracker& tracker, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
    , m_tracker(tracker)
    , m_server(kArea) {
    connect(&m_server, &QTcpServer::newConnection, this, &BusGateway::accept);
}

BusGateway::~BusGateway() {
    close();
}

bool BusGateway::listen(const QHostAddress& address, quint16 port) {
    return m_server.open(address, port);
}

void BusGateway::close() {
    m_server.close();
    // Each remove() erases the entry at the back, so the loop ends once the list is empty.
    while (!m_clients.empty())
        remove(m_clients.back().get(), QStringLiteral("server stops"));
}

void BusGateway::accept() {
    // Drains every pending connection, since several can be queued before one newConnection signal
    // is handled.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto client = std::make_unique<Client>();
        client->id = m_nextId++;
        client->socket = socket;
        client->peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Client* c = client.get();
        // The lambdas hold the raw Client pointer; remove() disconnects the socket from this
        // object before the Client is freed, so they never run on a freed Client.
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { read(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            if (c->socket->bytesAvailable() > 0) {
                read(c); // what it sent before it went still counts
                // The answers to it may have pushed its own backlog over the limit: then read()
                // has dropped it, and `c` is gone.
                if (!has(c))
                    return;
            }
            remove(c, c->splitter.hasHalf() ? QStringLiteral("disconnected, half telegram dropped")
                                            : QStringLiteral("disconnected"));
        });
        m_clients.push_back(std::move(client));
        ServerLog::Line(kArea, QStringLiteral("client %1 connected from %2").arg(c->id).arg(c->peer));
    }
}

void BusGateway::read(Client* c) {
    if (c->dropping)
        return;
    const QByteArray data = c->socket->readAll();
    // toOthers collects the client's own telegrams and all replies in order, so each other client
    // gets one write per read; toSender gets only the replies.
    QByteArray toOthers, toSender;
    toOthers.reserve(data.size() + 2);
    c->splitter.feed(data, [&](Telegram t) {
        t.appendTo(toOthers);
        // Cleared per telegram so the replies to an earlier telegram of the same read are not sent
        // again.
        m_replies.clear();
        if (m_hub.feed(c->source, t, m_replies))
            m_tracker.observe(t);
        for (const Telegram& r : m_replies) {
            m_tracker.observe(r);
            r.appendTo(toOthers);
            r.appendTo(toSender);
        }
    });
    if (!toOthers.isEmpty())
        for (const auto& other : m_clients)
            if (other.get() != c)
                send(*other, toOthers);
    if (!toSender.isEmpty())
        send(*c, toSender);
    dropSlowClients();
}

void BusGateway::send(Client& client, const QByteArray& bytes) {
    if (client.dropping)
        return;
    // With 1,048,000 bytes still queued, adding 600 passes the 1,048,576-byte limit, so the client
    // is marked instead of written to; any later send to it is ignored.
    if (client.socket->bytesToWrite() + bytes.size() > kMaxBacklog) {
        client.dropping = true; // removed after the fan-out, so the client list stays intact meanwhile
        return;
    }
    client.socket->write(bytes);
}

void BusGateway::dropSlowClients() {
    for (size_t i = 0; i < m_clients.size();) {
        Client* c = m_clients[i].get();
        if (c->dropping) {
            remove(
                c,
                QStringLiteral("dropped: %1 bytes waiting, it does not read").arg(c->socket->bytesToWrite()));
            // The next client has moved into index i, so i is not advanced.
            continue; // remove() erased it
        }
        ++i;
    }
}

bool BusGateway::has(const Client* c) const {
    return std::any_of(m_clients.begin(), m_clients.end(), [c](const auto& p) { return p.get() == c; });
}

void BusGateway::remove(Client* c, const QString& why) {
    const auto it =
        std::find_if(m_clients.begin(), m_clients.end(), [c](const auto& p) { return p.get() == c; });
    if (it == m_clients.end())
        return;
    // Moving ownership into a local keeps the Client alive for the log line and socket work below;
    // it is freed when this call returns.
    std::unique_ptr<Client> owned = std::move(*it);
    m_clients.erase(it);
    ServerLog::Line(kArea, QStringLiteral("client %1 (%2) %3").arg(c->id).arg(c->peer, why));
    QTcpSocket* socket = c->socket;
    // Disconnecting first stops abort() from emitting disconnected into the lambda above, which
    // would call remove() again; deleteLater is used because remove() can run inside this socket's
    // own signal.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
