#pragma once
// The bus gateway: a TCP server whose clients exchange two-byte telegrams. What a client sends goes to
// every other client and to the simulated modules; what the modules answer goes to every client.
// A client that stops reading is dropped before its backlog can hold the others up.

#include "modules/modulehub.h"
#include "protocol/telegram.h"
#include "steadytcpserver.h"

#include <QHostAddress>
#include <QObject>
#include <memory>
#include <vector>

class MemberStateTracker;
class QTcpSocket;

class BusGateway : public QObject {
    Q_OBJECT

public:
    BusGateway(ModuleHub& hub, MemberStateTracker& tracker, QObject* parent = nullptr);
    ~BusGateway() override;

    [[nodiscard]] bool listen(const QHostAddress& address, quint16 port);
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QString errorString() const { return m_server.errorString(); }
    void close();

    [[nodiscard]] int clientCount() const { return int(m_clients.size()); }

    // Bytes a client may have waiting to be sent before it counts as not reading.
    static constexpr qint64 kMaxBacklog = 1 << 20;

private:
    struct Client {
        int id = 0;
        QTcpSocket* socket = nullptr;
        QString peer;
        TelegramSplitter splitter;
        SourceState source;
        bool dropping = false;
    };

    void accept();
    void read(Client* client);
    void send(Client& client, const QByteArray& bytes);
    // Whether `client` is still one of ours (not removed meanwhile); compares the address only.
    [[nodiscard]] bool has(const Client* client) const;
    void remove(Client* client, const QString& why);
    void dropSlowClients();

    ModuleHub& m_hub;
    MemberStateTracker& m_tracker;
    SteadyTcpServer m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
    int m_nextId = 1;
    std::vector<Telegram> m_replies; // reused per telegram
};
