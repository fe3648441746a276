#pragma once
// Test fixtures: a loopback stand-in for the bus gateway (one client at a time) and a recorder of
// what the bus connection reports through its callback slots.

#include "bus/TdmBusConnection.h"
#include "protocol/telegram.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

class GatewayPeer : public QObject {
public:
    GatewayPeer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                if (m_client)
                    m_client->abort();
                m_client = s;
                m_received.clear();
                ++m_connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    if (s == m_client)
                        m_received += s->readAll();
                });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    if (s == m_client)
                        ++m_clientClosed;
                });
            }
        });
    }

    // The client sockets die with the server; they must not call back into a peer half gone.
    ~GatewayPeer() override {
        for (QTcpSocket* s : m_server.findChildren<QTcpSocket*>())
            s->disconnect(this);
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] int connections() const { return m_connections; }
    [[nodiscard]] int clientClosed() const { return m_clientClosed; }
    [[nodiscard]] bool hasClient() const {
        return m_client && m_client->state() == QAbstractSocket::ConnectedState;
    }
    [[nodiscard]] const QByteArray& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    void send(const QByteArray& bytes) {
        m_client->write(bytes);
        m_client->flush();
    }
    // The gateway dies: the connection drops without a goodbye.
    void kill() {
        if (m_client)
            m_client->abort();
    }
    void stopListening() { m_server.close(); }

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    int m_connections = 0;
    int m_clientClosed = 0;
};

// What the bus connection told its consumer, and whether every call came on the UI thread.
struct BusRecorder {
    QList<Telegram> telegrams;
    int connects = 0;
    int disconnects = 0;
    int erases = 0;
    bool allOnUiThread = true;

    void install(TdmBusConnection& bus) {
        bus.TranslateData = [this](quint8 lsb, quint8 msb) {
            noteThread();
            telegrams << Telegram{lsb, msb};
        };
        bus.ConnectEvent = [this] {
            noteThread();
            ++connects;
        };
        bus.DisconnectEvent = [this] {
            noteThread();
            ++disconnects;
        };
        bus.EraseBusMonitor = [this] {
            noteThread();
            ++erases;
        };
    }
    void noteThread() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            allOnUiThread = false;
    }
};
